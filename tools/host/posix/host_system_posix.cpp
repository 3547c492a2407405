#include "tools/host/host_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <thread>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

// The platform's syntax (a Linux file name may hold a '\'; only '/' separates), and letter
// case counts.
const FileNaming kFileNaming{kNativePathSyntax, false};

namespace {

std::string ErrorText(const std::string &what) { return what + ": " + std::strerror(errno); }

bool WriteAll(int descriptor, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = write(descriptor, content.data(), content.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        content.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// A descriptor closed when it goes out of scope.
struct Descriptor {
    int value = -1;
    Descriptor() = default;
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (value >= 0)
            close(value);
    }
};

// What marks a new file beside its target: ".NAME.korvane-XXXXXX".
constexpr std::string_view kTemporaryMark = ".korvane-";

FileState StateOf(const struct stat &status)
{
    return {{static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)},
            static_cast<unsigned long long>(status.st_size),
            static_cast<long long>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

// Waits for the lock on an open file that another run replacing it holds, which is
// a matter of its write and rename; a lock held much longer is some other program's,
// and the file is then not replaced.
bool TakeTurn(int descriptor)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Removes the new files for `name` in `directory` that a killed run left: those that no
// run holds a lock on any more (a run's lock goes with the run).
void RemoveStaleTemporaries(const std::string &directory, const std::string &name)
{
    DIR *folder = opendir(directory.empty() ? "." : directory.c_str());
    if (!folder)
        return;
    const std::string prefix = "." + name + std::string(kTemporaryMark);
    std::vector<std::string> stale;
    while (const dirent *entry = readdir(folder)) {
        const std::string_view found = entry->d_name;
        if (found.size() != prefix.size() + 6 || found.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string path = directory + std::string(found);
        Descriptor file;
        file.value = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat opened, named;
        // Still the file that was locked when it is removed: a name that another run
        // took meanwhile is that run's.
        if (file.value >= 0 && flock(file.value, LOCK_EX | LOCK_NB) == 0 && fstat(file.value, &opened) == 0 &&
            S_ISREG(opened.st_mode) && lstat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino &&
            named.st_dev == opened.st_dev)
            stale.push_back(path);
    }
    closedir(folder);
    for (const std::string &path : stale)
        unlink(path.c_str());
}

mode_t CurrentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

bool PathExists(const std::string &path) { return !path.empty() && access(path.c_str(), F_OK) == 0; }

bool DialogsCanReachTheUser()
{
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char *value = std::getenv(variable); value && *value)
            return true;
    return false;
}

// PATH_MAX counts the terminator.
const size_t kLongestPath = PATH_MAX - 1;

bool FitsThePathLimit(std::string_view path) { return path.size() <= kLongestPath; }

PathKind KindOfPath(const std::string &path)
{
    struct stat status;
    if (path.empty() || stat(path.c_str(), &status) != 0)
        return PathKind::Missing;
    if (S_ISREG(status.st_mode))
        return PathKind::File;
    return S_ISDIR(status.st_mode) ? PathKind::Directory : PathKind::Other;
}

std::string AbsolutePath(const std::string &path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return path;
        buffer.resize(buffer.size() * 2);
    }
    const std::string directory = buffer.data();
    return directory + (directory.back() == '/' ? "" : "/") + path;
}

std::string LinkTarget(const std::string &path)
{
    char *resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

namespace {

// How deep the walk keeps each folder open while it lists the folders inside: from there
// on, a folder is closed before those inside are opened by their whole path, so that no
// tree is too deep for the descriptors a process may hold.
constexpr size_t kFoldersHeldOpen = 128;

// Lists the folder open as `descriptor`, whose path is `path` (with its separator), and
// every folder inside it. Each name is looked up from the open folder above it: on a
// share without a cache, a whole path resolved from the root costs a round trip for each
// of its folders.
void ListOpenFolder(int descriptor, std::string &path, size_t depth, const std::function<void(std::string path)> &take,
                    const std::function<void()> &listed)
{
    DIR *folder = fdopendir(descriptor);
    if (!folder) {
        close(descriptor);
        return;
    }
    std::vector<std::string> folders;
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
            type = S_ISREG(status.st_mode) ? DT_REG : S_ISDIR(status.st_mode) && !linked ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_REG)
            take(path + name);
        else if (type == DT_DIR)
            folders.emplace_back(name);
    }
    if (listed)
        listed();
    const bool heldOpen = depth < kFoldersHeldOpen;
    if (!heldOpen)
        closedir(folder);
    constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    for (const std::string &name : folders) {
        const size_t length = path.size();
        path.append(name).push_back('/');
        const int inner =
            heldOpen ? openat(dirfd(folder), name.c_str(), kFolderFlags) : open(path.c_str(), kFolderFlags);
        if (inner >= 0)
            ListOpenFolder(inner, path, depth + 1, take, listed);
        path.resize(length);
    }
    if (heldOpen)
        closedir(folder);
}

} // namespace

void ListFilesUnder(const std::string &directory, const std::function<void(std::string path)> &take,
                    const std::function<void()> &listed)
{
    const int descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    std::string path = directory;
    ListOpenFolder(descriptor, path, 0, take, listed);
}

std::vector<std::string> FoldersIn(const std::string &directory)
{
    std::vector<std::string> names;
    DIR *folder = opendir(directory.c_str());
    if (!folder)
        return names;
    while (const dirent *entry = readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            // Looked up from the open folder, as the walk does.
            struct stat status;
            if (fstatat(dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISDIR(status.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_DIR)
            names.emplace_back(name);
    }
    closedir(folder);
    return names;
}

std::optional<FileIdentity> IdentityOfFile(const std::string &path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
}

std::optional<FileIdentity> IdentityOfStandardStream(int stream)
{
    struct stat status;
    if (fstat(stream, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileIdentity{static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
}

std::optional<FileState> StateOfFile(const std::string &path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return StateOf(status);
}

bool ReplaceFileContent(const std::string &target, std::string_view content, const Replacement &how,
                        std::string &problem)
{
    const size_t slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string folder = directory.empty() ? std::string(".") : directory;

    // Runs that replace one file take turns at a lock on the file that they read; the
    // first one's rename makes the name another file's, which the next one then sees.
    Descriptor read;
    if (how.expected) {
        read.value = open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (read.value >= 0 && !TakeTurn(read.value)) {
            problem = "another program holds it locked; it is left as it is";
            return false;
        }
        struct stat locked, named;
        if (read.value < 0 || fstat(read.value, &locked) != 0 || stat(target.c_str(), &named) != 0 ||
            StateOf(locked) != *how.expected || StateOf(named).identity != how.expected->identity) {
            problem = "it changed since it was read (another program or run wrote it); it is left as it is";
            return false;
        }
    }

    struct stat original;
    const bool exists = lstat(target.c_str(), &original) == 0;
    const bool linked = exists && S_ISLNK(original.st_mode);
    if (linked && original.st_uid != geteuid()) {
        // In a sticky folder a name is its owner's (and the folder owner's) to replace:
        // another user's link there is a trap laid for whoever writes through it.
        struct stat parent;
        if (stat(folder.c_str(), &parent) == 0 && (parent.st_mode & S_ISVTX) && parent.st_uid != original.st_uid) {
            problem = "it is a symbolic link of another user's in a folder where only a file's owner may replace it";
            return false;
        }
    }
    const bool replacing = exists && !linked;
    RemoveStaleTemporaries(directory, name);

    std::string temporary = directory + "." + name + std::string(kTemporaryMark) + "XXXXXX";
    Descriptor written, held;
    written.value = mkostemp(temporary.data(), O_CLOEXEC);
    if (written.value < 0) {
        problem = ErrorText("cannot create a file in " + folder);
        return false;
    }
    // Held for as long as the new file is this run's: a later run removes only a new
    // file that no run holds (RemoveStaleTemporaries).
    held.value = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (held.value >= 0)
        flock(held.value, LOCK_EX | LOCK_NB);

    bool done = WriteAll(written.value, content);
    if (!done)
        problem = ErrorText("cannot write " + temporary);
    // The old file's owner and group before its mode: a change of owner clears the bits
    // that run a program as its owner.
    if (done && replacing && (original.st_uid != geteuid() || original.st_gid != getegid()) &&
        fchown(written.value, original.st_uid, original.st_gid) != 0) {
        problem = ErrorText("cannot give the new file the old one's owner and group (" +
                            std::to_string(original.st_uid) + ":" + std::to_string(original.st_gid) + ")");
        done = false;
    }
    const mode_t mode = replacing ? original.st_mode & 07777 : 0666 & ~CurrentUmask();
    if (done && fchmod(written.value, mode) != 0) {
        problem = ErrorText("cannot give the new file the old one's permissions");
        done = false;
    }
    // On the disk before the rename, so that a crash cannot leave the target's name on a
    // file not yet written; a new name has no old content to lose.
    if (done && replacing && fsync(written.value) != 0) {
        problem = ErrorText("cannot write " + temporary);
        done = false;
    }
    if (close(std::exchange(written.value, -1)) != 0 && done) {
        problem = ErrorText("cannot write " + temporary);
        done = false;
    }
    if (done && how.backup && replacing) {
        // The backup is a second name of the old file, so the target's name never stops
        // naming a whole file; where names cannot be linked, the old file is renamed.
        const std::string &backup = *how.backup;
        if (unlink(backup.c_str()) != 0 && errno != ENOENT) {
            problem = ErrorText("cannot replace the backup " + backup);
            done = false;
        } else if (link(target.c_str(), backup.c_str()) != 0 && rename(target.c_str(), backup.c_str()) != 0) {
            problem = ErrorText("cannot keep the backup " + backup);
            done = false;
        }
    }
    if (done && rename(temporary.c_str(), target.c_str()) != 0) {
        problem = ErrorText("cannot rename " + temporary + " to " + target);
        done = false;
    }
    if (!done)
        unlink(temporary.c_str());
    return done;
}

bool Utf8ToSystemText(std::string_view utf8, std::string &text)
{
    text = utf8;
    return true;
}

bool SystemTextToUtf8(std::string_view text, std::string &utf8)
{
    utf8 = text;
    return true;
}

void PrepareStandardStreams(bool) {}

bool StandardErrorIsTerminal() { return isatty(fileno(stderr)) == 1; }

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

std::optional<std::string> ReadTerminalLine(const std::function<bool()> &interrupted)
{
    // The run's signals go to a watcher thread, so no read is ever cut short by one: the
    // terminal is waited on a little at a time, to notice an interruption meanwhile.
    constexpr int kLookEveryMilliseconds = 200;
    std::string line;
    for (;;) {
        if (interrupted && interrupted())
            return std::nullopt;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&input, 1, kLookEveryMilliseconds);
        if (ready < 0 && errno != EINTR)
            return std::nullopt;
        if (ready <= 0)
            continue;
        char byte = 0;
        const ssize_t got = read(STDIN_FILENO, &byte, 1);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got < 0)
            return std::nullopt;
        // The end of the input ends a line that is typed so far, or answers nothing.
        if (got == 0)
            return line.empty() ? std::nullopt : std::optional<std::string>(line);
        if (byte == '\n')
            return line;
        line += byte;
    }
}
