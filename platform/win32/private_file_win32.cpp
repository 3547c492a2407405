#include "platform/private_file.h"

#include <algorithm>
#include <random>

namespace {

// Closes a handle at the end of its scope.
struct Handle {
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

LONG WriteError(DWORD error) { return error == ERROR_DISK_FULL ? ERROR_DISK_FULL : ERROR_CANTWRITE; }

} // namespace

std::vector<std::string> ListFilesNamed(const std::string &folder, std::string_view prefix)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    const HANDLE listing = FindFirstFileA((folder + "\\" + std::string(prefix) + "*").c_str(), &found);
    if (listing == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string_view name = found.cFileName;
        if (name.substr(0, prefix.size()) == prefix)
            names.emplace_back(name);
    } while (FindNextFileA(listing, &found));
    FindClose(listing);
    return names;
}

LONG ReadPrivateFile(const std::string &path, size_t limit, std::string &bytes, PrivateFileIdentity &identity)
{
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
    identity = {information.dwVolumeSerialNumber,
                (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
    if (size > limit)
        return ERROR_NOT_ENOUGH_MEMORY;
    bytes.resize(static_cast<size_t>(size));
    size_t filled = 0;
    while (filled < bytes.size()) {
        DWORD got = 0;
        const DWORD asked = static_cast<DWORD>(std::min<size_t>(bytes.size() - filled, 1U << 30));
        if (!ReadFile(file.handle, bytes.data() + filled, asked, &got, nullptr)) {
            bytes.clear();
            return ERROR_CANTREAD;
        }
        if (got == 0)
            break;
        filled += got;
    }
    bytes.resize(filled);
    return ERROR_SUCCESS;
}

LONG ReplacePrivateFile(const std::string &path, std::string_view bytes)
{
    const size_t slash = path.rfind('\\');
    std::random_device random;
    const std::string temporary = path.substr(0, slash + 1) + ".new-" + std::to_string(random()) + "-" +
                                  std::to_string(GetCurrentProcessId()) + "." + path.substr(slash + 1);
    LONG status = ERROR_SUCCESS;
    {
        const Handle file{
            CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)};
        if (file.handle == INVALID_HANDLE_VALUE)
            return GetLastError() == ERROR_ACCESS_DENIED ? ERROR_ACCESS_DENIED : WriteError(GetLastError());
        while (status == ERROR_SUCCESS && !bytes.empty()) {
            DWORD written = 0;
            const DWORD asked = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1U << 30));
            if (!WriteFile(file.handle, bytes.data(), asked, &written, nullptr) || written == 0)
                status = WriteError(GetLastError());
            bytes.remove_prefix(written);
        }
        if (status == ERROR_SUCCESS && !FlushFileBuffers(file.handle))
            status = WriteError(GetLastError());
    }
    if (status == ERROR_SUCCESS &&
        !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        status = ERROR_CANTWRITE;
    if (status != ERROR_SUCCESS)
        DeleteFileA(temporary.c_str());
    return status;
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
    const LONG read = ReadPrivateFile(path, 0, bytes, now);
    missing = read == ERROR_FILE_NOT_FOUND;
    return (read == ERROR_SUCCESS || read == ERROR_NOT_ENOUGH_MEMORY) && now == identity;
}

} // namespace

bool RemovePrivateFile(const std::string &path, const PrivateFileIdentity &identity)
{
    bool missing = false;
    if (!StillIs(path, identity, missing))
        return missing;
    return DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool RenamePrivateFile(const std::string &path, const PrivateFileIdentity &identity, const std::string &newPath)
{
    bool missing = false;
    return StillIs(path, identity, missing) && MoveFileExA(path.c_str(), newPath.c_str(), MOVEFILE_WRITE_THROUGH);
}
