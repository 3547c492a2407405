#include "platform/posix/registry/registry_location.h"
#include "platform/posix/registry/registry_export.h"
#include "platform/registry_store_name.h"
#include "platform/kept_additions_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#ifdef KORVANE_REGISTRY_TEST_SEAM
#include <optional>

#include "platform/posix/registry/registry_database_test_helper.h"
#endif

namespace {

#ifdef KORVANE_REGISTRY_TEST_SEAM
std::optional<long> g_pretendedFileSystemType;
#endif

// statfs's type of the file system that holds `directory`, or 0 when it cannot tell.
long FileSystemType(const std::string &directory)
{
#ifdef KORVANE_REGISTRY_TEST_SEAM
    if (g_pretendedFileSystemType)
        return *g_pretendedFileSystemType;
#endif
    struct statfs system {};
    return statfs(directory.c_str(), &system) == 0 ? static_cast<long>(system.f_type) : 0;
}

bool IsAbsolute(const char *path) { return path && path[0] == '/'; }

// The user's home: $HOME, else the password database's entry.
std::string HomeDirectory()
{
    if (const char *home = std::getenv("HOME"); IsAbsolute(home))
        return home;
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? static_cast<size_t>(bufferSize) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && IsAbsolute(found->pw_dir))
        return found->pw_dir;
    return {};
}

// The base directory of the user's configuration, as the XDG base directory rules give it.
std::string ConfigHome()
{
    if (const char *configHome = std::getenv("XDG_CONFIG_HOME"); IsAbsolute(configHome))
        return configHome;
    const std::string home = HomeDirectory();
    return home.empty() ? std::string() : home + "/.config";
}

std::string DatabaseDirectory(const std::string &configHome) { return configHome + "/korvane"; }

// Makes `directory` and whichever of its parents are missing; each one made here is the
// user's alone. Parents that exist already keep their modes: they are not ours.
bool MakeDirectories(const std::string &directory)
{
    for (size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string prefix = directory.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// Whether what `status` describes may hold the user's registry: the user's own, and then
// kept to the user alone (`tighten` takes group's and others' rights away).
template <typename Tighten> LONG CheckPrivate(const struct stat &status, Tighten tighten)
{
    if (status.st_uid != geteuid())
        return ERROR_INVALID_OWNER;
    if ((status.st_mode & 077) != 0 && tighten(status.st_mode & 07700) != 0)
        return ERROR_INVALID_OWNER;
    return ERROR_SUCCESS;
}

} // namespace

#ifdef KORVANE_REGISTRY_TEST_SEAM
KORVANE_REGISTRY_EXPORT void RegistryDatabaseTestHelper::PretendFileSystemType(std::optional<long> type)
{
    g_pretendedFileSystemType = type;
}
#endif

bool SharesMemoryBetweenProcesses(long fileSystemType)
{
    // The magic numbers of linux/magic.h and the file systems' own sources; statfs gives
    // them as the platform's long, sign-extended where they do not fit, so compared as
    // their low 32 bits.
    constexpr unsigned long kNetworked[] = {
        0x6969,     // NFS
        0x517B,     // SMB
        0xFF534D42, // CIFS
        0xFE534D42, // SMB2
        0x65735546, // FUSE: sshfs, and whatever else a user process serves
        0x5346414F, // AFS
        0x6B414653, // kAFS
        0x00C36400, // Ceph
        0x01021997, // 9P
        0x47504653, // GPFS
        0x0BD00BD0, // Lustre
        0x013111A8, // IBRIX
        0x73757245, // Coda
    };
    const unsigned long type = static_cast<unsigned long>(fileSystemType) & 0xFFFFFFFFUL;
    for (const unsigned long networked : kNetworked)
        if (type == networked)
            return false;
    return true;
}

std::string RegistryDatabasePath()
{
    const std::string configHome = ConfigHome();
    return configHome.empty() ? std::string() : DatabaseDirectory(configHome) + "/registry.sqlite3";
}

namespace {

// Gives the database's directory, made when it is missing, and checked the user's alone.
LONG PrepareDatabaseDirectory(std::string &directory)
{
    const std::string configHome = ConfigHome();
    if (configHome.empty())
        return ERROR_CANTOPEN;
    directory = DatabaseDirectory(configHome);
    if (!MakeDirectories(directory))
        return ERROR_CANTOPEN;
    struct stat status {};
    if (stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return ERROR_CANTOPEN;
    return CheckPrivate(status, [&](mode_t mode) { return chmod(directory.c_str(), mode); });
}

} // namespace

KORVANE_REGISTRY_EXPORT LONG PrepareKeptAdditionsFolder(std::string &folder)
{
    const LONG prepared = PrepareDatabaseDirectory(folder);
    folder += '/';
    return prepared;
}

LONG PrepareRegistryDatabaseFile(RegistryDatabaseFile &file)
{
    std::string directory;
    if (const LONG prepared = PrepareDatabaseDirectory(directory); prepared != ERROR_SUCCESS)
        return prepared;
    struct stat status {};
    file.path = RegistryDatabasePath();
    file.queuePath = directory + "/registry.update-queue";
    file.sharedMemory = SharesMemoryBetweenProcesses(FileSystemType(directory));
    // SQLite would create the file with the umask's leave of 0644; made here first, it is
    // 0600, and SQLite gives its journal files the mode of the database. A link is not
    // followed: the database is a file of the directory's own.
    file.writable = true;
    int descriptor = open(file.path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        file.writable = false;
        descriptor = open(file.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (descriptor < 0)
        return errno == EISDIR || errno == ELOOP ? ERROR_BADDB : ERROR_CANTOPEN;
    // A directory that takes no new file takes no journal either: the file is only read.
    // access() answers for this user on this mount, a read-only one included.
    if (access(directory.c_str(), W_OK) != 0) {
        file.writable = false;
        file.immutable = access((file.path + "-wal").c_str(), F_OK) != 0;
    }
    LONG result = ERROR_SUCCESS;
    if (fstat(descriptor, &status) != 0)
        result = ERROR_CANTOPEN;
    else if (!S_ISREG(status.st_mode))
        result = ERROR_BADDB;
    else
        result = CheckPrivate(status, [&](mode_t mode) { return fchmod(descriptor, mode); });
    close(descriptor);
    return result;
}

KORVANE_REGISTRY_EXPORT std::string RegistryStoreName()
{
    const std::string path = RegistryDatabasePath();
    return path.empty() ? std::string("the registry database (no home directory is known)") : path;
}
