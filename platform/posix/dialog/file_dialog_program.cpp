// Both programs' open dialogs let the user confirm only an existing file, which is what
// OFN_FILEMUSTEXIST and OFN_PATHMUSTEXIST ask for; the other OFN_ flags have no counterpart
// in them and change nothing here.
#include "platform/posix/dialog/file_dialog_program.h"

#include <climits>

#include "platform/posix/dialog/child_process.h"
#include "platform/posix/dialog/dialog_program_arguments.h"
#include "platform/posix/dialog/program_on_path.h"

namespace {

// What a program may print for one pick: a few times the longest path, so that a program
// gone astray (printing without end) costs the host neither memory nor time.
constexpr size_t kOutputLimit = size_t{4} * PATH_MAX;

// Both programs exit with 0 when the user confirmed, printing the path and a line end, and
// with 1 when the user cancelled or closed the dialog. Any other end (no display, a crash,
// a signal) means the dialog failed, and so does a confirmation that names no file or
// prints more than the one line of a path: what else it printed cannot be told apart from
// the path.
FileDialogOutcome OutcomeOf(const ChildProcessResult &run, std::string &pickedPath)
{
    if (!run.started || !run.exited || run.outputTooLong) {
        return FileDialogOutcome::Failed;
    }
    if (run.exitCode == 1) {
        return FileDialogOutcome::Cancelled;
    }
    if (run.exitCode != 0) {
        return FileDialogOutcome::Failed;
    }
    std::string_view picked = run.output;
    if (const auto lineEnd = picked.find('\n'); lineEnd != std::string_view::npos) {
        if (lineEnd + 1 != picked.size()) {
            return FileDialogOutcome::Failed;
        }
        picked.remove_suffix(1);
    }
    if (picked.empty()) {
        return FileDialogOutcome::Failed;
    }
    pickedPath = picked;
    return FileDialogOutcome::Picked;
}

} // namespace

std::optional<FileDialogOutcome> RunDialogProgram(DialogProgram program, const FileDialogRequest &request,
                                                  std::string &pickedPath)
{
    const bool zenity = program == DialogProgram::Zenity;
    const std::string path = FindProgramOnPath(zenity ? "zenity" : "kdialog");
    if (path.empty()) {
        return std::nullopt;
    }
    const std::vector<std::string> arguments = zenity ? BuildZenityArguments(request) : BuildKdialogArguments(request);
    return OutcomeOf(RunProgramCapturingOutput(path, arguments, kOutputLimit), pickedPath);
}
