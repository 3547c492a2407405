// The module's own objects, shared by its entry points and its tests.
#pragma once

#include "platform/classlib/module_state.h"

// The library's own module state: current on every way into the library.
AFX_MODULE_STATE *KorvaneModuleState();
