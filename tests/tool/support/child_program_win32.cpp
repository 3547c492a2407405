#include "tests/tool/support/child_program.h"

#include "tests/support/windows_command_line.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// Every run of the tool ends within a second or two. One that waits (a dialog that opened
// after all, with nobody to answer it) is ended, and its test fails on what it finds.
constexpr DWORD kRunLimitMilliseconds = 30000;

// A program's output with its text lines' CR LF read as LF, as the tests compare lines.
std::string ReadOutput(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(file), {});
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            lines += text[i];
    return lines;
}

// The environment block: this process's variables with the changes, sorted by name
// without regard to case, as Windows keeps them.
std::string EnvironmentBlock(const std::vector<EnvironmentChange> &changes)
{
    struct NoCase {
        bool operator()(const std::string &a, const std::string &b) const { return _stricmp(a.c_str(), b.c_str()) < 0; }
    };
    std::map<std::string, std::string, NoCase> variables;
    char *strings = GetEnvironmentStringsA();
    for (const char *entry = strings; *entry; entry += std::strlen(entry) + 1) {
        const std::string text = entry;
        const size_t equals = text.find('=', 1); // "=C:=C:\dir" names the drive's directory
        if (equals != std::string::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    FreeEnvironmentStringsA(strings);
    for (const EnvironmentChange &change : changes) {
        if (change.value)
            variables[change.name] = *change.value;
        else
            variables.erase(change.name);
    }
    std::string block;
    for (const auto &[name, value] : variables)
        block += name + "=" + value + '\0';
    return block + '\0';
}

HANDLE OpenInherited(const std::string &path, bool forWriting)
{
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    return CreateFileA(path.c_str(), forWriting ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherited, forWriting ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

ProgramRun RunProgram(const std::string &program, const std::vector<std::string> &arguments, const std::string &input,
                      const std::vector<EnvironmentChange> &environment, const std::string &scratchDirectory)
{
    const std::string inputPath = scratchDirectory + "\\stdin", outputPath = scratchDirectory + "\\stdout",
                      errorPath = scratchDirectory + "\\stderr";
    std::ofstream(inputPath, std::ios::binary) << input;

    std::vector<std::string> command = {program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::string commandLine = CommandLine(command);
    std::string block = EnvironmentBlock(environment);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = OpenInherited(inputPath, false);
    startup.hStdOutput = OpenInherited(outputPath, true);
    startup.hStdError = OpenInherited(errorPath, true);
    PROCESS_INFORMATION process{};
    const BOOL created = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, block.data(),
                                        nullptr, &startup, &process);
    const DWORD createError = created ? ERROR_SUCCESS : GetLastError();
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);

    ProgramRun run;
    if (!created) {
        // What the system said, for the test's message: a program that cannot be started
        // under a loaded machine is otherwise a bare "not started".
        run.errorOutput = "[CreateProcess failed: error " + std::to_string(createError) + "]";
        return run;
    }
    run.started = true;
    const bool ended = WaitForSingleObject(process.hProcess, kRunLimitMilliseconds) == WAIT_OBJECT_0;
    DWORD exitCode = 0;
    if (!ended) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
    } else if (GetExitCodeProcess(process.hProcess, &exitCode)) {
        run.exitCode = static_cast<int>(exitCode);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    run.output = ReadOutput(outputPath);
    run.errorOutput = ReadOutput(errorPath);
    if (!ended)
        run.errorOutput +=
            "\n[the program did not end within " + std::to_string(kRunLimitMilliseconds / 1000) + " s and was ended]\n";
    return run;
}
