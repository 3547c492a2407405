#include "tools/host/path_probe.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "tools/host/host_system.h"

namespace {

// How many folders of a path are kept open at most: a deeper path's test starts from the
// deepest of them, and looks up the rest of its names in one call.
constexpr size_t kFoldersKept = 64;

} // namespace

// The folders that the last test went through, from the root down: each one's name and
// its descriptor, opened from the one above.
struct PathProbe::OpenFolders {
    int root = -1;
    std::vector<std::string> names;
    std::vector<int> descriptors;

    OpenFolders() = default;
    OpenFolders(const OpenFolders &) = delete;
    OpenFolders &operator=(const OpenFolders &) = delete;
    ~OpenFolders()
    {
        CloseFrom(0);
        if (root >= 0)
            close(root);
    }
    void CloseFrom(size_t depth)
    {
        for (size_t i = depth; i < descriptors.size(); ++i)
            close(descriptors[i]);
        names.resize(depth);
        descriptors.resize(depth);
    }
    // The folder open at `depth` names below the root.
    int At(size_t depth) const { return depth == 0 ? root : descriptors[depth - 1]; }
};

PathProbe::PathProbe() : m_open(std::make_unique<OpenFolders>())
{
    m_open->root = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
}

PathProbe::~PathProbe() = default;

bool PathProbe::Exists(std::string_view path)
{
    // A relative path is the working directory's, which the tests do not follow.
    if (path.empty() || path.front() != '/' || m_open->root < 0)
        return PathExists(std::string(path));
    std::vector<std::string_view> names;
    for (size_t start = 0; start < path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
            names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    if (names.empty())
        return true; // the root
    // The names that must be folders; the last one too when the path ends with a
    // separator, as access(2) takes it.
    const bool lastIsFolder = path.back() == '/';
    const size_t folders = lastIsFolder ? names.size() : names.size() - 1;

    OpenFolders &open = *m_open;
    size_t kept = 0;
    while (kept < open.names.size() && kept < folders && open.names[kept] == names[kept])
        ++kept;
    // Folders kept below the path's own serve the next paths there; others are closed.
    if (kept < folders)
        open.CloseFrom(kept);
    for (; kept < folders && kept < kFoldersKept; ++kept) {
        const std::string name(names[kept]);
        const int folder = openat(open.At(kept), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                return false;
            // Out of descriptors, or refused: the whole path answers as it always did.
            return PathExists(std::string(path));
        }
        open.names.push_back(name);
        open.descriptors.push_back(folder);
    }
    if (kept == names.size())
        return true;
    // What is left: the file's name, or the names below the folders kept.
    std::string rest;
    for (size_t i = kept; i < names.size(); ++i) {
        if (!rest.empty())
            rest += '/';
        rest += names[i];
    }
    if (lastIsFolder)
        rest += '/';
    return faccessat(open.At(kept), rest.c_str(), F_OK, 0) == 0;
}
