#include <windows.h>

#include <cctype>

#include "tools/host/disk_presence.h"
#include "tools/host/host_system.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The root of the disk that `path` is on: "D:\" for a drive, "\\server\share\" for a
// share; empty for a path that names neither.
std::string DiskRoot(const std::string &path)
{
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        return path.substr(0, 2) + "\\";
    if (path.size() < 3 || !IsSeparator(path[0]) || !IsSeparator(path[1]))
        return {};
    size_t server = 2;
    while (server < path.size() && !IsSeparator(path[server]))
        ++server;
    size_t share = server + 1;
    while (share < path.size() && !IsSeparator(path[share]))
        ++share;
    if (server == 2 || share == server + 1)
        return {};
    return path.substr(0, share) + "\\";
}

} // namespace

bool IsOnAbsentDisk(const std::string &path)
{
    if (PathExists(path))
        return false;
    const std::string root = DiskRoot(path);
    return !root.empty() && !PathExists(root);
}
