#include "support/loaded_library.h"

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
