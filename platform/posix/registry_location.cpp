#include "posix/registry_location.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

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

// Makes `directory` and whichever of its parents are missing; each one made here is the
// user's alone. Directories that exist already keep their modes: they are not ours.
bool MakeDirectories(const std::string &directory)
{
    for (size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string prefix = directory.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat status{};
    return stat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

LONG PrepareRegistryDatabaseFile(std::string &path)
{
    const std::string configHome = ConfigHome();
    if (configHome.empty())
        return ERROR_CANTOPEN;
    const std::string directory = configHome + "/korvane";
    if (!MakeDirectories(directory))
        return ERROR_CANTOPEN;
    path = directory + "/registry.sqlite3";
    // SQLite would create the file with the umask's leave of 0644; made here first, it is
    // 0600, and SQLite gives its journal files the mode of the database.
    const int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0)
        return ERROR_CANTOPEN;
    close(file);
    return ERROR_SUCCESS;
}
