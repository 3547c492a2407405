// Both programs' open dialogs let the user confirm only an existing file, which is what
// OFN_FILEMUSTEXIST and OFN_PATHMUSTEXIST ask for; the other OFN_ flags have no counterpart
// in them and change nothing here.
#include "platform/posix/dialog/file_dialog_program.h"

#include <climits>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/dialog/child_process.h"
#include "platform/posix/dialog/dialog_program_arguments.h"

namespace {

// What a program may print for one pick: a few times the longest path, so that a program
// gone astray (printing without end) costs the host neither memory nor time.
constexpr size_t kOutputLimit = size_t{4} * PATH_MAX;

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
