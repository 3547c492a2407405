// Running a helper program, such as a dialog program, and taking what it prints.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct ChildProcessResult {
    // False when the program could not be started (no such file, not executable, no
    // resources); the other fields then say nothing.
    bool started = false;
    // True when it ended by exiting, with `exitCode`; false when a signal ended it.
    bool exited = false;
    int exitCode = -1;
    // True when it wrote more than the limit; it was then ended, and `output` is cut short.
    bool outputTooLong = false;
    // What it wrote to its standard output, up to the limit.
    std::string output;
};

// Starts the program at path `program` with `arguments` (argv[0] first) directly, without a
// shell, and waits until it ends. It gets the caller's environment, /dev/null as its
// standard input and standard error (a dialog program's warnings are no business of the
// host's terminal), a pipe as its standard output, and no other file descriptor of the
// caller; it starts with no signal blocked and every signal at its default action. Its
// output is read while it runs, so it never blocks on a full pipe; once it has written
// more than `outputLimit` bytes it is killed. It is killed too when the calling thread
// ends first, which ending the host's process does, so that no dialog outlives its host.
// The program is always waited for, so no zombie is left.
// REQUIRES: the caller has not set SIGCHLD to be ignored, which would reap the child
// before its exit status can be read (the run then counts as ended by a signal).
ChildProcessResult RunProgramCapturingOutput(const std::string &program, const std::vector<std::string> &arguments,
                                             size_t outputLimit);
