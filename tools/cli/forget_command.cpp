// `korvane forget`: forgetting remembered moves of trees, by their old prefix.
#include <cstdio>
#include <string>

#include "tools/cli/commands.h"
#include "tools/host/exit_status.h"
#include "tools/host/host_system.h"
#include "tools/host/remembered_moves.h"

int RunForget(const ToolRequest &request)
{
    const std::string category = request.category.value_or("");
    bool all = true;
    for (const std::string &from : request.operands) {
        // The prefix as it was learned ends with its separator; the user may leave it out.
        const bool forgotten =
            ForgetMove(category, from) ||
            (!from.empty() && !IsPathSeparator(from.back()) &&
             (ForgetMove(category, from + kFileNaming.separator) || ForgetMove(category, from + '/')));
        if (forgotten) {
            std::printf("forgotten\t%s\n", from.c_str());
        } else {
            std::fprintf(stderr, "korvane forget: no move from %s is remembered (see korvane list)\n", from.c_str());
            all = false;
        }
    }
    return all ? kExitDone : kExitNotAllDone;
}
