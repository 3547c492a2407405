/*
 * Starts children by posix_spawn or fork and follows each through a process descriptor, which poll
 * can watch with a time limit where waitpid cannot. A child is reaped once, by Wait or Kill, and
 * its status is kept from then on; the destructor kills a child that has none. The pipes carry
 * plain bytes whose number alone matters, and both kinds of wait measure against one deadline, so
 * interruptions do not extend them.
 */
#include "tests/support/test_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/pidfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, for poll.
int Remaining(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Never negative, because poll takes a negative timeout as no limit at all.
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

TestChild::TestChild(pid_t pid) : m_pid(pid), m_processFd(pid > 0 ? pidfd_open(pid, 0) : -1) {}

// The source is left with no pid and no descriptor, so its destructor neither kills the child nor
// closes what moved here.
TestChild::TestChild(TestChild &&other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)),
      m_processFd(std::exchange(other.m_processFd, -1)),
      m_status(std::exchange(other.m_status, std::nullopt))
{
}

TestChild::~TestChild()
{
    // A child with a status has been reaped, and its pid may by now belong to another process.
    if (m_pid > 0 && !m_status)
        Kill();
    if (m_processFd >= 0)
        close(m_processFd);
}

TestChild TestChild::Spawn(const std::vector<std::string> &arguments,
                           const std::vector<std::pair<int, int>> &descriptors)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // By way of descriptors above any the test has open, so that no mapping overwrites the
    // source of a later one. dup2 leaves the copy open across exec, whatever the original's
    // close-on-exec flag.
    constexpr int kStaging = 1000;
    // Given 5 to 6 and 6 to 5, a direct copy of 5 onto 6 would lose the old 6; staged at 1000 and
    // 1001, both survive.
    for (size_t i = 0; i < descriptors.size(); ++i)
        posix_spawn_file_actions_adddup2(&actions, descriptors[i].first, kStaging + static_cast<int>(i));
    for (size_t i = 0; i < descriptors.size(); ++i) {
        posix_spawn_file_actions_adddup2(&actions, kStaging + static_cast<int>(i), descriptors[i].second);
        posix_spawn_file_actions_addclose(&actions, kStaging + static_cast<int>(i));
    }
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return TestChild(pid);
}

TestChild TestChild::Fork(const std::function<int()> &body)
{
    const pid_t pid = fork();
    // _exit skips the exit handlers and stdio buffers copied from the test, which would otherwise
    // run or be written twice.
    if (pid == 0)
        _exit(body());
    return TestChild(pid);
}

std::optional<int> TestChild::Wait(std::chrono::milliseconds limit)
{
    if (m_status || m_pid <= 0)
        return m_status;
    pollfd ended = {m_processFd, POLLIN, 0};
    const auto deadline = Clock::now() + limit;
    int ready;
    do {
        ready = poll(&ended, 1, Remaining(deadline));
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return std::nullopt;
    int status = 0;
    // The descriptor has reported the end, so this collects the status without blocking.
    if (waitpid(m_pid, &status, 0) == m_pid)
        m_status = status;
    return m_status;
}

int TestChild::Kill()
{
    if (!m_status && m_pid > 0) {
        // A child that ended unreaped still holds its pid; the signal changes nothing and its own
        // status comes back.
        kill(m_pid, SIGKILL);
        int status = 0;
        if (waitpid(m_pid, &status, 0) == m_pid)
            m_status = status;
    }
    return m_status.value_or(-1);
}

TestPipe::TestPipe()
{
    // Close-on-exec keeps a stray write end out of spawned children, where it would stop Receive
    // from seeing the pipe close.
    if (pipe2(m_ends, O_CLOEXEC) != 0)
        m_ends[0] = m_ends[1] = -1;
}

TestPipe::~TestPipe()
{
    CloseRead();
    CloseWrite();
}

void TestPipe::CloseRead()
{
    if (m_ends[0] >= 0)
        close(std::exchange(m_ends[0], -1));
}

void TestPipe::CloseWrite()
{
    if (m_ends[1] >= 0)
        close(std::exchange(m_ends[1], -1));
}

void TestPipe::Send()
{
    const char byte = 1;
    while (write(m_ends[1], &byte, 1) < 0 && errno == EINTR) {
    }
}

bool TestPipe::Receive(size_t count, std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    while (count > 0) {
        pollfd readable = {m_ends[0], POLLIN, 0};
        const int ready = poll(&readable, 1, Remaining(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char bytes[64];
        // Takes no more than is still owed, leaving later bytes for the next call: a count of 100
        // reads at most 64, then the rest.
        const ssize_t got = read(m_ends[0], bytes, count < sizeof bytes ? count : sizeof bytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        count -= static_cast<size_t>(got);
    }
    return true;
}

bool ExitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

bool KilledBy(int status, int signal) { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }

bool EndedByKill(int status) { return KilledBy(status, SIGKILL); }
