// The module's own objects, shared by its entry points and its tests.
#pragma once

#include "classlib/module_state.h"
#include "classlib/ole_object_factory.h"

// The library's own module state: current on every way into the library.
AFX_MODULE_STATE *KorvaneModuleState();

// The one class factory, of CLSID_Korvane.
COleObjectFactory &KorvaneFactory();
