// The signals are taken by a thread of their own rather than by a handler: ending the
// dialog program means looking for the tool's children, which no handler may do. The
// run's threads block them, and the watcher reads them from a signal descriptor.
#include "tools/host/run_interruption.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/signalfd.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<bool> g_interrupted{false};

sigset_t InterruptingSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    return signals;
}

// The parent of process `pid`, from the fourth field of its stat line, which follows the
// program's name in parentheses (a name that may itself hold blanks and parentheses).
pid_t ParentOf(const char *pid)
{
    const std::string path = std::string("/proc/") + pid + "/stat";
    std::FILE *file = std::fopen(path.c_str(), "r");
    if (!file)
        return -1;
    char line[512];
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    if (!read)
        return -1;
    const std::string text(line);
    const size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 4 >= text.size())
        return -1;
    return static_cast<pid_t>(std::strtol(text.c_str() + nameEnd + 4, nullptr, 10)); // ") S PPID"
}

// Ends the tool's own children: the only programs the tool runs are dialog programs (the
// component's file dialog's and the tool's own list dialog's), which read a signal's end
// as no answer.
void EndChildren()
{
    DIR *processes = opendir("/proc");
    if (!processes)
        return;
    const pid_t self = getpid();
    while (const dirent *entry = readdir(processes)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        if (ParentOf(entry->d_name) == self)
            kill(static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10)), SIGTERM);
    }
    closedir(processes);
}

} // namespace

class RunInterruption::Watcher {
public:
    Watcher()
    {
        const sigset_t signals = InterruptingSignals();
        pthread_sigmask(SIG_BLOCK, &signals, &m_previousMask);
        m_signals = signalfd(-1, &signals, SFD_CLOEXEC);
        if (m_signals < 0 || pipe2(m_stop, O_CLOEXEC) != 0) {
            Restore();
            return;
        }
        m_thread = std::thread([this] { Watch(); });
    }

    ~Watcher()
    {
        if (m_thread.joinable()) {
            (void)!write(m_stop[1], "", 1);
            m_thread.join();
        }
        Restore();
    }

    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;

private:
    void Watch()
    {
        pollfd watched[] = {{m_signals, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        for (;;) {
            // Once interrupted, a dialog that was about to open as the signal came is
            // ended too, for as long as the run lasts.
            const int ready = poll(watched, 2, g_interrupted ? 50 : -1);
            if (ready < 0 && errno != EINTR)
                return;
            if (watched[1].revents != 0)
                return;
            if (watched[0].revents != 0) {
                signalfd_siginfo info{};
                (void)!read(m_signals, &info, sizeof info);
                g_interrupted = true;
                // The next signal reaches this thread, at its default action: it ends
                // the process at once.
                const sigset_t signals = InterruptingSignals();
                pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
                watched[0].fd = -1;
            }
            if (g_interrupted)
                EndChildren();
        }
    }

    void Restore()
    {
        if (m_signals >= 0)
            close(m_signals);
        for (int &end : m_stop)
            if (end >= 0)
                close(end);
        m_signals = m_stop[0] = m_stop[1] = -1;
        // A signal that came since the watcher stopped ends the process now, as it would.
        pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
    }

    sigset_t m_previousMask{};
    int m_signals = -1;
    int m_stop[2] = {-1, -1};
    std::thread m_thread;
};

RunInterruption::RunInterruption()
{
    g_interrupted = false;
    m_watcher = std::make_unique<Watcher>();
}

RunInterruption::~RunInterruption() = default;

bool RunInterruption::Interrupted() { return g_interrupted; }
