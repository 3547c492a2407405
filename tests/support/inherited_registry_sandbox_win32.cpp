#include "support/inherited_registry_sandbox.h"

#include <iterator>
#include <string>

#include "support/registry_sandbox_roots_win32.h"

bool EnterInheritedRegistrySandbox()
{
    char keyPath[1024];
    const DWORD length = GetEnvironmentVariableA(kInheritedSandboxVariable, keyPath, sizeof keyPath);
    if (length == 0)
        return true;
    if (length >= sizeof keyPath)
        return false;
    // Every stand-in is opened before any root is replaced: once HKEY_CURRENT_USER is, the
    // path would lead into its own stand-in.
    HKEY keys[std::size(kSandboxStandIns)] = {};
    bool entered = true;
    for (size_t i = 0; i < std::size(kSandboxStandIns); ++i)
        entered = entered && RegOpenKeyExA(HKEY_CURRENT_USER,
                                           (std::string(keyPath) + "\\" + kSandboxStandIns[i].name).c_str(), 0,
                                           KEY_ALL_ACCESS, &keys[i]) == ERROR_SUCCESS;
    for (size_t i = 0; i < std::size(kSandboxStandIns) && entered; ++i)
        entered = RegOverridePredefKey(kSandboxStandIns[i].root, keys[i]) == ERROR_SUCCESS;
    for (const HKEY key : keys)
        if (key)
            RegCloseKey(key);
    return entered;
}
