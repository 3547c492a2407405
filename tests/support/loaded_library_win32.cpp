/*
 * Holds the module handle from LoadLibraryA and gives it back on destruction.
 */
#include "tests/support/loaded_library.h"

LoadedLibrary::LoadedLibrary(const std::string &path) : m_handle(LoadLibraryA(path.c_str())) {}

LoadedLibrary::~LoadedLibrary()
{
    if (m_handle)
        FreeLibrary(static_cast<HMODULE>(m_handle));
}

void *LoadedLibrary::Entry(const char *name) const
{
    return m_handle ? reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(m_handle), name)) : nullptr;
}

std::string LoadedLibrary::ModulePath() const
{
    char path[32768];
    // Without a module the length is 0, so the unfilled buffer is never read and the result is an
    // empty string.
    const DWORD length = m_handle ? GetModuleFileNameA(static_cast<HMODULE>(m_handle), path, sizeof path) : 0;
    return std::string(path, length);
}
