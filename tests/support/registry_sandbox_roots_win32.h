// How a Windows registry sandbox is laid out, for the sandbox and for the children that enter
// it: below HKEY_CURRENT_USER\<sandbox key>, one key per predefined root stands in for it.
#pragma once

#include <windows.h>

struct SandboxStandIn {
    HKEY root;
    const char *name;
};
inline const SandboxStandIn kSandboxStandIns[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
};

// The environment variable naming the sandbox key while a sandbox lives.
inline constexpr char kInheritedSandboxVariable[] = "KORVANE_TEST_REGISTRY_SANDBOX";
