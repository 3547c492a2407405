/*
 * Ties the life of locator objects to the process-wide location store and serves them through COM.
 * The runtime class creates an object, the interface map leads queries to its embedded
 * ILocateMedia part, and that part's methods forward to the private operations through Call. The
 * object count and the store are shared by all objects, so they are touched under SharedStateLock,
 * taken after the object's own lock.
 */
#include "locator/korvane_object.h"

#include <new>

#include "store/location_persistence.h"
#include "store/location_store.h"
#include "store/shared_state_lock.h"

LONG cKorvane::s_nObjectCount = 0;

const CRuntimeClass cKorvane::classcKorvane = {"cKorvane", sizeof(cKorvane), 0xFFFF, &cKorvane::CreateObject,
                                               &CCmdTarget::classCCmdTarget};

CObject *cKorvane::CreateObject() { return new (std::nothrow) cKorvane; }

const CRuntimeClass *cKorvane::GetRuntimeClass() const { return &classcKorvane; }

const AFX_INTERFACEMAP_ENTRY cKorvane::s_interfaceEntries[] = {
    {&IID_ILocateMedia, &InterfacePartOf<cKorvane, ILocateMedia, &cKorvane::m_xLocateMedia>}};
// The 1 must match the number of entries above, since FindInterface reads exactly that many.
const AFX_INTERFACEMAP cKorvane::s_interfaceMap = {&CCmdTarget::s_interfaceMap, s_interfaceEntries, 1};

const AFX_INTERFACEMAP *cKorvane::GetInterfaceMap() const { return &s_interfaceMap; }

cKorvane::cKorvane()
{
    AfxOleLockApp();
    CSingleLock lock(&m_lock, true);
    SharedStateLock shared;
    // Counting and loading share one hold of the lock: a second object, counting 2, cannot go on
    // before the first has finished loading.
    if (++s_nObjectCount == 1)
        LoadLocations();
}

cKorvane::~cKorvane()
{
    CSingleLock lock(&m_lock, true);
    {
        // This lock ends with the inner block, before AfxOleUnlockApp balances the constructor's
        // call. With nothing changed, the save is skipped and the store is simply emptied.
        SharedStateLock shared;
        // Additions that could not be saved stay in memory, for the next cycle's save.
        if (--s_nObjectCount == 0 && (!LocationStore::s_bLocationsChanged || SaveLocations() == ERROR_SUCCESS))
            g_locationStore.ReleaseLocations();
    }
    AfxOleUnlockApp();
}

HRESULT STDMETHODCALLTYPE cKorvane::XLocateMedia::Locate(LPCWSTR path, DWORD /*reserved*/, LPCWSTR category,
                                                         LPCWSTR description, LPCWSTR filter, LPWSTR resultPath)
{
    return Call([&](cKorvane &owner) -> HRESULT {
        // Nothing throws past the interface: a text too large to convert is not resolved.
        try {
            return owner.Locate(path, category, description, filter, resultPath);
        } catch (const std::bad_alloc &) {
            return LOCATE_E_NOT_FOUND;
        }
    });
}

HRESULT STDMETHODCALLTYPE cKorvane::XLocateMedia::AddLocation(LPCWSTR directory, LPCWSTR category)
{
    return Call([&](cKorvane &owner) -> HRESULT {
        try {
            return owner.AddLocation(directory, category);
        } catch (const std::bad_alloc &) {
            return S_FALSE;
        }
    });
}
