// The file dialog on Linux: the desktop portal's, else zenity's, else kdialog's.
//
// The portal gives the desktop's own dialog and is the one way out of a sandbox; the dialog
// programs serve desktops without a portal. KORVANE_DIALOG=portal, zenity or kdialog takes
// that one alone (any other non-empty value names no dialog, which then fails), for users
// whose desktop's first choice does not serve them, and for tests.
#include "platform/file_dialog_request.h"

#include <cstdlib>
#include <string_view>

#include "platform/posix/dialog/file_dialog_portal.h"
#include "platform/posix/dialog/file_dialog_program.h"

// Every dialog here answers a display it cannot open with the outcome of a cancel, or
// waits on a portal that cannot draw, so a session without any display is told apart
// before one is asked. A display that is named but cannot be reached still reads as a
// cancel: to the caller both are no file.
bool PlatformFileDialogCanBeShown()
{
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char *value = std::getenv(variable);
        if (value && *value) {
            return true;
        }
    }
    return false;
}

namespace {

FileDialogOutcome ShownOrFailed(std::optional<FileDialogOutcome> outcome)
{
    return outcome.value_or(FileDialogOutcome::Failed);
}

} // namespace

FileDialogOutcome ShowPlatformFileDialog(const FileDialogRequest &request, std::string &pickedPath)
{
    if (!PlatformFileDialogCanBeShown()) {
        return FileDialogOutcome::Failed;
    }
    const char *forced = std::getenv("KORVANE_DIALOG");
    if (forced && *forced) {
        const std::string_view name = forced;
        if (name == "portal") {
            return ShownOrFailed(ShowPortalFileDialog(request, pickedPath));
        }
        if (name == "zenity") {
            return ShownOrFailed(RunDialogProgram(DialogProgram::Zenity, request, pickedPath));
        }
        if (name == "kdialog") {
            return ShownOrFailed(RunDialogProgram(DialogProgram::Kdialog, request, pickedPath));
        }
        return FileDialogOutcome::Failed;
    }
    if (auto outcome = ShowPortalFileDialog(request, pickedPath)) {
        return *outcome;
    }
    if (auto outcome = RunDialogProgram(DialogProgram::Zenity, request, pickedPath)) {
        return *outcome;
    }
    return ShownOrFailed(RunDialogProgram(DialogProgram::Kdialog, request, pickedPath));
}
