// Running a program as a child process, as a person runs it from a shell: arguments,
// standard input, an environment, and its exit status and both outputs once it ends.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct EnvironmentChange {
    std::string name;
    std::optional<std::string> value; // none: the variable is removed
};

struct ProgramRun {
    bool started = false;
    int exitCode = -1; // -1 when it did not exit by itself
    std::string output;
    std::string errorOutput;
};

// Runs `program` with `arguments`, `input` on its standard input and this process's
// environment changed by `environment`, and waits for it to end. The streams go through
// files in `scratchDirectory`, so that no pipe fills while nobody reads it. Windows: a
// program still running after 30 s is ended (its exitCode stays -1).
ProgramRun RunProgram(const std::string &program, const std::vector<std::string> &arguments, const std::string &input,
                      const std::vector<EnvironmentChange> &environment, const std::string &scratchDirectory);
