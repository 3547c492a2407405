#include "tools/host/walked_folder.h"

#include <windows.h>

#include "platform/text_conversion.h"

// A folder is read by its whole path: a share resolves one in a single request.
struct WalkedFolder::System {
    std::string path;
};

WalkedFolder::WalkedFolder(std::unique_ptr<System> system) : m_system(std::move(system)) {}

WalkedFolder::~WalkedFolder() = default;

std::unique_ptr<WalkedFolder> WalkedFolder::OpenTop(const std::string &path)
{
    return std::unique_ptr<WalkedFolder>(new WalkedFolder(std::make_unique<System>(System{path})));
}

std::unique_ptr<WalkedFolder> WalkedFolder::OpenInner(const WalkedFolder *, const std::string &,
                                                      const std::string &path)
{
    return OpenTop(path);
}

FolderEntries WalkedFolder::Read()
{
    FolderEntries entries;
    WideString pattern;
    if (!ConvertNarrowToWide(m_system->path + "*", pattern))
        return entries;
    // One query per folder: the short form of each entry (no 8.3 name), in the largest
    // pieces that a share gives.
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE)
        return entries;
    do {
        const WideStringView wideName(found.cFileName);
        std::string name;
        if (!ConvertWideToNarrow(wideName, name) || name == "." || name == "..")
            continue;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            entries.files.push_back(std::move(name));
        else if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) // a junction is not entered
            entries.folders.push_back(std::move(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}
