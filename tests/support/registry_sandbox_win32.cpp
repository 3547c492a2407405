#include "tests/support/registry_sandbox.h"

#include <atomic>
#include <filesystem>
#include <iterator>

#include "platform/registry_key.h"
#include "tests/support/registry_sandbox_roots_win32.h"

namespace {

constexpr char kSandboxesKey[] = "Software\\KorvaneTests";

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
    RegistryKey keys[std::size(kSandboxStandIns)];
    for (size_t i = 0; i < std::size(kSandboxStandIns) && m_problem.empty(); ++i) {
        const std::string path = m_keyPath + "\\" + kSandboxStandIns[i].name;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, keys[i].Receive(),
                            nullptr) != ERROR_SUCCESS)
            m_problem = "cannot make " + path;
    }
    for (size_t i = 0; i < std::size(kSandboxStandIns) && m_problem.empty(); ++i) {
        if (RegOverridePredefKey(kSandboxStandIns[i].root, keys[i].Get()) != ERROR_SUCCESS)
            m_problem = "cannot stand in for " + std::string(kSandboxStandIns[i].name);
    }
    // Programs that the test starts find the sandbox here (inherited_registry_sandbox.h).
    if (m_problem.empty())
        SetEnvironmentVariableA(kInheritedSandboxVariable, m_keyPath.c_str());
    // The additions kept for later go to a folder of the sandbox's own, as the registry does.
    char temporary[MAX_PATH];
    const DWORD length = GetTempPathA(sizeof temporary, temporary);
    const std::string directory =
        std::string(temporary, length) + "korvane-sandbox-" + m_keyPath.substr(m_keyPath.rfind('\\') + 1);
    if (m_problem.empty() &&
        (length == 0 || length >= sizeof temporary || !CreateDirectoryA(directory.c_str(), nullptr)))
        m_problem = "cannot make " + directory;
    if (m_problem.empty()) {
        m_directory = directory;
        char previous[MAX_PATH];
        const DWORD previousLength = GetEnvironmentVariableA("LOCALAPPDATA", previous, sizeof previous);
        if (previousLength > 0 && previousLength < sizeof previous)
            m_previousConfigHome = std::string(previous, previousLength);
        SetEnvironmentVariableA("LOCALAPPDATA", m_directory.c_str());
    }
}

RegistrySandbox::~RegistrySandbox()
{
    SetEnvironmentVariableA(kInheritedSandboxVariable, nullptr);
    if (!m_directory.empty()) {
        SetEnvironmentVariableA("LOCALAPPDATA", m_previousConfigHome ? m_previousConfigHome->c_str() : nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_directory, ignored);
    }
    for (const SandboxStandIn &standIn : kSandboxStandIns)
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
