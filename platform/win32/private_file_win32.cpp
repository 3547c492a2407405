/*
 * Lists, reads, replaces, renames and removes private files through Win32 calls. A replacement is
 * written to a new file in the target's folder and renamed over the target through the handle that
 * wrote it. That handle shares the file with nobody, which is what lets the clean-up of abandoned
 * files delete by name and leave those still being written. Reading also reports the file's
 * identity, and removal or renaming by identity reads it again first and goes on only when it
 * matches.
 */
#include "platform/private_file.h"

#include <algorithm>
#include <random>
#include <vector>

#include "platform/text_conversion.h"

namespace {

// Closes a handle at the end of its scope.
struct Handle {
    // Owned by this object. CreateFileA answers failure with INVALID_HANDLE_VALUE, not null, so
    // that is the value the destructor tests.
    HANDLE handle;
    explicit Handle(HANDLE opened) : handle(opened) {}
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};

// What begins the name of a new file beside the one it replaces.
constexpr std::string_view kNewFilePrefix = ".new-";

// Keeps a full disk apart for the caller; other causes become ERROR_CANTWRITE.
LONG WriteError(DWORD error) { return error == ERROR_DISK_FULL ? ERROR_DISK_FULL : ERROR_CANTWRITE; }

} // namespace

std::vector<std::string> ListFilesNamed(const std::string &folder, std::string_view prefix)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    // A folder given with its separator (a drive's root, or as a setting spells it) takes
    // no second one.
    const bool separated = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
    const std::string pattern = folder + (separated ? "" : "\\") + std::string(prefix) + "*";
    const HANDLE listing = FindFirstFileA(pattern.c_str(), &found);
    if (listing == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string_view name = found.cFileName;
        // The system's matching ignores case and may also match a file's short name, so the prefix
        // is compared again, exactly.
        if (name.substr(0, prefix.size()) == prefix)
            names.emplace_back(name);
    } while (FindNextFileA(listing, &found));
    FindClose(listing);
    return names;
}

