#include "tests/support/inherited_registry_sandbox.h"

#include <iterator>
#include <string>

#include "platform/registry_key.h"
#include "tests/support/registry_sandbox_roots_win32.h"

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
    RegistryKey keys[std::size(kSandboxStandIns)];
    for (size_t i = 0; i < std::size(kSandboxStandIns); ++i) {
        const std::string path = std::string(keyPath) + "\\" + kSandboxStandIns[i].name;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, keys[i].Receive()) != ERROR_SUCCESS)
            return false;
    }
    for (size_t i = 0; i < std::size(kSandboxStandIns); ++i)
        if (RegOverridePredefKey(kSandboxStandIns[i].root, keys[i].Get()) != ERROR_SUCCESS)
            return false;
    return true;
}
