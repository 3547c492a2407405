#include "host_system.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <vector>

// Both separators serve, and names differ by more than letter case.
const FileNaming kFileNaming{'\\', true};

bool PathExists(const std::string &path) { return !path.empty() && _access(path.c_str(), 0) == 0; }

std::string AbsolutePath(const std::string &path)
{
    const DWORD needed = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return path;
    std::vector<char> buffer(needed);
    const DWORD written = GetFullPathNameA(path.c_str(), needed, buffer.data(), nullptr);
    return written == 0 || written >= needed ? path : std::string(buffer.data(), written);
}

void PrepareStandardStreams(bool nullSeparated)
{
    // The C runtime's text mode would turn CR LF into LF and end the input at a ^Z; the
    // tool reads line ends itself. Lines out keep the text mode's CR LF, records out
    // must not gain a CR.
    _setmode(_fileno(stdin), _O_BINARY);
    if (nullSeparated)
        _setmode(_fileno(stdout), _O_BINARY);
}

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }
