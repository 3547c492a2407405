// The per-user registry that the tool, run as a child process, and the test both see:
// with no remembered locations when the test starts, and left so when it ends.
//
// Linux: a registry sandbox, whose XDG_CONFIG_HOME the child inherits. Windows: the
// emulator's prefix is the test run's own, and what its current user remembers of korvane
// (locations and moves) is cleared (the test program's cases hold a lock on it, so that
// they take turns), and the tool's runs are told to load the common dialog's stand-in.
#pragma once

#include <optional>
#include <string>

#include "tests/support/registry_sandbox.h"

class ChildRegistry {
public:
    ChildRegistry();
    ~ChildRegistry();
    ChildRegistry(const ChildRegistry &) = delete;
    ChildRegistry &operator=(const ChildRegistry &) = delete;

    // Empty when the registry is ready; otherwise what went wrong.
    const std::string &Problem() const { return m_problem; }

    // Creates the current user's key `path` (of the tool's, below
    // Software\Brevant\Shared Tools\Korvane, whose last name occurs nowhere else) so that
    // no key can be created below it: a store that the tool's runs cannot write where they
    // make a category's key. Empty when it is made; otherwise what went wrong. Windows: a
    // volatile key, whose children must be volatile too. Linux: as the sandbox makes one.
    std::string RefuseNewSubkeys(const std::string &path);

private:
    std::string m_problem;
    std::optional<RegistrySandbox> m_sandbox;
};
