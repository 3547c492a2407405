#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/host/disk_presence.h"

namespace {

// The rule's form of a path: the root is "".
std::string WithoutTrailingSlashes(std::string path)
{
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

// A path as the mount table and fstab write it: a blank, a tab, a line end and a '\' as
// three octal digits after a '\'.
std::string Unescaped(const std::string &field)
{
    std::string path;
    for (size_t i = 0; i < field.size(); ++i) {
        const bool octal =
            field[i] == '\\' && i + 3 < field.size() && field.find_first_not_of("01234567", i + 1) >= i + 4;
        if (octal) {
            path += static_cast<char>(std::strtol(field.substr(i + 1, 3).c_str(), nullptr, 8));
            i += 3;
        } else {
            path += field[i];
        }
    }
    return WithoutTrailingSlashes(std::move(path));
}

// The `index`th blank-separated field of each line of `file` that is no comment.
std::vector<std::string> Fields(const char *file, size_t index)
{
    std::vector<std::string> fields;
    std::ifstream table(file);
    for (std::string line; std::getline(table, line);) {
        std::istringstream words(line);
        std::string word;
        for (size_t i = 0; i <= index && words >> word; ++i)
            if (i == 0 && word[0] == '#')
                break;
            else if (i == index)
                fields.push_back(Unescaped(word));
    }
    return fields;
}

std::vector<std::string> MediaRoots()
{
    const char *listed = std::getenv("KORVANE_MEDIA_ROOTS");
    std::vector<std::string> roots;
    std::istringstream folders(listed ? listed : "/media:/run/media:/mnt");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && folder[0] == '/')
            roots.push_back(WithoutTrailingSlashes(folder));
    return roots;
}

} // namespace

bool IsOnAbsentDisk(const std::string &path)
{
    if (path.empty() || path[0] != '/' || access(path.c_str(), F_OK) == 0)
        return false;
    MountView view;
    view.mediaRoots = MediaRoots();
    for (std::string &mount : Fields("/etc/fstab", 1))
        if (!mount.empty() && mount[0] == '/')
            view.expectedMounts.push_back(std::move(mount));
    for (std::string &mount : Fields("/proc/self/mountinfo", 4))
        view.mounted.insert(std::move(mount));
    return LiesOnAbsentDisk(path, view);
}
