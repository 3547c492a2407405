// `korvane add-location`: remembering a directory through the component, as a host does.
#include <cstdio>
#include <string>

#include "tools/cli/commands.h"
#include "tools/host/component_host.h"
#include "tools/host/exit_status.h"
#include "tools/host/host_system.h"
#include "tools/host/quoted_text.h"
#include "tools/host/remembered_locations.h"
#include "platform/registry_store_name.h"
#include "platform/text_conversion.h"

namespace {

// A location is a prefix to which a file name is appended: a directory serves searches
// when it ends with its separator, as the directories that the dialog gives do.
std::string AsLocation(const std::string &directory)
{
    std::string location = AbsolutePath(directory);
    if (location.empty() || !kFileNaming.syntax.IsSeparator(location.back()))
        location += kFileNaming.syntax.Separator();
    return location;
}

// What makes the operand no directory to remember; empty when it is one, or when the
// user asked with --force to remember a directory that is not there now.
std::string OperandProblem(const std::string &operand, bool force)
{
    if (operand.empty())
        return "the directory is empty text (the working directory would be remembered)";
    switch (KindOfPath(operand)) {
    case PathKind::Directory: return {};
    case PathKind::Missing:
        return force ? "" : QuotedText(operand) + " does not exist (--force remembers it all the same)";
    default: return QuotedText(operand) + " is a file, not a directory";
    }
}

} // namespace

int RunAddLocation(const ToolRequest &request)
{
    if (const std::string problem = OperandProblem(request.operands.front(), request.force); !problem.empty()) {
        std::fprintf(stderr, "korvane add-location: %s\n", problem.c_str());
        return kExitUsage;
    }
    const std::string location = AsLocation(request.operands.front());
    // A directory's name may hold a line end or an escape sequence: the line printed stays
    // one location, and nothing reaches the terminal to drive it, as list shows it.
    const std::string shown = QuotedText(location);
    WideString wideLocation, wideCategory;
    if (!ConvertNarrowToWide(location, wideLocation) ||
        !ConvertNarrowToWide(request.category.value_or(""), wideCategory)) {
        std::fprintf(stderr, "korvane add-location: not text in the system's text encoding\n");
        return kExitUsage;
    }
    if (!PathExists(location))
        std::fprintf(stderr, "korvane add-location: %s does not exist now; remembered all the same (--force)\n",
                     shown.c_str());

    ComponentHost host;
    {
        std::string problem;
        const InterfacePtr<ILocateMedia> locator = host.CreateLocator(problem);
        if (!locator) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return kExitComponentUnavailable;
        }
        const HRESULT result =
            locator->AddLocation(wideLocation.c_str(), request.category ? wideCategory.c_str() : nullptr);
        if (result != S_OK) {
            std::fprintf(stderr, "korvane add-location: the component did not remember %s (%s)\n", shown.c_str(),
                         ResultCodeText(result).c_str());
            return kExitNotStored;
        }
        // The component writes what it was given to the registry when its last object
        // goes, at the end of this scope, and tells its host nothing of how that went.
    }
    // What the registry holds now tells: the location is stored (by this save or an
    // earlier one), or the component could not store it.
    bool stored = false;
    LONG status = IsLocationStored(request.category.value_or(""), location, stored);
    if (status == ERROR_SUCCESS && !stored)
        status = UpdateObstacle(request.category.value_or(""));
    if (status != ERROR_SUCCESS) {
        std::fprintf(stderr, "korvane add-location: %s is not remembered: %s\n", shown.c_str(),
                     RegistryProblem(status).c_str());
        return kExitNotStored;
    }
    if (!stored) {
        std::fprintf(stderr, "korvane add-location: %s is not remembered: the component did not store it in %s\n",
                     shown.c_str(), RegistryStoreName().c_str());
        return kExitNotStored;
    }
    std::printf("%s\n", shown.c_str());
    return kExitDone;
}
