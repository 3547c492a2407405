// Processes that a test starts, and the pipes it talks to them through (Linux). Every wait
// is bounded: a child that has not ended by then is the test's failure, not its hang, and a
// child still running when its TestChild goes is killed, so no test leaves one behind.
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
    // Each pair of `descriptors` makes the test's descriptor `first` the child's `second`;
    // the child inherits no other descriptor beyond its standard ones.
    static TestChild Spawn(const std::vector<std::string> &arguments,
                           const std::vector<std::pair<int, int>> &descriptors = {});
    // Forks: the child runs `body` and exits with its result, never returning into the test.
    // REQUIRES: the test has no other thread, and no registry connection open (it must not
    // cross the fork).
    static TestChild Fork(const std::function<int()> &body);

    TestChild(TestChild &&other) noexcept;
    TestChild &operator=(TestChild &&) = delete;
    ~TestChild();

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // Waits up to `limit` for the child to end: its wait status, or nothing when it still runs.
    std::optional<int> Wait(std::chrono::milliseconds limit);
    // Ends the child with SIGKILL and waits for it: its wait status.
    int Kill();

private:
    explicit TestChild(pid_t pid);

    pid_t m_pid = -1;
    int m_processFd = -1;
    std::optional<int> m_status;
};

// A pipe between the test and its children. Both ends are closed on exec: a child gets an
// end only as TestChild::Spawn maps it.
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

// Wait statuses as the tests read them.
bool ExitedWith(int status, int code);
bool KilledBy(int status, int signal);
