// The module-wide objects, in one translation unit so that their order is fixed: they are
// constructed in the order they are defined here when the library is loaded, and
// destroyed in the reverse order when it is unloaded: the class factory first, then the
// location store, the application object and the module state.
#include "server/korvane_module.h"

#include "platform/classlib/ole_object_factory.h"
#include "locator/korvane_object.h"
#include "platform/module_path.h"
#include "server/korvane_app.h"
#include "store/location_store.h"

namespace {

// Makes the library's module state current on the loading thread while the module's
// objects are constructed, so that the application object and the factory become this
// module's; and again while they are destroyed. ModuleStartup undoes each switch.
class ModuleStateBracket {
public:
    explicit ModuleStateBracket(AFX_MODULE_STATE *state) : m_previous(AfxSetModuleState(state)) {}
    ~ModuleStateBracket() { AfxSetModuleState(m_previous); }
    ModuleStateBracket(const ModuleStateBracket &) = delete;
    ModuleStateBracket &operator=(const ModuleStateBracket &) = delete;

    // Gives the thread its state from before the bracket back.
    void Leave() { AfxSetModuleState(m_previous); }
    // Makes `state` current again, remembering the thread's state to restore at the end.
    void Reenter(AFX_MODULE_STATE *state) { m_previous = AfxSetModuleState(state); }

private:
    AFX_MODULE_STATE *m_previous;
};

AFX_MODULE_STATE g_moduleState;
ModuleStateBracket g_moduleStateBracket(&g_moduleState);
cKorvaneApp g_korvaneApp;

} // namespace

LocationStore g_locationStore;

namespace {

COleObjectFactory g_korvaneFactory(CLSID_Korvane, &cKorvane::classcKorvane, FALSE, KORVANE_PROGID);

// The module's start-up, once its objects exist: the module is initialised for its own
// instance handle (from here on its resources are found in it), the application object
// makes the factory available, and the loading thread gets its own state back. Its end is
// the module's termination, before any module object is destroyed.
class ModuleStartup {
public:
    ModuleStartup()
    {
        g_moduleState.m_hCurrentInstanceHandle = GetCurrentModuleHandle();
        g_moduleState.m_hCurrentResourceHandle = g_moduleState.m_hCurrentInstanceHandle;
        AfxGetApp()->InitInstance();
        g_moduleStateBracket.Leave();
    }
    ModuleStartup(const ModuleStartup &) = delete;
    ModuleStartup &operator=(const ModuleStartup &) = delete;
    ~ModuleStartup()
    {
        g_moduleStateBracket.Reenter(&g_moduleState);
        AfxGetApp()->ExitInstance();
    }
};

ModuleStartup g_moduleStartup;

} // namespace

AFX_MODULE_STATE *KorvaneModuleState() { return &g_moduleState; }
