#include "platform/private_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <random>

#include "platform/posix/write_all.h"

namespace {

// Closes a descriptor at the end of its scope.
struct Descriptor {
    int fd;
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
};

// What begins the name of a new file beside the one it replaces.
constexpr std::string_view kNewFilePrefix = ".new-";

} // namespace

std::vector<std::string> ListFilesNamed(const std::string &folder, std::string_view prefix)
{
    std::vector<std::string> names;
    DIR *listing = opendir(folder.c_str());
    if (!listing)
        return names;
    while (const dirent *entry = readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) == prefix)
            names.emplace_back(name);
    }
    closedir(listing);
    return names;
}

LONG ReadPrivateFile(const std::string &path, size_t limit, std::string &bytes, PrivateFileIdentity &identity)
{
    bytes.clear();
    const Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
    if (file.fd < 0)
        return errno == ENOENT ? ERROR_FILE_NOT_FOUND : errno == ELOOP ? ERROR_BADDB : ERROR_CANTREAD;
    struct stat status {};
    if (fstat(file.fd, &status) != 0)
        return ERROR_CANTREAD;
    if (!S_ISREG(status.st_mode))
        return ERROR_BADDB;
    // Another user's file, or one others may change, could say what that user wants.
    if (status.st_uid != geteuid() || (status.st_mode & 022) != 0)
        return ERROR_INVALID_OWNER;
    if (static_cast<unsigned long long>(status.st_size) > limit)
        return ERROR_NOT_ENOUGH_MEMORY;
    identity = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
    bytes.resize(static_cast<size_t>(status.st_size));
    size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = read(file.fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            bytes.clear();
            return ERROR_CANTREAD;
        }
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    // A file that shrank as it was read holds what it holds now; one that grew is read
    // no further than its size when it was opened.
    bytes.resize(filled);
    return ERROR_SUCCESS;
}

LONG ReplacePrivateFile(const std::string &path, std::string_view bytes)
{
    const size_t slash = path.rfind('/');
    std::random_device random;
    const std::string temporary = path.substr(0, slash + 1) + std::string(kNewFilePrefix) + std::to_string(random()) +
                                  "-" + std::to_string(getpid()) + "." + path.substr(slash + 1);
    LONG status = ERROR_SUCCESS;
    {
        const Descriptor file{open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600)};
        if (file.fd < 0)
            return errno == ENOSPC                     ? ERROR_DISK_FULL
                   : errno == EACCES || errno == EROFS ? ERROR_ACCESS_DENIED
                                                       : ERROR_CANTWRITE;
        // Held until the file is in place, which marks it as a live writer's: a later load
        // removes only a new file that nobody holds (RemoveAbandonedNewFiles). The lock
        // goes with the process, however it ends. A later load that looks at the file
        // meanwhile holds it only for that look.
        while (flock(file.fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        if (!WriteAll(file.fd, bytes) || fsync(file.fd) != 0)
            status = errno == ENOSPC ? ERROR_DISK_FULL : ERROR_CANTWRITE;
        if (status == ERROR_SUCCESS && rename(temporary.c_str(), path.c_str()) != 0)
            status = ERROR_CANTWRITE;
    }
    if (status != ERROR_SUCCESS) {
        unlink(temporary.c_str());
        return status;
    }
    // The new name lasts once the folder that holds it is on the disk too.
    const Descriptor folder{open(slash == 0 ? "/" : path.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd >= 0)
        fsync(folder.fd);
    return ERROR_SUCCESS;
}

void RemoveAbandonedNewFiles(const std::string &folder)
{
    for (const std::string &name : ListFilesNamed(folder, kNewFilePrefix)) {
        const std::string path = folder + name;
        const Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
        struct stat opened {
        }, named{};
        // Still the file that was taken when it is removed: the name is unlinked only while
        // it names the file that this process holds, and so no live writer does.
        if (file.fd < 0 || fstat(file.fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
            flock(file.fd, LOCK_EX | LOCK_NB) != 0 ||
            (opened.st_size == 0 && std::time(nullptr) - opened.st_mtime < kAbandonedEmptyFileAgeSeconds) ||
            lstat(path.c_str(), &named) != 0 || named.st_ino != opened.st_ino || named.st_dev != opened.st_dev)
            continue;
        unlink(path.c_str());
    }
}

bool RemoveOwnPrivateFile(const std::string &path) { return unlink(path.c_str()) == 0 || errno == ENOENT; }

namespace {

bool StillIs(const std::string &path, const PrivateFileIdentity &identity)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 &&
           PrivateFileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)} ==
               identity;
}

} // namespace

bool RemovePrivateFile(const std::string &path, const PrivateFileIdentity &identity)
{
    if (!StillIs(path, identity))
        return access(path.c_str(), F_OK) != 0 && errno == ENOENT;
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool RenamePrivateFile(const std::string &path, const PrivateFileIdentity &identity, const std::string &newPath)
{
    return StillIs(path, identity) && rename(path.c_str(), newPath.c_str()) == 0;
}
