#include "platform/module_path.h"

#include <dlfcn.h>

#include <cstdlib>
#include <memory>

void *GetCurrentModuleHandle() { return nullptr; }

bool GetCurrentModulePath(std::string &path)
{
    Dl_info info{};
    // The address of this very function lies in the object it was linked into.
    if (!dladdr(reinterpret_cast<void *>(&GetCurrentModulePath), &info) || !info.dli_fname)
        return false;
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(info.dli_fname, nullptr), &std::free);
    path = resolved ? resolved.get() : info.dli_fname;
    return true;
}
