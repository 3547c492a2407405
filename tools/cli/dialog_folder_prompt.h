// The question for an old folder's undecided entries, asked in a list dialog of the
// desktop (tools/host/list_dialog.h), for a user who has a display and no terminal.
#pragma once

#include <string>
#include <utility>

#include "tools/relink/folder_question.h"

class DialogFolderPrompt {
public:
    // `messagePrefix` begins the dialog's title: which program and command asks.
    explicit DialogFolderPrompt(std::string messagePrefix) : m_messagePrefix(std::move(messagePrefix)) {}

    // Asks `question`. The answer: the folder of the row taken; the row "none of these",
    // or a confirmation without a row, none; a cancel, none, and a cancel right after a
    // cancel none and no more questions, as with the locate dialog (the title says so
    // after a first one). A dialog that cannot be shown answers none and no more questions,
    // and says so on standard error.
    FolderAnswer operator()(const FolderQuestion &question);

private:
    std::string m_messagePrefix;
    bool m_afterACancel = false;
};
