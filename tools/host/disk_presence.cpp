#include "tools/host/disk_presence.h"

#include <algorithm>

namespace {

std::string_view WithoutTrailingSlashes(std::string_view path)
{
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

// Whether `path` is `folder` or lies below it (`folder` without a '/' at its end).
bool IsAtOrBelow(std::string_view path, std::string_view folder)
{
    return path.substr(0, folder.size()) == folder && (path.size() == folder.size() || path[folder.size()] == '/');
}

} // namespace

bool LiesOnAbsentDisk(std::string_view path, const MountView &view)
{
    path = WithoutTrailingSlashes(path);
    for (const std::string &root : view.mediaRoots) {
        if (path.size() == root.size() || !IsAtOrBelow(path, root))
            continue;
        // Each folder from the one just below the root down to the path itself: a disk is
        // mounted at one of them when it is there.
        bool mountedBelow = false;
        for (size_t end = path.find('/', root.size() + 1); !mountedBelow; end = path.find('/', end + 1)) {
            mountedBelow = view.mounted.count(std::string(path.substr(0, end))) > 0;
            if (end == std::string_view::npos)
                break;
        }
        if (!mountedBelow)
            return true;
    }
    return std::any_of(view.expectedMounts.begin(), view.expectedMounts.end(), [&](const std::string &mount) {
        return !mount.empty() && IsAtOrBelow(path, mount) && view.mounted.count(mount) == 0;
    });
}
