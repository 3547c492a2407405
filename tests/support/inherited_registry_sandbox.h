// For a program that a sandboxed test starts (registry_sandbox.h): the test's registry
// sandbox, entered before the program touches the registry, so that the child and the test
// read and write the same registry.
//
// Linux: nothing to do; the child inherits the sandbox's XDG_CONFIG_HOME. Windows: the
// sandbox names its key in the environment (kInheritedSandboxVariable), and the child stands
// the same keys in for the predefined roots. Without a sandbox named, the child keeps the
// real registry.
#pragma once

// False when a sandbox is named but cannot be entered.
bool EnterInheritedRegistrySandbox();
