// A run that the user interrupts keeps the work done so far: on Linux Ctrl-C (SIGINT),
// SIGTERM and a closed terminal (SIGHUP), on Windows Ctrl-C, Ctrl-Break and a closed
// console. The first one ends the locate dialog that is open, if any (the component's
// Locate then answers as for a cancel), and is told by Interrupted(), so that the run
// stops asking and writes what it settled; a second one ends the process at once, as
// it would without this.
#pragma once

#include <memory>

class RunInterruption {
public:
    // Watches for an interruption for as long as it lives; one at a time.
    RunInterruption();
    // A signal after this one ends the process as it would without it.
    ~RunInterruption();
    RunInterruption(const RunInterruption &) = delete;
    RunInterruption &operator=(const RunInterruption &) = delete;

    // Whether the run was interrupted since it began to watch.
    static bool Interrupted();

private:
    class Watcher;
    std::unique_ptr<Watcher> m_watcher;
};
