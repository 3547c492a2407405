// Runs a test in a module state whose resources are the test program's, as the library's
// methods run in the library's own state: on Windows the string table is then loaded from
// the resources linked into the test program.
#pragma once

#include "platform/classlib/module_state.h"

// The instance handle of the module that holds the test program's resources; null on
// Linux, where the string table is compiled in.
void *TestProgramResourceHandle();

class ScopedTestModuleState {
public:
    ScopedTestModuleState() : m_switch(&m_state) { m_state.m_hCurrentResourceHandle = TestProgramResourceHandle(); }

private:
    AFX_MODULE_STATE m_state;
    AFX_MAINTAIN_STATE m_switch;
};
