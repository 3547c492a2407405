/*
 * Spawns the child with its standard streams opened on files in the scratch directory, and reads
 * the two output files back once waitpid has returned. The environment and argument strings are
 * built first, in lists that own the text the spawn's pointer arrays refer to. A failed spawn
 * returns the default ProgramRun, with both outputs empty.
 */
#include "tests/tool/support/child_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>

extern char **environ;

namespace {

std::string ReadFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace

ProgramRun RunProgram(const std::string &program, const std::vector<std::string> &arguments, const std::string &input,
                      const std::vector<EnvironmentChange> &environment, const std::string &scratchDirectory)
{
    const std::string inputPath = scratchDirectory + "/stdin", outputPath = scratchDirectory + "/stdout",
                      errorPath = scratchDirectory + "/stderr";
    // The temporary stream closes at the end of this statement, so the input is flushed before the
    // child opens it.
    std::ofstream(inputPath, std::ios::binary) << input;

    std::map<std::string, std::string> variables;
    for (char **entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const size_t equals = text.find('=');
        // The first '=' splits: A=b=c gives A and b=c; without one, the whole text is the name.
        variables[text.substr(0, equals)] = equals == std::string::npos ? "" : text.substr(equals + 1);
    }
    for (const EnvironmentChange &change : environment) {
        if (change.value)
            variables[change.name] = *change.value;
        else
            variables.erase(change.name);
    }
    std::vector<std::string> entries;
    for (const auto &[name, value] : variables)
        entries.push_back(name + "=" + value);
    // Pointers are taken once the list is complete, since its growth could move the strings they
    // point into.
    std::vector<char *> envp;
    for (std::string &entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &argument : argumentTexts)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);

    ProgramRun run;
    if (spawned != 0)
        return run;
    run.started = true;
    int status = 0;
    // A signal handled by this process can interrupt the wait, which then starts again.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal leaves exitCode at -1.
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    run.output = ReadFile(outputPath);
    run.errorOutput = ReadFile(errorPath);
    return run;
}
