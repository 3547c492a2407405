#include "posix/child_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/pidfd.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Owns one end of a pipe; closing on every way out keeps descriptors from leaking.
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

class SpawnSettings {
public:
    explicit SpawnSettings(int outputFd)
    {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawnattr_init(&m_attributes);
        m_ready = posix_spawn_file_actions_addopen(&m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
                  posix_spawn_file_actions_adddup2(&m_actions, outputFd, STDOUT_FILENO) == 0 &&
                  posix_spawn_file_actions_addclosefrom_np(&m_actions, STDERR_FILENO + 1) == 0 &&
                  SetCleanSignals();
    }
    ~SpawnSettings()
    {
        posix_spawnattr_destroy(&m_attributes);
        posix_spawn_file_actions_destroy(&m_actions);
    }
    SpawnSettings(const SpawnSettings &) = delete;
    SpawnSettings &operator=(const SpawnSettings &) = delete;

    bool Ready() const { return m_ready; }
    const posix_spawn_file_actions_t *Actions() const { return &m_actions; }
    const posix_spawnattr_t *Attributes() const { return &m_attributes; }

private:
    // A host may block or ignore signals on its own threads; the program must not
    // inherit that, or it could not be interrupted or would misjudge a closed pipe.
    bool SetCleanSignals()
    {
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        return posix_spawnattr_setsigmask(&m_attributes, &none) == 0 &&
               posix_spawnattr_setsigdefault(&m_attributes, &all) == 0 &&
               posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    }

    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
    bool m_ready = false;
};

// Takes what is in the pipe now, without waiting for more.
void ReadAvailable(int fd, std::string &output)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    char chunk[4096];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof(chunk))) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) {
            output.append(chunk, static_cast<size_t>(got));
        }
    }
}

// Reads the program's output until it closes its end of the pipe or ends. A program that
// ends may leave the pipe open in a process it started (a desktop's helper daemons), so
// its end, seen through `processFd`, ends the reading as well.
void ReadUntilClosedOrEnded(int outputFd, int processFd, std::string &output)
{
    pollfd watched[] = {{outputFd, POLLIN, 0}, {processFd, POLLIN, 0}};
    char chunk[4096];
    while (true) {
        if (poll(watched, processFd >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (watched[0].revents != 0) {
            const ssize_t got = read(outputFd, chunk, sizeof(chunk));
            if (got > 0) {
                output.append(chunk, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                return;
            }
        } else if (watched[1].revents != 0) {
            ReadAvailable(outputFd, output);
            return;
        }
    }
}

} // namespace

ChildProcessResult RunProgramCapturingOutput(const std::string &program, const std::vector<std::string> &arguments)
{
    ChildProcessResult result;
    int ends[2];
    // Close-on-exec, so that programs which other threads start meanwhile do not inherit them.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return result;
    }
    FileDescriptor readEnd(ends[0]);
    FileDescriptor writeEnd(ends[1]);

    std::vector<char *> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string &argument : arguments) {
        argv.push_back(const_cast<char *>(argument.c_str()));
    }
    argv.push_back(nullptr);

    SpawnSettings settings(writeEnd.Get());
    pid_t pid = -1;
    if (!settings.Ready() ||
        posix_spawn(&pid, program.c_str(), settings.Actions(), settings.Attributes(), argv.data(), environ) != 0) {
        return result;
    }
    result.started = true;
    // Only the program holds the write end now, so the pipe closes when it is done.
    writeEnd.Close();
    // Without a process descriptor (kernels before 5.3) only the closed pipe ends the reading.
    FileDescriptor processEnd(pidfd_open(pid, 0));
    ReadUntilClosedOrEnded(readEnd.Get(), processEnd.Get(), result.output);
    readEnd.Close();
    processEnd.Close();

    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited == pid && WIFEXITED(status)) {
        result.exited = true;
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}
