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

#include "platform/posix/write_all.h"

// The platform's syntax (a Linux file name may hold a '\'; only '/' separates), and letter
// case counts.
const FileNaming kFileNaming{kNativePathSyntax, false};

namespace {

std::string ErrorText(const std::string &what) { return what + ": " + std::strerror(errno); }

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

constexpr const char *kChanged = "it changed since it was read (another program or run wrote it); it is left as it is";
constexpr const char *kReadOnly = "it is read-only; it is left as it is";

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

// Whether the file at `path` is still what it was when it was read. Another run waits for
// this run's turn; a player writing in place meanwhile does not, and is seen here, the
// moment before the rename.
bool StillAsRead(const std::string &path, const FileState &expected)
{
    struct stat named;
    return stat(path.c_str(), &named) == 0 && StateOf(named) == expected;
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

struct FileReplacement::Work {
    std::string target, temporary, folder;
    const std::string *backup = nullptr;
    // The file that was read, locked while it is replaced (with `expected`).
    Descriptor read;
    // The new file, and a second descriptor that holds the lock marking it this run's.
    Descriptor written, held;
    struct stat original {};
    // What the file was when it was read, checked again just before it is replaced.
    std::optional<FileState> expected;
    bool replacing = false, failed = false, committed = false;
    // Written into as it stands, a device or a pipe rather than a file (OpenStream).
    bool streaming = false;
    size_t size = 0; // written so far
};

FileReplacement::FileReplacement() = default;

FileReplacement::~FileReplacement()
{
    if (m_work && !m_work->temporary.empty() && !m_work->committed)
        unlink(m_work->temporary.c_str());
}

namespace {

// Standard output (1) or error (2) when `file` is the one it writes to; else -1.
int StandardStreamOf(const struct stat &file)
{
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat status;
        if (fstat(stream, &status) == 0 && status.st_dev == file.st_dev && status.st_ino == file.st_ino)
            return stream;
    }
    return -1;
}

} // namespace

// A name that leads to a pipe or a character device (-o /dev/null, /dev/stdout, a shell's
// /dev/fd/N) takes the output as a stream, as every program's output to it does: a new
// file renamed over it would put a file where the system's device was. A block device
// or a socket takes no playlist.
bool FileReplacement::OpenStream(const std::string &target, std::string &problem)
{
    Work &work = *m_work;
    struct stat reached;
    if (stat(target.c_str(), &reached) != 0) {
        problem = ErrorText("cannot look at " + target);
        return false;
    }
    // /dev/stdout of a run whose output goes to a file is that output, written on from
    // where it stands; opened anew, the file would be written over from its start.
    if (const int stream = StandardStreamOf(reached); stream >= 0) {
        work.written.value = fcntl(stream, F_DUPFD_CLOEXEC, 3);
    } else if (S_ISCHR(reached.st_mode) || S_ISFIFO(reached.st_mode)) {
        work.written.value = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } else {
        problem = "it is neither a file nor a pipe nor a character device";
        return false;
    }
    if (work.written.value < 0) {
        problem = ErrorText("cannot open " + target);
        return false;
    }
    work.streaming = true;
    return true;
}

bool FileReplacement::Open(const std::string &target, const Replacement &how, std::string &problem)
{
    m_work = std::make_unique<Work>();
    Work &work = *m_work;
    const size_t slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    work.target = target;
    work.folder = directory.empty() ? std::string(".") : directory;
    work.backup = how.backup;

    // Runs that replace one file take turns at a lock on the file that they read; the
    // first one's rename makes the name another file's, which the next one then sees.
    if (how.expected) {
        work.read.value = open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (work.read.value >= 0 && !TakeTurn(work.read.value)) {
            problem = "another program holds it locked; it is left as it is";
            return false;
        }
        struct stat locked, named;
        if (work.read.value < 0 || fstat(work.read.value, &locked) != 0 || stat(target.c_str(), &named) != 0 ||
            StateOf(locked) != *how.expected || StateOf(named).identity != how.expected->identity) {
            problem = kChanged;
            return false;
        }
        work.expected = *how.expected;
    }

    struct stat &original = work.original;
    const bool exists = lstat(target.c_str(), &original) == 0;
    const bool linked = exists && S_ISLNK(original.st_mode);
    if (linked && original.st_uid != geteuid()) {
        // In a sticky folder a name is its owner's (and the folder owner's) to replace:
        // another user's link there is a trap laid for whoever writes through it.
        struct stat parent;
        if (stat(work.folder.c_str(), &parent) == 0 && (parent.st_mode & S_ISVTX) && parent.st_uid != original.st_uid) {
            problem = "it is a symbolic link of another user's in a folder where only a file's owner may replace it";
            return false;
        }
    }
    struct stat reached {};
    if (exists && !how.expected && stat(target.c_str(), &reached) == 0 &&
        ((!S_ISREG(reached.st_mode) && !S_ISDIR(reached.st_mode)) || StandardStreamOf(reached) >= 0))
        return OpenStream(target, problem);
    if (exists && S_ISDIR(original.st_mode)) {
        problem = "it is a folder";
        return false;
    }
    // A file that nobody may write (chmod a-w, as Windows' read-only attribute) or that
    // this user may not is one that its owner keeps as it is; a rename would replace it
    // all the same.
    if (exists && !linked && ((original.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0)) {
        problem = kReadOnly;
        return false;
    }
    work.replacing = exists && !linked;
    RemoveStaleTemporaries(directory, name);

    std::string temporary = directory + "." + name + std::string(kTemporaryMark) + "XXXXXX";
    work.written.value = mkostemp(temporary.data(), O_CLOEXEC);
    if (work.written.value < 0) {
        problem = ErrorText("cannot create a file in " + work.folder);
        return false;
    }
    work.temporary = std::move(temporary);
    // Held for as long as the new file is this run's: a later run removes only a new
    // file that no run holds (RemoveStaleTemporaries).
    work.held.value = open(work.temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (work.held.value >= 0)
        flock(work.held.value, LOCK_EX | LOCK_NB);
    return true;
}

bool FileReplacement::Write(std::string_view content, std::string &problem)
{
    Work &work = *m_work;
    if (!work.failed && !WriteAll(work.written.value, content)) {
        problem = ErrorText("cannot write " + (work.streaming ? work.target : work.temporary));
        work.failed = true;
    }
    // A file that replaces another is flushed before the rename: its bytes start on their
    // way to the disk now, while the run makes the rest, so that the flush waits for
    // little more than the file system's own record of it.
    if (!work.failed && work.replacing && !content.empty()) {
        (void)sync_file_range(work.written.value, static_cast<off_t>(work.size), static_cast<off_t>(content.size()),
                              SYNC_FILE_RANGE_WRITE);
        work.size += content.size();
    }
    return !work.failed;
}

bool FileReplacement::Commit(std::string &problem)
{
    Work &work = *m_work;
    if (work.streaming) {
        work.committed = !work.failed && close(std::exchange(work.written.value, -1)) == 0;
        if (!work.committed)
            problem = ErrorText("cannot write " + work.target);
        return work.committed;
    }
    const struct stat &original = work.original;
    bool done = !work.failed;
    if (!done)
        problem = "cannot write " + work.temporary;
    // The old file's owner and group before its mode: a change of owner clears the bits
    // that run a program as its owner.
    if (done && work.replacing && (original.st_uid != geteuid() || original.st_gid != getegid()) &&
        fchown(work.written.value, original.st_uid, original.st_gid) != 0) {
        problem = ErrorText("cannot give the new file the old one's owner and group (" +
                            std::to_string(original.st_uid) + ":" + std::to_string(original.st_gid) + ")");
        done = false;
    }
    const mode_t mode = work.replacing ? original.st_mode & 07777 : 0666 & ~CurrentUmask();
    if (done && fchmod(work.written.value, mode) != 0) {
        problem = ErrorText("cannot give the new file the old one's permissions");
        done = false;
    }
    // On the disk before the rename, so that a crash cannot leave the target's name on a
    // file not yet written; a new name has no old content to lose.
    if (done && work.replacing && fsync(work.written.value) != 0) {
        problem = ErrorText("cannot write " + work.temporary);
        done = false;
    }
    if (close(std::exchange(work.written.value, -1)) != 0 && done) {
        problem = ErrorText("cannot write " + work.temporary);
        done = false;
    }
    const std::string &target = work.target;
    // Before the backup is made: a refusal leaves the backup as it was too.
    if (done && work.expected && !StillAsRead(target, *work.expected)) {
        problem = kChanged;
        done = false;
    }
    if (done && work.backup && work.replacing) {
        // The backup is a second name of the old file, so the target's name never stops
        // naming a whole file; where names cannot be linked, the old file is renamed.
        const std::string &backup = *work.backup;
        if (unlink(backup.c_str()) != 0 && errno != ENOENT) {
            problem = ErrorText("cannot replace the backup " + backup);
            done = false;
        } else if (link(target.c_str(), backup.c_str()) != 0 && rename(target.c_str(), backup.c_str()) != 0) {
            problem = ErrorText("cannot keep the backup " + backup);
            done = false;
        }
    }
    if (done && rename(work.temporary.c_str(), target.c_str()) != 0) {
        problem = ErrorText("cannot rename " + work.temporary + " to " + target);
        done = false;
    }
    work.committed = done;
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
