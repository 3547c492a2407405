// Processes that a test starts, and the pipes it talks to them through. Every wait is
// bounded: a child that has not ended by then is the test's failure, not its hang, and a
// child still running when its TestChild goes is killed, so no test leaves one behind.
//
// A pipe's end is a number: a descriptor on Linux, a handle's value on Windows, where a child
// inherits an end under the same value (so there each pair given to Spawn maps an end to
// itself). support/child_end.h is the child's side.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

class TestChild {
public:
    // Starts the program argv[0] with `arguments` (argv[0] first) and the test's environment.
    // Each pair of `descriptors` makes the test's end `first` the child's `second`; the child
    // inherits no other end beyond its standard ones. Windows: a pair whose two differ
    // starts nothing.
    static TestChild Spawn(const std::vector<std::string> &arguments,
                           const std::vector<std::pair<int, int>> &descriptors = {});
    // Forks: the child runs `body` and exits with its result, never returning into the test.
    // REQUIRES: the test has no other thread, and no registry connection open (it must not
    // cross the fork). Linux only.
    static TestChild Fork(const std::function<int()> &body);

    TestChild(TestChild &&other) noexcept;
    TestChild(const TestChild &) = delete;
    TestChild &operator=(const TestChild &) = delete;
    TestChild &operator=(TestChild &&) = delete;
    ~TestChild();

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // Waits up to `limit` for the child to end: its wait status (Windows: its exit code), or
    // nothing when it still runs.
    std::optional<int> Wait(std::chrono::milliseconds limit);
    // Ends the child at once (SIGKILL; Windows: TerminateProcess) and waits for it: its status.
    int Kill();

private:
    explicit TestChild(pid_t pid);

    pid_t m_pid = -1;
    // A descriptor of the process (Linux) or its handle's value (Windows).
    int m_processFd = -1;
    std::optional<int> m_status;
};

// A pipe between the test and its children. Neither end is inherited: a child gets an end
// only as TestChild::Spawn maps it.
class TestPipe {
public:
    TestPipe();
    ~TestPipe();
    TestPipe(const TestPipe &) = delete;
    TestPipe &operator=(const TestPipe &) = delete;

    int ReadEnd() const { return m_ends[0]; }
    int WriteEnd() const { return m_ends[1]; }
    void CloseRead();
    void CloseWrite();

    void Send();
    // Waits up to `limit` until `count` bytes have come; false when they have not, or when
    // every writer has closed its end first.
    bool Receive(size_t count, std::chrono::milliseconds limit);

private:
    int m_ends[2] = {-1, -1};
};

// Wait statuses as the tests read them. KilledBy is Linux only; EndedByKill reads, in every
// build, the status that TestChild::Kill gives.
bool ExitedWith(int status, int code);
bool KilledBy(int status, int signal);
bool EndedByKill(int status);
