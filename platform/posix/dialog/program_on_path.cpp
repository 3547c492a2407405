/*
 * Walks PATH from left to right, cutting one entry off the front per turn, until a candidate
 * passes the file checks.
 */
#include "platform/posix/dialog/program_on_path.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

std::string FindProgramOnPath(std::string_view name)
{
    const char *path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const auto end = rest.find(':');
        // At the last entry end is npos, and substr then takes all that is left.
        const std::string_view directory = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (directory.empty() || directory.front() != '/') {
            continue;
        }
        std::string candidate = std::string(directory) + "/" + std::string(name);
        struct stat info;
        // Directories can pass X_OK too, hence the regular-file test.
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}
