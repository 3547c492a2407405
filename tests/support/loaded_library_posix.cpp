/*
 * Wraps the dynamic loader's handle, which stays null after a failed load and then makes each
 * lookup answer empty or null.
 */
#include "tests/support/loaded_library.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <memory>

LoadedLibrary::LoadedLibrary(const std::string &path) : m_handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}

LoadedLibrary::~LoadedLibrary()
{
    if (m_handle)
        dlclose(m_handle);
}

void *LoadedLibrary::Entry(const char *name) const { return m_handle ? dlsym(m_handle, name) : nullptr; }

std::string LoadedLibrary::ModulePath() const
{
    link_map *map = nullptr;
    if (!m_handle || dlinfo(m_handle, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return {};
    // realpath allocates its result with malloc, hence the free deleter; when it fails, the
    // loader's own name is given.
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(map->l_name, nullptr), &std::free);
    return resolved ? resolved.get() : map->l_name;
}
