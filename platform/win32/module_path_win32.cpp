#include "platform/module_path.h"

#include "platform/platform.h"

void *GetCurrentModuleHandle()
{
    HMODULE module = nullptr;
    // The address of this very function lies in the module it was linked into.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&GetCurrentModuleHandle), &module);
    return module;
}

bool GetCurrentModulePath(std::string &path)
{
    HMODULE module = static_cast<HMODULE>(GetCurrentModuleHandle());
    if (!module)
        return false;
    // Paths may be longer than MAX_PATH; grow until the name fits.
    for (DWORD size = MAX_PATH;; size *= 2) {
        path.resize(size);
        const DWORD length = GetModuleFileNameA(module, path.data(), size);
        if (length == 0)
            return false;
        if (length < size) {
            path.resize(length);
            return true;
        }
        if (size >= 32768)
            return false;
    }
}
