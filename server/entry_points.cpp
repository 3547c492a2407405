// The library's four exported entry points: the class factory, whether the library may
// be unloaded, and its self-registration. Each runs in the library's own module state.
#include <string>

#include "platform/classlib/guid_text.h"
#include "platform/classlib/ole_object_factory.h"
#include "server/korvane_module.h"
#include "server/registration.h"

STDAPI DllGetClassObject(REFCLSID classId, REFIID iid, LPVOID *object)
{
    AFX_MAINTAIN_STATE state(KorvaneModuleState());
    return AfxDllGetClassObject(classId, iid, object);
}

STDAPI DllCanUnloadNow()
{
    AFX_MAINTAIN_STATE state(KorvaneModuleState());
    return AfxDllCanUnloadNow();
}

STDAPI DllRegisterServer()
{
    AFX_MAINTAIN_STATE state(KorvaneModuleState());
    return RegisterKorvaneServer();
}

STDAPI DllUnregisterServer()
{
    AFX_MAINTAIN_STATE state(KorvaneModuleState());
    return UnregisterKorvaneServer();
}
