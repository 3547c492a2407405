// A Windows command line from an argument vector, as a child's C runtime parses it back.
#pragma once

#include <string>
#include <vector>

// One argument, quoted, with the backslashes before a quote doubled and the quote escaped.
inline std::string QuotedArgument(const std::string &argument)
{
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

inline std::string CommandLine(const std::vector<std::string> &arguments)
{
    std::string line;
    for (const std::string &argument : arguments)
        line += (line.empty() ? "" : " ") + QuotedArgument(argument);
    return line;
}
