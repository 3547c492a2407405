// A file system that stands for a network share without a cache: a read-only view of a
// folder in which every call that the kernel makes waits a fixed time first, as a round
// trip to a server does, and is counted by its kind.
//
//   korvane_slow_share [--one-at-a-time] FOLDER MOUNTPOINT [DELAY_MICROSECONDS]
//
// (1000 µs unless given). With --one-at-a-time it answers one call at a time, however many
// are made at once: what tests made in turn cost, for a baseline.
//
// It mounts with no attribute, entry or negative cache and direct I/O, so that the kernel
// asks for every name that a path resolves, every time: the count of calls is the count of
// round trips. Once the mount is made it prints "mounted" on standard output; it runs until
// the mount is taken away (fusermount3 -u) or it is asked to end, then prints the counts.
// Reading MOUNTPOINT/.calls, which costs no delay and is not counted, gives the counts so
// far ("getattr 12\nreaddir 3\n...") and starts them again from zero, so that one mount
// serves several measured runs.
#define FUSE_USE_VERSION 35
#include <fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

// The kinds of call counted. The kernel's lookup of a name reaches a file system of the
// path interface as a getattr of its path, so getattr counts both.
enum Kind { kGetattr, kOpendir, kReaddir, kOpen, kRead, kReadlink, kStatfs, kKinds };
constexpr std::array<const char *, kKinds> kKindNames = {"getattr", "opendir",  "readdir", "open",
                                                         "read",    "readlink", "statfs"};
constexpr char kControl[] = "/.calls";

std::string g_folder; // the folder shown, without a '/' at its end
std::chrono::microseconds g_delay{1000};
bool g_oneAtATime = false;
std::mutex g_turn; // held through each round trip when they are taken one at a time
std::array<std::atomic<unsigned long long>, kKinds> g_calls{};

std::string Underlying(const char *path) { return g_folder + path; }

// One round trip: counted, then waited for.
void RoundTrip(Kind kind)
{
    ++g_calls[kind];
    std::unique_lock<std::mutex> turn(g_turn, std::defer_lock);
    if (g_oneAtATime)
        turn.lock();
    std::this_thread::sleep_for(g_delay);
}

std::string CountsText(bool reset)
{
    std::string text;
    unsigned long long total = 0;
    for (size_t kind = 0; kind < kKinds; ++kind) {
        const unsigned long long calls = reset ? g_calls[kind].exchange(0) : g_calls[kind].load();
        total += calls;
        text += std::string(kKindNames[kind]) + " " + std::to_string(calls) + "\n";
    }
    return text + "total " + std::to_string(total) + "\n";
}

int Getattr(const char *path, struct stat *status, fuse_file_info *)
{
    if (std::strcmp(path, kControl) == 0) {
        *status = {};
        status->st_mode = S_IFREG | 0444;
        status->st_nlink = 1;
        status->st_size = 4096; // read with direct I/O: the size only has to be enough
        return 0;
    }
    RoundTrip(kGetattr);
    return lstat(Underlying(path).c_str(), status) == 0 ? 0 : -errno;
}

int Readlink(const char *path, char *target, size_t size)
{
    RoundTrip(kReadlink);
    const ssize_t length = readlink(Underlying(path).c_str(), target, size - 1);
    if (length < 0)
        return -errno;
    target[length] = '\0';
    return 0;
}

int Opendir(const char *path, fuse_file_info *info)
{
    RoundTrip(kOpendir);
    DIR *folder = opendir(Underlying(path).c_str());
    if (!folder)
        return -errno;
    info->fh = reinterpret_cast<uintptr_t>(folder);
    return 0;
}

// The whole folder in one answer, each entry with its kind, as a share lists a folder.
int Readdir(const char *, void *buffer, fuse_fill_dir_t fill, off_t, fuse_file_info *info, fuse_readdir_flags)
{
    RoundTrip(kReaddir);
    DIR *folder = reinterpret_cast<DIR *>(info->fh);
    rewinddir(folder);
    while (const dirent *entry = readdir(folder)) {
        struct stat kind = {};
        kind.st_ino = entry->d_ino;
        kind.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
        if (fill(buffer, entry->d_name, &kind, 0, static_cast<fuse_fill_dir_flags>(0)) != 0)
            return -ENOMEM; // a folder larger than the kernel's buffer is not listed here
    }
    return 0;
}

