#include "tests/support/registry_sandbox.h"

#include <atomic>

namespace {

constexpr char kSandboxesKey[] = "Software\\KorvaneTests";

struct StandIn {
    HKEY root;
    const char *name;
};
constexpr StandIn kStandIns[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
};

std::string UniqueKeyPath()
{
    static std::atomic<unsigned> s_nSandboxes{0};
    return std::string(kSandboxesKey) + "\\" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(++s_nSandboxes);
}

} // namespace

RegistrySandbox::RegistrySandbox() : m_keyPath(UniqueKeyPath())
{
    for (const StandIn &standIn : kStandIns) {
        const std::string path = m_keyPath + "\\" + standIn.name;
        HKEY key = nullptr;
        LONG result = RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                      nullptr);
        if (result == ERROR_SUCCESS) {
            result = RegOverridePredefKey(standIn.root, key);
            RegCloseKey(key);
        }
        if (result != ERROR_SUCCESS)
            m_problem = "cannot stand in for " + std::string(standIn.name) + ": " + std::to_string(result);
    }
}

RegistrySandbox::~RegistrySandbox()
{
    for (const StandIn &standIn : kStandIns)
        RegOverridePredefKey(standIn.root, nullptr);
    // The wide call: a sandbox may hold names that the narrow calls cannot address.
    const std::wstring path(m_keyPath.begin(), m_keyPath.end());
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, kSandboxesKey);
}

std::string RegistrySandbox::AddUndeletableSubkey(HKEY parent)
{
    // A CJK character has no form in a Western ANSI code page: the narrow calls see it as
    // "?", and no key of that name exists to open or delete.
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(parent, L"\u4E2D", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    return "?";
}
