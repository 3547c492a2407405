// A registry of its own for each test: the three predefined roots start empty, and what
// the test writes is gone when it ends.
//
// Linux: a new registry database in a temporary directory, where XDG_CONFIG_HOME points
// while the sandbox lives; child processes inherit it. Windows: keys under
// HKEY_CURRENT_USER\Software\KorvaneTests stand in for the roots (RegOverridePredefKey),
// in this process and in the programs it starts that enter the sandbox
// (inherited_registry_sandbox.h), and LOCALAPPDATA, where the additions a save could not
// write are kept, names a temporary directory, which child processes inherit.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/platform.h"
#include "store/registry_access.h"

class RegistrySandbox {
public:
    RegistrySandbox();
    ~RegistrySandbox();
    RegistrySandbox(const RegistrySandbox &) = delete;
    RegistrySandbox &operator=(const RegistrySandbox &) = delete;

    // Empty when the sandbox is in place; otherwise what went wrong.
    const std::string &Problem() const { return m_problem; }

    // Creates under `parent` a sub-key that the narrow registry calls cannot delete, and
    // gives its name as they enumerate it. Windows: a name outside the ANSI code page, which
    // they cannot address. Linux: a key that the database refuses to delete.
    std::string AddUndeletableSubkey(HKEY parent);

    // Creates the key `path` below `root` (a path whose last name occurs nowhere else in
    // the sandbox), below which no new sub-key can be created; for more than one key too. Windows: a volatile key,
    // whose children must be volatile too, so a lasting one is refused. Linux: a key below
    // which the database refuses new keys.
    void AddKeyRefusingNewSubkeys(HKEY root, const std::string &path);

private:
    std::string m_problem;
    // The temporary directory (Linux: of XDG_CONFIG_HOME; Windows: of LOCALAPPDATA) and the
    // value it replaces.
    std::string m_directory;
    std::optional<std::string> m_previousConfigHome;
    // Windows: the key holding the stand-ins for the roots, below HKEY_CURRENT_USER.
    std::string m_keyPath;
};

// A test fixture whose tests each run in a registry sandbox.
class RegistrySandboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_sandbox.emplace();
        ASSERT_EQ(m_sandbox->Problem(), "");
    }
    void TearDown() override { m_sandbox.reset(); }
    RegistrySandbox &Sandbox() { return *m_sandbox; }

private:
    std::optional<RegistrySandbox> m_sandbox;
};

// A sandboxed test of the registry access layer, whose paths resolve under
// HKEY_CURRENT_USER while it runs; the root the test found is put back at its end.
class CurrentUserRegistryTest : public RegistrySandboxTest {
protected:
    void SetUp() override
    {
        RegistrySandboxTest::SetUp();
        m_previousRoot = SetRegistryRoot(HKEY_CURRENT_USER);
    }
    void TearDown() override
    {
        SetRegistryRoot(m_previousRoot);
        RegistrySandboxTest::TearDown();
    }

private:
    HKEY m_previousRoot = nullptr;
};