int Releasedir(const char *, fuse_file_info *info)
{
    closedir(reinterpret_cast<DIR *>(info->fh));
    return 0;
}

int Open(const char *path, fuse_file_info *info)
{
    info->direct_io = 1;
    if (std::strcmp(path, kControl) == 0) {
        info->fh = static_cast<uint64_t>(-1);
        return 0;
    }
    RoundTrip(kOpen);
    if ((info->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    const int file = open(Underlying(path).c_str(), info->flags);
    if (file < 0)
        return -errno;
    info->fh = static_cast<uint64_t>(file);
    return 0;
}

int Read(const char *, char *buffer, size_t size, off_t offset, fuse_file_info *info)
{
    if (info->fh == static_cast<uint64_t>(-1)) {
        if (offset > 0)
            return 0;
        const std::string counts = CountsText(true);
        // The file's bytes, with no terminator: a reader gets the text and its length.
        return static_cast<int>(counts.copy(buffer, size));
    }
    RoundTrip(kRead);
    const ssize_t read = pread(static_cast<int>(info->fh), buffer, size, offset);
    return read < 0 ? -errno : static_cast<int>(read);
}

int Release(const char *, fuse_file_info *info)
{
    if (info->fh != static_cast<uint64_t>(-1))
        close(static_cast<int>(info->fh));
    return 0;
}

int Statfs(const char *path, struct statvfs *status)
{
    RoundTrip(kStatfs);
    return statvfs(Underlying(path).c_str(), status) == 0 ? 0 : -errno;
}

void *Init(fuse_conn_info *, fuse_config *config)
{
    // No cache of any kind: each name resolved and each attribute read is asked for.
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->direct_io = 1;
    config->use_ino = 1;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--one-at-a-time") == 0) {
        g_oneAtATime = true;
        --argc;
        ++argv;
    }
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: korvane_slow_share [--one-at-a-time] FOLDER MOUNTPOINT [DELAY_MICROSECONDS]\n");
        return 2;
    }
    char *folder = realpath(argv[1], nullptr);
    if (!folder) {
        std::perror(argv[1]);
        return 1;
    }
    g_folder = folder;
    std::free(folder);
    if (g_folder == "/")
        g_folder.clear();
    if (argc == 4)
        g_delay = std::chrono::microseconds(std::strtoll(argv[3], nullptr, 10));

    fuse_operations operations = {};
    operations.getattr = Getattr;
    operations.readlink = Readlink;
    operations.open = Open;
    operations.read = Read;
    operations.release = Release;
    operations.statfs = Statfs;
    operations.opendir = Opendir;
    operations.readdir = Readdir;
    operations.releasedir = Releasedir;
    operations.init = Init;

    char program[] = "korvane_slow_share";
    char readOnly[] = "-oro,fsname=korvane_slow_share";
    char *fuseArguments[] = {program, readOnly, nullptr};
    fuse_args arguments = FUSE_ARGS_INIT(2, fuseArguments);
    fuse *system = fuse_new(&arguments, &operations, sizeof operations, nullptr);
    if (!system)
        return 1;
    if (fuse_mount(system, argv[2]) != 0) {
        fuse_destroy(system);
        return 1;
    }
    fuse_session *session = fuse_get_session(system);
    fuse_set_signal_handlers(session);
    std::printf("mounted\n");
    std::fflush(stdout);
    fuse_loop_config *loop = fuse_loop_cfg_create();
    const int status = fuse_loop_mt(system, loop);
    fuse_loop_cfg_destroy(loop);
    fuse_remove_signal_handlers(session);
    fuse_unmount(system);
    fuse_destroy(system);
    std::fputs(CountsText(false).c_str(), stdout);
    return status == 0 ? 0 : 1;
}
