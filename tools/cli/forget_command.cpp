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
        // The prefix as it was learned ends with a separator of the syntax it was written
        // in; the user may leave it out.
        const PathSyntax syntax = WrittenSyntax(from, kFileNaming);
        bool forgotten = ForgetMove(category, from);
        if (!from.empty() && !syntax.IsSeparator(from.back()))
            for (const char separator : syntax.separators)
                forgotten = forgotten || ForgetMove(category, from + separator);
        if (forgotten) {
            std::printf("forgotten\t%s\n", from.c_str());
        } else {
            std::fprintf(stderr, "korvane forget: no move from %s is remembered (see korvane list)\n", from.c_str());
            all = false;
        }
    }
    return all ? kExitDone : kExitNotAllDone;
}
