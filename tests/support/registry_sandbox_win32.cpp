#include "tests/support/registry_sandbox.h"

#include <atomic>
#include <iterator>

#include "registry_key.h"

namespace {

constexpr char kSandboxesKey[] = "Software\\KorvaneTests";

struct StandIn {
    HKEY root;
    const char *name;
};
const StandIn kStandIns[] = {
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
    // All stand-ins are made before any root is replaced: once HKEY_CURRENT_USER is, a path
    // under it leads into its stand-in.
    RegistryKey keys[std::size(kStandIns)];
    for (size_t i = 0; i < std::size(kStandIns) && m_problem.empty(); ++i) {
        const std::string path = m_keyPath + "\\" + kStandIns[i].name;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, keys[i].Receive(),
                            nullptr) != ERROR_SUCCESS)
            m_problem = "cannot make " + path;
    }
    for (size_t i = 0; i < std::size(kStandIns) && m_problem.empty(); ++i) {
        if (RegOverridePredefKey(kStandIns[i].root, keys[i]) != ERROR_SUCCESS)
            m_problem = "cannot stand in for " + std::string(kStandIns[i].name);
    }
}

RegistrySandbox::~RegistrySandbox()
{
    for (const StandIn &standIn : kStandIns)
        RegOverridePredefKey(standIn.root, nullptr);
    // The wide call: a sandbox may hold names that the narrow calls cannot address.
    const std::wstring path(m_keyPath.begin(), m_keyPath.end());
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    // The key above all sandboxes stays, empty: another test program may be making its
    // sandbox below it at this moment, a key at a time, and would fail if it went between
    // two of those steps. It goes with the run's Wine prefix.
}

std::string RegistrySandbox::AddUndeletableSubkey(HKEY parent)
{
    // A CJK character has no form in a Western ANSI code page: the narrow calls see it as
    // "?", and no key of that name exists to open or delete.
    RegistryKey key;
    EXPECT_EQ(RegCreateKeyExW(parent, L"\u4E2D", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr),
              ERROR_SUCCESS);
    return "?";
}

void RegistrySandbox::AddKeyRefusingNewSubkeys(HKEY root, const std::string &path)
{
    RegistryKey key;
    EXPECT_EQ(RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                              key.Receive(), nullptr),
              ERROR_SUCCESS);
}
