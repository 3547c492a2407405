#include "tools/host/host_system.h"

#include "platform/text_conversion.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <cstdio>
#include <vector>

// The platform's syntax (both separators serve), and names differ by more than letter case.
const FileNaming kFileNaming{kNativePathSyntax, true};

namespace {

std::string ErrorText(const std::string &what) { return what + " (error " + std::to_string(GetLastError()) + ")"; }

std::optional<FileIdentity> IdentityOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information;
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle, &information))
        return std::nullopt;
    const unsigned long long index =
        (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    return FileIdentity{information.dwVolumeSerialNumber, index};
}

constexpr const char *kChanged = "it changed since it was read (another program or run wrote it); it is left as it is";
constexpr const char *kReadOnly = "it is read-only; it is left as it is";

// What marks a new file beside its target: "NAME.korvane-PROCESS".
constexpr std::string_view kTemporaryMark = ".korvane-";

// Waits for the turn of this run at the file `identity`: a mutex of the machine named
// after it, which runs replacing that file take while they check and replace it, and
// which a run that dies gives up with its life. Not a lock on the file itself: an open
// file cannot be renamed over, so no run may keep the one it replaces open. A turn held
// much longer than a write and a rename is some other program's; none then.
HANDLE TakeTurn(const FileIdentity &identity)
{
    const std::string name =
        "Global\\korvane-replacing-" + std::to_string(identity.device) + "-" + std::to_string(identity.file);
    HANDLE turn = CreateMutexA(nullptr, FALSE, name.c_str());
    if (!turn)
        return nullptr;
    const DWORD waited = WaitForSingleObject(turn, 30000);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
        return turn;
    CloseHandle(turn);
    return nullptr;
}

// Whether the process `id` still runs.
bool ProcessRuns(DWORD id)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED; // another user's: it runs
    const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return runs;
}

