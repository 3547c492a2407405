// A question of the tool's own as a dialog of the desktop: one row of a list taken, for a
// user who has no terminal to answer on. Linux: zenity's radio list, else kdialog's
// (KORVANE_DIALOG=zenity or kdialog takes that one alone; any other value but portal,
// which has no such dialog, names none); Windows: a dialog box of the tool's own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct ListDialogQuestion {
    std::string title;
    // What is asked, above the list.
    std::string text;
    // The headings of the rows' two columns.
    std::string itemHeading;
    std::string describedHeading;
    struct Row {
        std::string item;
        std::string described; // may be empty
    };
    std::vector<Row> rows;
};

struct ListDialogAnswer {
    enum class End {
        Confirmed, // the user confirmed, with `chosen` the row taken, if one was
        Cancelled, // the user cancelled or closed the dialog
        Failed,    // no dialog could be shown, or it ended in a way that says nothing of the user
    };
    End end = End::Failed;
    std::optional<size_t> chosen;
};

// Shows `question` and waits until the user answers. The texts are shown as they are,
// control characters escaped. The dialog is a program of its own on Linux, run as the
// component runs its file dialog's: no shell, its output bounded, killed once it prints
// past the bound. The run's interruption (run_interruption.h) ends the dialog; the caller
// tells that end by the interruption, not by the answer.
ListDialogAnswer ShowListDialog(const ListDialogQuestion &question);
