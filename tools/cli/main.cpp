// korvane: the media locator component's own host, for people whose media moved.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/cli/commands.h"
#include "tools/cli/help_text.h"
#include "tools/host/exit_status.h"

namespace {

int RunRequest(const ToolRequest &request)
{
    if (request.version) {
        std::printf("korvane %s\n", KORVANE_VERSION);
        return kExitDone;
    }
    if (request.help || !request.command) {
        const std::string_view help = HelpText(request.command);
        std::fwrite(help.data(), 1, help.size(), stdout);
        return kExitDone;
    }
    switch (*request.command) {
    case ToolCommand::Relink: return RunRelink(request);
    case ToolCommand::Locate: return RunLocate(request);
    case ToolCommand::AddLocation: return RunAddLocation(request);
    case ToolCommand::List: return RunList(request);
    case ToolCommand::Prune: return RunPrune(request);
    case ToolCommand::Forget: return RunForget(request);
    case ToolCommand::Register:
    case ToolCommand::Unregister: return RunRegistration(request);
    }
    return kExitUsage;
}

} // namespace

int main(int argc, char **argv)
{
    const ParsedArguments parsed = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return kExitUsage;
    }
    const int status = RunRequest(parsed.request);
    // Results that never reached standard output (a full disk, a pipe closed) are a failure
    // to write, whatever the command did. One that failed to write or store something has
    // said so, and its status says it already.
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno;
    if ((!flushed || std::ferror(stdout)) && (status == kExitDone || status == kExitNotAllDone)) {
        std::fprintf(stderr, "korvane: standard output not written: %s\n",
                     flushed ? "a write failed" : std::strerror(error));
        return kExitNotStored;
    }
    return status;
}
