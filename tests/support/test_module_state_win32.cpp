#include "tests/support/test_module_state.h"

// The test program links the library's resources into its own image.
void *TestProgramResourceHandle() { return GetModuleHandleA(nullptr); }
