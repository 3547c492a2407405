/*
 * Opens directories through POSIX descriptors and sorts their entries into files and folders. Both
 * ways of opening pass their descriptor through FolderOf, and the object made from it owns the DIR
 * stream until its destructor closes it. While it is open, a WalkedFolder can also serve as the
 * base from which a folder inside it is opened by name.
 */
#include "tools/host/walked_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

struct WalkedFolder::System {
    DIR *folder;
};

namespace {

// O_NOFOLLOW fails the open when the last part of the name is a link, so a folder swapped for one
// after it was listed is not entered.
constexpr int kInnerFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

DIR *FolderOf(int descriptor)
{
    if (descriptor < 0)
        return nullptr;
    // On success the stream owns the descriptor and closedir closes both; on failure it is still
    // ours to close.
    DIR *folder = fdopendir(descriptor);
    if (!folder)
        close(descriptor);
    return folder;
}

} // namespace

WalkedFolder::WalkedFolder(std::unique_ptr<System> system) : m_system(std::move(system)) {}

WalkedFolder::~WalkedFolder() { closedir(m_system->folder); }

std::unique_ptr<WalkedFolder> WalkedFolder::OpenTop(const std::string &path)
{
    // No O_NOFOLLOW here: the top folder may itself be a link.
    DIR *folder = FolderOf(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folder ? std::unique_ptr<WalkedFolder>(new WalkedFolder(std::make_unique<System>(System{folder}))) : nullptr;
}

std::unique_ptr<WalkedFolder> WalkedFolder::OpenInner(const WalkedFolder *outer, const std::string &name,
                                                      const std::string &path)
{
    DIR *folder = FolderOf(outer ? openat(dirfd(outer->m_system->folder), name.c_str(), kInnerFlags)
                                 : open(path.c_str(), kInnerFlags));
    return folder ? std::unique_ptr<WalkedFolder>(new WalkedFolder(std::make_unique<System>(System{folder}))) : nullptr;
}

FolderEntries WalkedFolder::Read()
{
    FolderEntries entries;
    DIR *folder = m_system->folder;
    while (const dirent *entry = readdir(folder)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN || type == DT_LNK) {
            // A link to a file is a file of the tree; a link to a folder is not entered.
            struct stat status;
            if (fstatat(dirfd(folder), name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            const bool linked = S_ISLNK(status.st_mode);
            if (linked && fstatat(dirfd(folder), name, &status, 0) != 0)
                continue;
            // For a link, `status` now describes its target, so a link to a folder is S_ISDIR with
            // `linked` set, becomes DT_UNKNOWN and lands in neither list.
            type = S_ISREG(status.st_mode) ? DT_REG : S_ISDIR(status.st_mode) && !linked ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_REG)
            entries.files.emplace_back(name);
        else if (type == DT_DIR)
            entries.folders.emplace_back(name);
    }
    return entries;
}