// Removes the new files for `name` in `directory` that a killed run left: those whose
// run is gone and that nothing holds open.
void RemoveStaleTemporaries(const std::string &directory, const std::string &name)
{
    const std::string prefix = name + std::string(kTemporaryMark);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((directory + prefix + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::string> stale;
    do {
        const std::string_view number = std::string_view(found.cFileName).substr(prefix.size());
        if (number.empty() || number.size() > 10 ||
            !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            continue;
        const unsigned long long id = std::stoull(std::string(number));
        if (id != GetCurrentProcessId() && (id > 0xFFFFFFFF || !ProcessRuns(static_cast<DWORD>(id))))
            stale.push_back(directory + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    for (const std::string &path : stale)
        DeleteFileA(path.c_str());
}

} // namespace

bool PathExists(const std::string &path) { return !path.empty() && _access(path.c_str(), 0) == 0; }

bool DialogsCanReachTheUser() { return true; }

// MAX_PATH counts characters and the terminator; a character of the ANSI code page takes
// at most two bytes of narrow text.
const size_t kLongestPath = MAX_PATH - 1;

bool FitsThePathLimit(std::string_view path)
{
    if (path.size() <= kLongestPath)
        return true;
    if (path.size() > 2 * kLongestPath)
        return false;
    WideString wide;
    return ConvertNarrowToWide(path, wide) && wide.size() <= kLongestPath;
}

PathKind KindOfPath(const std::string &path)
{
    const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return PathKind::Missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Directory : PathKind::File;
}

std::string AbsolutePath(const std::string &path)
{
    const DWORD needed = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return path;
    std::vector<char> buffer(needed);
    const DWORD written = GetFullPathNameA(path.c_str(), needed, buffer.data(), nullptr);
    return written == 0 || written >= needed ? path : std::string(buffer.data(), written);
}

std::string LinkTarget(const std::string &path)
{
    // Opening a file follows its links; the open file knows its own final name.
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return path;
    std::vector<char> buffer(MAX_PATH + 1);
    DWORD length = GetFinalPathNameByHandleA(file, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = GetFinalPathNameByHandleA(file, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    }
    CloseHandle(file);
    if (length == 0 || length >= buffer.size())
        return path;
    std::string target(buffer.data(), length);
    // The name comes in its long form, \\?\C:\...; the short one is what every other
    // call here takes.
    constexpr std::string_view kLongPrefix = "\\\\?\\";
    if (target.compare(0, kLongPrefix.size(), kLongPrefix) == 0 && target.compare(kLongPrefix.size(), 4, "UNC\\") != 0)
        target.erase(0, kLongPrefix.size());
    return target;
}

std::vector<std::string> FoldersIn(const std::string &directory)
{
    std::vector<std::string> names;
    const bool separated = !directory.empty() && (directory.back() == '\\' || directory.back() == '/');
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((directory + (separated ? "*" : "\\*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != ".." && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

std::optional<FileIdentity> IdentityOfFile(const std::string &path)
{
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const std::optional<FileIdentity> identity = IdentityOfHandle(file);
    CloseHandle(file);
    return identity;
}

std::optional<FileIdentity> IdentityOfStandardStream(int stream)
{
    return IdentityOfHandle(GetStdHandle(stream == 0 ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE));
}

std::optional<FileState> StateOfFile(const std::string &path)
{
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<FileState> state;
    BY_HANDLE_FILE_INFORMATION information;
    if (const std::optional<FileIdentity> identity = IdentityOfHandle(file);
        identity && GetFileInformationByHandle(file, &information)) {
        state = FileState{*identity,
                          (static_cast<unsigned long long>(information.nFileSizeHigh) << 32) | information.nFileSizeLow,
                          static_cast<long long>(
                              (static_cast<unsigned long long>(information.ftLastWriteTime.dwHighDateTime) << 32) |
                              information.ftLastWriteTime.dwLowDateTime)};
    }
    CloseHandle(file);
    return state;
}

struct FileReplacement::Work {
    std::string target, temporary;
    const std::string *backup = nullptr;
    // What the file was when it was read, checked again just before it is replaced.
    std::optional<FileState> expected;
    // The turn of this run at the file that was read (with `expected`).
    HANDLE turn = nullptr;
    // The new file, open without leave to delete it: another run sees it as a live one's.
    HANDLE written = INVALID_HANDLE_VALUE;
    bool replacing = false, failed = false, committed = false;
    // Written into as it stands, a device or a pipe rather than a file (OpenStream).
    bool streaming = false;
};

FileReplacement::FileReplacement() = default;

FileReplacement::~FileReplacement()
{
    if (!m_work)
        return;
    Work &work = *m_work;
    if (work.written != INVALID_HANDLE_VALUE)
        CloseHandle(work.written);
    if (!work.temporary.empty() && !work.committed)
        DeleteFileA(work.temporary.c_str());
    if (work.turn) {
        ReleaseMutex(work.turn);
        CloseHandle(work.turn);
    }
}

namespace {

// Whether `target` names a device or a pipe (NUL, CON, \\.\pipe\NAME) rather than a file:
// opened to be looked at only, it is asked its type.
bool IsStream(const std::string &target)
{
    const HANDLE opened = CreateFileA(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return false;
    const DWORD type = GetFileType(opened);
    CloseHandle(opened);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

} // namespace

// A device or a pipe (-o NUL, CON) takes the output as a stream, as every program's
// output to it does: a new file beside it could not be put in its place.
bool FileReplacement::OpenStream(const std::string &target, std::string &problem)
{
    Work &work = *m_work;
    work.written = CreateFileA(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (work.written == INVALID_HANDLE_VALUE) {
        problem = ErrorText("cannot open " + target);
        return false;
    }
    work.streaming = true;
    return true;
}

bool FileReplacement::Open(const std::string &target, const Replacement &how, std::string &problem)
{
    m_work = std::make_unique<Work>();
    Work &work = *m_work;
    work.target = target;
    work.backup = how.backup;
    const size_t separator = target.find_last_of("\\/");
    const std::string directory = separator == std::string::npos ? "" : target.substr(0, separator + 1);
    const std::string name = separator == std::string::npos ? target : target.substr(separator + 1);

    if (how.expected) {
        work.turn = TakeTurn(how.expected->identity);
        if (!work.turn) {
            problem = "another program holds it locked; it is left as it is";
            return false;
        }
        if (StateOfFile(target) != *how.expected) {
            problem = kChanged;
            return false;
        }
        work.expected = *how.expected;
    }
    if (!how.expected && IsStream(target))
        return OpenStream(target, problem);
    const DWORD attributes = GetFileAttributesA(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        problem = "it is a folder";
        return false;
    }
    // A symbolic link is replaced as a name, as a rename replaces it: ReplaceFile would
    // back up (and read) the file that it leads to.
    work.replacing = exists && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    // Its owner keeps a read-only file as it is; neither a rename nor ReplaceFile may
    // replace it.
    if (work.replacing && (attributes & FILE_ATTRIBUTE_READONLY)) {
        problem = kReadOnly;
        return false;
    }
    RemoveStaleTemporaries(directory, name);

    work.temporary = target + std::string(kTemporaryMark) + std::to_string(GetCurrentProcessId());
    work.written = CreateFileA(work.temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (work.written == INVALID_HANDLE_VALUE) {
        problem = ErrorText("cannot create " + work.temporary);
        work.temporary.clear(); // another's, or none
        return false;
    }
    return true;
}

bool FileReplacement::Write(std::string_view content, std::string &problem)
{
    Work &work = *m_work;
    while (!work.failed && !content.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(content.size(), 1 << 20));
        DWORD written = 0;
        work.failed = !WriteFile(work.written, content.data(), chunk, &written, nullptr) || written == 0;
        content.remove_prefix(written);
    }
    if (work.failed)
        problem = ErrorText("cannot write " + (work.streaming ? work.target : work.temporary));
    return !work.failed;
}

bool FileReplacement::Commit(std::string &problem)
{
    Work &work = *m_work;
    if (work.streaming) {
        work.committed = !work.failed && CloseHandle(std::exchange(work.written, INVALID_HANDLE_VALUE));
        if (!work.committed)
            problem = ErrorText("cannot write " + work.target);
        return work.committed;
    }
    bool done = !work.failed && (!work.replacing || FlushFileBuffers(work.written));
    if (!done)
        problem = ErrorText("cannot write " + work.temporary);
    // Closed before it is moved: an open file cannot be renamed. Its name ends with this
    // run's process number, which no other run takes for stale while this one lives.
    done = CloseHandle(std::exchange(work.written, INVALID_HANDLE_VALUE)) && done;
    const std::string &target = work.target;
    // Another run waits for this run's turn; a player writing in place meanwhile does
    // not, and is seen here, the moment before the replacement (and its backup).
    if (done && work.expected && StateOfFile(target) != *work.expected) {
        problem = kChanged;
        done = false;
    }
    if (done) {
        // ReplaceFile keeps the old file's attributes and security on the new one and
        // moves the old one to the backup's name in the same step.
        const std::string *backup = work.backup;
        if (backup && work.replacing)
            DeleteFileA(backup->c_str());
        const bool replaced =
            work.replacing ? ReplaceFileA(target.c_str(), work.temporary.c_str(), backup ? backup->c_str() : nullptr,
                                          REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                           : MoveFileExA(work.temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
        if (!replaced) {
            problem = ErrorText("cannot put " + work.temporary + " in place of " + target);
            done = false;
        }
    }
    work.committed = done;
    return done;
}

bool Utf8ToSystemText(std::string_view utf8, std::string &text)
{
    text.clear();
    if (utf8.empty())
        return true;
    const int length = static_cast<int>(std::min<size_t>(utf8.size(), INT_MAX));
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (size <= 0 || static_cast<size_t>(length) != utf8.size())
        return false;
    WideString wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), size);
    return ConvertWideToNarrow(wide, text);
}

bool SystemTextToUtf8(std::string_view text, std::string &utf8)
{
    utf8.clear();
    WideString wide;
    if (!ConvertNarrowToWide(text, wide))
        return false;
    if (wide.empty())
        return true;
    const int length = static_cast<int>(std::min<size_t>(wide.size(), INT_MAX));
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0 || static_cast<size_t>(length) != wide.size())
        return false;
    utf8.resize(static_cast<size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), size, nullptr, nullptr);
    return true;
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

bool StandardInputIsTerminal() { return _isatty(_fileno(stdin)) != 0; }

std::optional<std::string> ReadTerminalLine(const std::function<bool()> &interrupted)
{
    // The console hands over a line once Enter is pressed; Ctrl-C ends the read.
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::string line;
    for (;;) {
        char character = 0;
        DWORD got = 0;
        const BOOL read = ReadFile(input, &character, 1, &got, nullptr);
        if (interrupted && interrupted())
            return std::nullopt;
        if (!read || got == 0)
            return line.empty() ? std::nullopt : std::optional<std::string>(line);
        if (character == '\n')
            return line;
        if (character != '\r')
            line += character;
    }
}
