// The file dialog on Linux: zenity's file selection, or kdialog's file dialog on desktops
// without zenity, run as a program of its own for each dialog. Their open dialogs let the
// user confirm only an existing file, which is what OFN_FILEMUSTEXIST and OFN_PATHMUSTEXIST
// ask for; the other OFN_ flags have no counterpart in them and change nothing here.
#include "file_dialog_request.h"

#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "posix/child_process.h"
#include "posix/dialog_program_arguments.h"

namespace {

// The executable file `name` in the first directory of PATH that holds one; empty when
// none does. Only absolute directories count: an empty or relative entry would take the
// program from the host's working directory, which nobody chose as a place for it.
std::string FindProgramOnPath(std::string_view name)
{
    const char *path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const auto end = rest.find(':');
        const std::string_view directory = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (directory.empty() || directory.front() != '/') {
            continue;
        }
        std::string candidate = std::string(directory) + "/" + std::string(name);
        struct stat info;
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// Both programs exit with 0 when the user confirmed, printing the path and a line end, and
// with 1 when the user cancelled or closed the dialog. Any other end (no display, a crash,
// a signal) means the dialog failed, and so does a confirmation that names no file.
FileDialogOutcome OutcomeOf(const ChildProcessResult &run, std::string &pickedPath)
{
    if (!run.started || !run.exited) {
        return FileDialogOutcome::Failed;
    }
    if (run.exitCode == 1) {
        return FileDialogOutcome::Cancelled;
    }
    if (run.exitCode != 0) {
        return FileDialogOutcome::Failed;
    }
    std::string picked = run.output;
    if (!picked.empty() && picked.back() == '\n') {
        picked.pop_back();
    }
    if (picked.empty()) {
        return FileDialogOutcome::Failed;
    }
    pickedPath = std::move(picked);
    return FileDialogOutcome::Picked;
}

// Both programs answer a display they cannot open with the exit code of a cancel, so a
// session without any display is told apart before one is started. A display that is
// named but cannot be reached still reads as a cancel: to the caller both are no file.
bool HaveDisplay()
{
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char *value = std::getenv(variable);
        if (value && *value) {
            return true;
        }
    }
    return false;
}

} // namespace

FileDialogOutcome ShowPlatformFileDialog(const FileDialogRequest &request, std::string &pickedPath)
{
    if (!HaveDisplay()) {
        return FileDialogOutcome::Failed;
    }
    if (const std::string zenity = FindProgramOnPath("zenity"); !zenity.empty()) {
        return OutcomeOf(RunProgramCapturingOutput(zenity, BuildZenityArguments(request)), pickedPath);
    }
    if (const std::string kdialog = FindProgramOnPath("kdialog"); !kdialog.empty()) {
        return OutcomeOf(RunProgramCapturingOutput(kdialog, BuildKdialogArguments(request)), pickedPath);
    }
    return FileDialogOutcome::Failed;
}
