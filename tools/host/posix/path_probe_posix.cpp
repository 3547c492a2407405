#include "tools/host/path_probe.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/host/host_system.h"

namespace {

// How deep a folder is kept open at most: a deeper path's test starts from the deepest
// kept, and looks up the rest of its names in one call.
constexpr size_t kDeepestKept = 64;
// How many folders are kept open at most, the ones used longest ago closed first: enough
// for the folders of a playlist's entries and those above them, well within the
// descriptors that a process may hold.
constexpr size_t kFoldersKept = 256;

// An open folder, closed when the last test that uses it is done with it.
struct Folder {
    int descriptor;
    explicit Folder(int opened) : descriptor(opened) {}
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    ~Folder() { close(descriptor); }
};

// Where each name of a path begins and ends.
struct Name {
    size_t begin, end;
};

} // namespace

// The folders kept open, by their paths as the tests spelled them, each up to and with the
// separator that follows its last name; the one used last at the front.
struct PathProbe::OpenFolders {
    std::shared_ptr<Folder> root;
    std::mutex lock; // of the rest
    struct Kept {
        std::string path;
        std::shared_ptr<Folder> folder;
    };
    std::list<Kept> used;
    std::unordered_map<std::string_view, std::list<Kept>::iterator> byPath; // views of used's paths

    // The deepest folder kept of those that `path`'s first `depth` names are, and how many
    // names it is; the root, 0, when none is.
    std::pair<std::shared_ptr<Folder>, size_t> Deepest(std::string_view path, const std::vector<Name> &names,
                                                       size_t depth)
    {
        const std::lock_guard<std::mutex> held(lock);
        for (; depth > 0; --depth) {
            const auto kept = byPath.find(path.substr(0, names[depth - 1].end + 1));
            if (kept != byPath.end()) {
                used.splice(used.begin(), used, kept->second);
                return {kept->second->folder, depth};
            }
        }
        return {root, 0};
    }

    // Keeps `folder`, open at `path`, unless another test kept one there meanwhile: the
    // one kept is the one to go on from.
    std::shared_ptr<Folder> Keep(std::string_view path, std::shared_ptr<Folder> folder)
    {
        const std::lock_guard<std::mutex> held(lock);
        if (const auto kept = byPath.find(path); kept != byPath.end())
            return kept->second->folder;
        used.push_front({std::string(path), folder});
        byPath.emplace(used.front().path, used.begin());
        if (used.size() > kFoldersKept) {
            byPath.erase(used.back().path);
            used.pop_back();
        }
        return folder;
    }
};

PathProbe::PathProbe() : m_open(std::make_unique<OpenFolders>())
{
    const int root = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (root >= 0)
        m_open->root = std::make_shared<Folder>(root);
}

PathProbe::~PathProbe() = default;

bool PathProbe::Exists(std::string_view path)
{
    // A relative path is the working directory's, which the tests do not follow.
    if (path.empty() || path.front() != '/' || !m_open->root)
        return PathExists(std::string(path));
    std::vector<Name> names;
    for (size_t begin = 0; begin < path.size();) {
        const size_t end = std::min(path.find('/', begin), path.size());
        if (end > begin)
            names.push_back({begin, end});
        begin = end + 1;
    }
    if (names.empty())
        return true; // the root
    // The names that must be folders; the last one too when the path ends with a
    // separator, as access(2) takes it.
    const size_t folders = path.back() == '/' ? names.size() : names.size() - 1;
    const size_t depth = std::min(folders, kDeepestKept);

    auto [folder, opened] = m_open->Deepest(path, names, depth);
    for (; opened < depth; ++opened) {
        const Name name = names[opened];
        const std::string text(path.substr(name.begin, name.end - name.begin));
        const int inside = openat(folder->descriptor, text.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (inside < 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                return false;
            // Out of descriptors, or refused: the whole path answers as it always did.
            return PathExists(std::string(path));
        }
        folder = m_open->Keep(path.substr(0, name.end + 1), std::make_shared<Folder>(inside));
    }
    if (depth == names.size())
        return true;
    // What is left, as it is written: the file's name, or the names below the folders kept.
    const std::string rest(path.substr(names[depth].begin));
    return faccessat(folder->descriptor, rest.c_str(), F_OK, 0) == 0;
}
