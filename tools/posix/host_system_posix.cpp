/*
 * Answers path and terminal questions with POSIX calls, keeping no state between them.
 */
#include "host_system.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

// A Linux file name may hold a '\'; only '/' separates, and letter case counts.
const FileNaming kFileNaming{'/', false};

bool PathExists(const std::string &path) { return !path.empty() && access(path.c_str(), F_OK) == 0; }

std::string AbsolutePath(const std::string &path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size())) {
        // ERANGE means a short buffer, doubled from 4096 to 8192 and on; after other failures the
        // path stays relative.
        if (errno != ERANGE)
            return path;
        buffer.resize(buffer.size() * 2);
    }
    const std::string directory = buffer.data();
    // Under the root, "a" becomes "/a", not "//a"; ".." stays unresolved.
    return directory + (directory.back() == '/' ? "" : "/") + path;
}

void PrepareStandardStreams(bool) {}

bool StandardErrorIsTerminal() { return isatty(fileno(stderr)) == 1; }
