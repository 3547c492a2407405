#include "platform/posix/dialog/child_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/pidfd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Owns one file descriptor; closing on every way out keeps descriptors from leaking.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int Get() const { return m_fd; }
    void Close()
    {
        if (m_fd >= 0) {
            close(m_fd);
            m_fd = -1;
        }
    }

private:
    int m_fd;
};

// A pipe whose two ends are closed on exec, so that programs which other threads start
// meanwhile do not inherit them.
bool OpenPipe(int (&ends)[2]) { return pipe2(ends, O_CLOEXEC) == 0; }

// Closes every descriptor from `first` up, but `kept`. Runs between fork and exec, so it
// makes only async-signal-safe calls.
void CloseDescriptorsFrom(int first, int kept)
{
    if (close_range(static_cast<unsigned>(first), static_cast<unsigned>(kept - 1), 0) == 0 &&
        close_range(static_cast<unsigned>(kept + 1), ~0U, 0) == 0) {
        return;
    }
    rlimit limit{};
    const int end = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                        ? static_cast<int>(limit.rlim_cur)
                        : 65536;
    for (int fd = first; fd < end; ++fd) {
        if (fd != kept) {
            close(fd);
        }
    }
}

// The child's side of the fork, up to exec; only async-signal-safe calls, since the host
// may have other threads whose locks the fork copied in whatever state they were. On a
// failure it writes errno to `errorFd` and exits; on success exec closes `errorFd`, which
// tells the parent that the program runs.
[[noreturn]] void BecomeProgram(const char *program, char *const *argv, int outputFd, int errorFd, pid_t parent)
{
    // A dialog must not outlive its host. The signal comes when the forking thread ends,
    // which is the thread that waits for the program; a parent already gone before this
    // line is caught by the check after it.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
        _exit(127);
    }
    // A host may block or ignore signals on its own threads; the program must not inherit
    // that, or it could not be interrupted or would misjudge a closed pipe.
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        sigaction(signal, &defaultAction, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    const int nothing = open("/dev/null", O_RDWR);
    if (nothing < 0 || dup2(nothing, STDIN_FILENO) < 0 || dup2(outputFd, STDOUT_FILENO) < 0 ||
        dup2(nothing, STDERR_FILENO) < 0) {
        const int error = errno;
        (void)!write(errorFd, &error, sizeof(error));
        _exit(127);
    }
    CloseDescriptorsFrom(STDERR_FILENO + 1, errorFd);
    execve(program, argv, environ);
    const int error = errno;
    (void)!write(errorFd, &error, sizeof(error));
    _exit(127);
}

// Whether the program reached exec: its error pipe closes without a word then.
bool ReachedExec(int errorFd)
{
    int error = 0;
    ssize_t got;
    do {
        got = read(errorFd, &error, sizeof(error));
    } while (got < 0 && errno == EINTR);
    return got == 0;
}

// Takes what is in the pipe now, without waiting for more, up to `room` more bytes.
void ReadAvailable(int fd, std::string &output, size_t room)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    char chunk[4096];
    while (room > 0) {
        const ssize_t got = read(fd, chunk, std::min(sizeof(chunk), room));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return;
        }
        output.append(chunk, static_cast<size_t>(got));
        room -= static_cast<size_t>(got);
    }
}

// Reads the program's output until it closes its end of the pipe, ends, or has written
// more than `limit` bytes (then true). A program that ends may leave the pipe open in a
// process it started (a desktop's helper daemons), so its end, seen through `processFd`,
// ends the reading as well.
bool ReadUntilClosedOrEnded(int outputFd, int processFd, size_t limit, std::string &output)
{
    pollfd watched[] = {{outputFd, POLLIN, 0}, {processFd, POLLIN, 0}};
    char chunk[4096];
    while (output.size() <= limit) {
        if (poll(watched, processFd >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (watched[0].revents != 0) {
            const ssize_t got = read(outputFd, chunk, sizeof(chunk));
            if (got > 0) {
                output.append(chunk, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                return false;
            }
        } else if (watched[1].revents != 0) {
            ReadAvailable(outputFd, output, limit + 1 - output.size());
            break;
        }
    }
    if (output.size() <= limit) {
        return false;
    }
    output.resize(limit);
    return true;
}

int WaitFor(pid_t pid)
{
    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    return waited == pid ? status : -1;
}

} // namespace

ChildProcessResult RunProgramCapturingOutput(const std::string &program, const std::vector<std::string> &arguments,
                                             size_t outputLimit)
{
    ChildProcessResult result;
    int outputEnds[2];
    if (!OpenPipe(outputEnds)) {
        return result;
    }
    FileDescriptor readEnd(outputEnds[0]);
    FileDescriptor writeEnd(outputEnds[1]);
    int errorEnds[2];
    if (!OpenPipe(errorEnds)) {
        return result;
    }
    FileDescriptor errorReadEnd(errorEnds[0]);
    FileDescriptor errorWriteEnd(errorEnds[1]);

    // Everything the child needs is made before the fork: it may not allocate.
    std::vector<char *> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string &argument : arguments) {
        argv.push_back(const_cast<char *>(argument.c_str()));
    }
    argv.push_back(nullptr);

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        return result;
    }
    if (pid == 0) {
        BecomeProgram(program.c_str(), argv.data(), writeEnd.Get(), errorWriteEnd.Get(), parent);
    }
    // Only the program holds the write ends now, so the pipes close when it is done.
    writeEnd.Close();
    errorWriteEnd.Close();
    if (!ReachedExec(errorReadEnd.Get())) {
        WaitFor(pid);
        return result;
    }
    result.started = true;

    // Without a process descriptor (kernels before 5.3) only the closed pipe ends the reading.
    FileDescriptor processEnd(pidfd_open(pid, 0));
    result.outputTooLong = ReadUntilClosedOrEnded(readEnd.Get(), processEnd.Get(), outputLimit, result.output);
    if (result.outputTooLong) {
        kill(pid, SIGKILL);
    }
    readEnd.Close();
    processEnd.Close();

    const int status = WaitFor(pid);
    if (status >= 0 && WIFEXITED(status)) {
        result.exited = true;
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}
