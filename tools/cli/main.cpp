// korvane: the media locator component's own host, for people whose media moved.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/cli/commands.h"
#include "tools/host/exit_status.h"
#include "tools/cli/help_text.h"

int main(int argc, char **argv)
{
    const ParsedArguments parsed = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return kExitUsage;
    }
    const ToolRequest &request = parsed.request;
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
