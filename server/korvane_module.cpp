// The module-wide objects, in one translation unit so that their order is fixed: they are
// constructed in the order they are defined here when the library is loaded, and
// destroyed in the reverse order when it is unloaded.
#include "server/korvane_module.h"

#include "store/location_store.h"

namespace {

AFX_MODULE_STATE g_moduleState;

} // namespace

LocationStore g_locationStore;

AFX_MODULE_STATE *KorvaneModuleState() { return &g_moduleState; }
