#include "platform/kept_additions_folder.h"

LONG PrepareKeptAdditionsFolder(std::string &folder)
{
    char localData[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("LOCALAPPDATA", localData, sizeof localData);
    if (length == 0 || length >= sizeof localData)
        return ERROR_CANTOPEN;
    folder = std::string(localData, length) + "\\Korvane";
    // The user's local application data is the user's alone; a folder made in it inherits that.
    if (!CreateDirectoryA(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return ERROR_CANTOPEN;
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ERROR_CANTOPEN;
    folder += '\\';
    return ERROR_SUCCESS;
}
