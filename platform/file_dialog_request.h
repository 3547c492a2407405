// What the file dialog asks of the platform: one modal file dialog, shown by the platform's
// own picker (the common dialog on Windows; on Linux the desktop portal's, else zenity's or
// kdialog's).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dialog_filter.h"
#include "platform/platform.h"

struct FileDialogRequest {
    // An open dialog, which picks an existing file; otherwise a save dialog.
    bool openFileDialog = true;
    // The window title; empty gives the platform's own.
    std::string title;
    // The name in the dialog's file-name field when it opens; empty leaves the field empty.
    std::string initialFileName;
    // The directory the dialog opens in; empty lets the platform choose. Windows' dialog
    // always keeps its own choice (where the user last picked), as its users expect.
    std::string startDirectory;
    // The extension added to a typed name that has none; empty adds none.
    std::string defaultExtension;
    // The OFN_ option flags, exactly as the caller gave them.
    DWORD flags = 0;
    // The file-type choices, in order; none shows every file.
    std::vector<FileTypeFilter> filters;
};

enum class FileDialogOutcome {
    Picked,    // the user confirmed a file; its full path is the picked path
    Cancelled, // the user cancelled or closed the dialog
    Failed,    // the dialog could not be shown, or ended without telling what was picked
};

// The thing that shows a dialog and waits for the user.
using FileDialogPicker = std::function<FileDialogOutcome(const FileDialogRequest &request, std::string &pickedPath)>;

// Whether the platform can show a dialog now at all: on Linux, a display is named (DISPLAY
// or WAYLAND_DISPLAY); on Windows, always. Where it cannot, ShowPlatformFileDialog fails
// at once.
bool PlatformFileDialogCanBeShown();

// Shows the platform's dialog for `request` on the calling thread and waits until the user
// closes it. Sets `pickedPath` only when the outcome is Picked.
FileDialogOutcome ShowPlatformFileDialog(const FileDialogRequest &request, std::string &pickedPath);
