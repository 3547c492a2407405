#include "server/registration.h"

#include <string>

#include "platform/classlib/guid_text.h"
#include "platform/classlib/ole_object_factory.h"
#include "platform/registry_key.h"
#include "store/registry_access.h"
#include "store/shared_state_lock.h"

namespace {

std::string ClassKeyPath() { return "CLSID\\" + FormatGuid(CLSID_Korvane); }

bool KeyExists(HKEY parent, const std::string &path)
{
    RegistryKey key;
    return RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

} // namespace

HRESULT RegisterKorvaneServer()
{
    // While the current root is HKEY_CLASSES_ROOT, no other thread may resolve its paths
    // there: the shared lock guards the root, and is held for the whole registration.
    SharedStateLock shared;
    bool written = COleObjectFactory::UpdateRegistryAll(TRUE);
    const HKEY previousRoot = SetRegistryRoot(HKEY_CLASSES_ROOT);
    written = WriteRegistryString((ClassKeyPath() + "\\InprocServer32").c_str(), "ThreadingModel", "Both") && written;
    SetRegistryRoot(previousRoot);
    return written ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterKorvaneServer()
{
    SharedStateLock shared;
    COleObjectFactory::UpdateRegistryAll(FALSE);
    HRESULT answer = S_OK;
    for (const std::string &tree : {std::string(KORVANE_PROGID), ClassKeyPath()}) {
        const HRESULT deleted = DeleteRegistryTree(HKEY_CLASSES_ROOT, tree.c_str());
        if (FAILED(deleted))
            answer = deleted;
        else if (KeyExists(HKEY_CLASSES_ROOT, tree))
            answer = SELFREG_E_CLASS;
    }
    return answer;
}
