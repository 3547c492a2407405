/*
 * Supplies the null resource handle that ScopedTestModuleState stores on Linux.
 */
#include "tests/support/test_module_state.h"

void *TestProgramResourceHandle() { return nullptr; }
