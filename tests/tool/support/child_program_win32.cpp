#include "tests/tool/support/child_program.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace {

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

// One argument as the C runtime's command-line parser reads it back: quoted, with the
// backslashes before a quote doubled and the quote escaped.
std::string Quoted(const std::string &argument)
{
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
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

    std::string commandLine = Quoted(program);
    for (const std::string &argument : arguments)
        commandLine += " " + Quoted(argument);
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
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);

    ProgramRun run;
    if (!created)
        return run;
    run.started = true;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    if (GetExitCodeProcess(process.hProcess, &exitCode))
        run.exitCode = static_cast<int>(exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    run.output = ReadOutput(outputPath);
    run.errorOutput = ReadOutput(errorPath);
    return run;
}
