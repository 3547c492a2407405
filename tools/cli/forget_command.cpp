// `korvane forget`: forgetting remembered moves of trees, by their old prefix.
#include <cstdio>
#include <string>

#include "tools/cli/commands.h"
#include "tools/host/exit_status.h"
#include "tools/host/host_system.h"
#include "tools/host/quoted_text.h"
#include "tools/host/remembered_locations.h"
#include "tools/host/remembered_moves.h"

namespace {

// Forgets the move from `from`: as it was learned, the prefix ends with a separator of the
// syntax it was written in, which the user may leave out. ERROR_FILE_NOT_FOUND when no
// spelling of it is remembered.
LONG ForgetAnySpelling(const std::string &category, const std::string &from)
{
    LONG status = ForgetMove(category, from);
    const PathSyntax syntax = WrittenSyntax(from, kFileNaming);
    if (status != ERROR_FILE_NOT_FOUND || from.empty() || syntax.IsSeparator(from.back()))
        return status;
    for (const char separator : syntax.separators) {
        status = ForgetMove(category, from + separator);
        if (status != ERROR_FILE_NOT_FOUND)
            return status;
    }
    return status;
}

} // namespace

int RunForget(const ToolRequest &request)
{
    const std::string category = request.category.value_or("");
    bool allFound = true, allStored = true;
    for (const std::string &from : request.operands) {
        const LONG status = ForgetAnySpelling(category, from);
        if (status == ERROR_SUCCESS) {
            std::printf("forgotten\t%s\n", QuotedText(from).c_str());
        } else if (status == ERROR_FILE_NOT_FOUND) {
            std::fprintf(stderr, "korvane forget: no move from %s is remembered (see korvane list)\n",
                         QuotedText(from).c_str());
            allFound = false;
        } else {
            std::fprintf(stderr, "korvane forget: the move from %s is not forgotten: %s\n", QuotedText(from).c_str(),
                         RegistryProblem(status).c_str());
            allStored = false;
        }
    }
    if (!allStored)
        return kExitNotStored;
    return allFound ? kExitDone : kExitNotAllDone;
}