LONG ReadPrivateFile(const std::string &path, size_t limit, std::string &bytes, PrivateFileIdentity &identity)
{
    // Cleared before anything can fail, so a failed read never leaves the caller's earlier bytes
    // behind.
    bytes.clear();
    // A reparse point (a link) is opened as itself, and then refused.
    const Handle file{CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ERROR_FILE_NOT_FOUND : ERROR_CANTREAD;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file.handle, &information))
        return ERROR_CANTREAD;
    if (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
        return ERROR_BADDB;
    const unsigned long long size =
        (static_cast<unsigned long long>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    // Set before the size is compared with `limit`: StillIs passes a limit of 0 and needs the
    // identity although the file is refused as too long.
    identity = {information.dwVolumeSerialNumber,
                (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
    if (size > limit)
        return ERROR_NOT_ENOUGH_MEMORY;
    bytes.resize(static_cast<size_t>(size));
    size_t filled = 0;
    while (filled < bytes.size()) {
        DWORD got = 0;
        // ReadFile counts in a DWORD, so a large file is read in pieces of at most 1 GiB.
        const DWORD asked = static_cast<DWORD>(std::min<size_t>(bytes.size() - filled, 1U << 30));
        if (!ReadFile(file.handle, bytes.data() + filled, asked, &got, nullptr)) {
            bytes.clear();
            return ERROR_CANTREAD;
        }
        // The file became shorter after its size was taken; the resize below drops the part that
        // was not filled.
        if (got == 0)
            break;
        filled += got;
    }
    bytes.resize(filled);
    return ERROR_SUCCESS;
}

LONG ReplacePrivateFile(const std::string &path, std::string_view bytes)
{
    // Without a backslash `slash` is npos and `slash + 1` wraps to 0, so the whole path is the
    // name and the new file has no folder part. With one, `C:\Data\a.txt` gives a name such as
    // `C:\Data\.new-123-45.a.txt`; being in the same folder, the rename stays on one volume.
    const size_t slash = path.rfind('\\');
    std::random_device random;
    const std::string temporary = path.substr(0, slash + 1) + std::string(kNewFilePrefix) + std::to_string(random()) +
                                  "-" + std::to_string(GetCurrentProcessId()) + "." + path.substr(slash + 1);
    // The rename below takes a wide name. A path that does not convert exactly is refused here,
    // before a file is made, as it could name another file.
    WideString widePath;
    if (!ConvertNarrowToWide(path, widePath))
        return ERROR_CANTWRITE;
    LONG status = ERROR_SUCCESS;
    {
        // Open, and shared with nobody, from the moment it is made until it is in place:
        // a later load cannot remove it meanwhile (RemoveAbandonedNewFiles), and the
        // process's end, however it comes, closes it. So it is renamed through this handle.
        const Handle file{CreateFileA(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr)};
        if (file.handle == INVALID_HANDLE_VALUE)
            return GetLastError() == ERROR_ACCESS_DENIED ? ERROR_ACCESS_DENIED : WriteError(GetLastError());
        // Empty `bytes` skip the loop, and the empty file is still flushed and renamed into place.
        while (status == ERROR_SUCCESS && !bytes.empty()) {
            DWORD written = 0;
            const DWORD asked = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1U << 30));
            // Taking nothing counts as failure, or the loop would repeat without end.
            if (!WriteFile(file.handle, bytes.data(), asked, &written, nullptr) || written == 0)
                status = WriteError(GetLastError());
            bytes.remove_prefix(written);
        }
        // Flushed before the rename, so that the final name does not come to stand for contents
        // that have not reached the disk.
        if (status == ERROR_SUCCESS && !FlushFileBuffers(file.handle))
            status = WriteError(GetLastError());
        if (status == ERROR_SUCCESS) {
            const size_t nameBytes = widePath.size() * sizeof(WCHAR);
            // The structure ends in an array of one character and the name runs on past it, hence
            // the extra bytes. `nameBytes` counts no terminator.
            std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
            auto *rename = reinterpret_cast<FILE_RENAME_INFO *>(buffer.data());
            rename->ReplaceIfExists = TRUE;
            rename->RootDirectory = nullptr;
            rename->FileNameLength = static_cast<DWORD>(nameBytes);
            std::copy(widePath.begin(), widePath.end(), rename->FileName);
            if (!SetFileInformationByHandle(file.handle, FileRenameInfo, rename, static_cast<DWORD>(buffer.size())))
                status = ERROR_CANTWRITE;
        }
        if (status != ERROR_SUCCESS) {
            // Removed as it is closed: nothing else can open it meanwhile.
            FILE_DISPOSITION_INFO dispose{TRUE};
            SetFileInformationByHandle(file.handle, FileDispositionInfo, &dispose, sizeof dispose);
        }
    }
    return status;
}

void RemoveAbandonedNewFiles(const std::string &folder)
{
    for (const std::string &name : ListFilesNamed(folder, kNewFilePrefix)) {
        // The name is appended directly, so `folder` must end in its separator, as
        // PrepareKeptAdditionsFolder gives it.
        const std::string path = folder + name;
        WIN32_FILE_ATTRIBUTE_DATA attributes{};
        if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &attributes) ||
            (attributes.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            continue;
        if (attributes.nFileSizeHigh == 0 && attributes.nFileSizeLow == 0) {
            FILETIME now{};
            GetSystemTimeAsFileTime(&now);
            const auto ticks = [](const FILETIME &time) {
                return static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                                              time.dwLowDateTime);
            };
            constexpr long long kTicksPerSecond = 10000000;
            // File times count 100-nanosecond ticks, so the hour is 3600 * 10000000 = 36000000000
            // of them. A write time ahead of the clock gives a negative age, and the file is kept.
            if (ticks(now) - ticks(attributes.ftLastWriteTime) < kAbandonedEmptyFileAgeSeconds * kTicksPerSecond)
                continue;
        }
        // Refused while its writer holds it open, shared with nobody.
        DeleteFileA(path.c_str());
    }
}

bool RemoveOwnPrivateFile(const std::string &path)
{
    return DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

namespace {

// Whether `path` is the file `identity` names; `missing` tells whether there is none.
bool StillIs(const std::string &path, const PrivateFileIdentity &identity, bool &missing)
{
    std::string bytes;
    PrivateFileIdentity now;
    // With a limit of 0 no contents are read: an empty file answers ERROR_SUCCESS, a longer one
    // ERROR_NOT_ENOUGH_MEMORY, and both have filled in `now`.
    const LONG read = ReadPrivateFile(path, 0, bytes, now);
    missing = read == ERROR_FILE_NOT_FOUND;
    return (read == ERROR_SUCCESS || read == ERROR_NOT_ENOUGH_MEMORY) && now == identity;
}

} // namespace

bool RemovePrivateFile(const std::string &path, const PrivateFileIdentity &identity)
{
    bool missing = false;
    // A missing file counts as removed; another file under the name, or one that cannot be read,
    // is left and gives false.
    if (!StillIs(path, identity, missing))
        return missing;
    return DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool RenamePrivateFile(const std::string &path, const PrivateFileIdentity &identity, const std::string &newPath)
{
    bool missing = false;
    // Without MOVEFILE_REPLACE_EXISTING the move fails when `newPath` already exists, so no other
    // file is overwritten.
    return StillIs(path, identity, missing) && MoveFileExA(path.c_str(), newPath.c_str(), MOVEFILE_WRITE_THROUGH);
}
