// `korvane register` and `korvane unregister`: the component's own self-registration.
#include <cstdio>
#include <string>

#include "tools/cli/commands.h"
#include "tools/host/component_host.h"
#include "tools/host/exit_status.h"

// Runs the component's registration or its reverse and turns the outcome into an exit status. The
// command must be set, since the refusal message dereferences it; RunRequest calls this for
// Register and Unregister only.
int RunRegistration(const ToolRequest &request)
{
    const bool registering = request.command == ToolCommand::Register;
    std::string problem;
    const HRESULT result = RunSelfRegistration(registering, problem);
    // Tested before the result: when there is a problem text, it alone decides the status and the
    // HRESULT is not looked at.
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return kExitComponentUnavailable;
    }
    if (FAILED(result)) {
        std::fprintf(stderr, "korvane %s: the component refused (%s)\n", CommandName(*request.command),
                     ResultCodeText(result).c_str());
        return kExitNotAllDone;
    }
    std::printf("%s\n", registering ? "registered" : "unregistered");
    return kExitDone;
}
