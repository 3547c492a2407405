#include "locator/korvane_object.h"

#include <cstddef>
#include <new>

#include "store/location_persistence.h"
#include "store/location_store.h"
#include "store/shared_state_lock.h"

LONG cKorvane::s_nObjectCount = 0;

const CRuntimeClass cKorvane::classcKorvane = {"cKorvane", sizeof(cKorvane), 0xFFFF, &cKorvane::CreateObject,
                                               &CCmdTarget::classCCmdTarget};

CObject *cKorvane::CreateObject() { return new (std::nothrow) cKorvane; }

const CRuntimeClass *cKorvane::GetRuntimeClass() const { return &classcKorvane; }

// The interface part finds its object from its own address: it lies at a fixed offset
// within every cKorvane. cKorvane is not standard-layout (it has virtual functions), for
// which offsetof is conditionally supported; GCC and Clang give the member's offset for
// single inheritance, which is all this class uses.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr size_t cKorvane::InterfacePartOffset() { return offsetof(cKorvane, m_xLocateMedia); }
#pragma GCC diagnostic pop

const AFX_INTERFACEMAP_ENTRY cKorvane::s_interfaceEntries[] = {{&IID_ILocateMedia, InterfacePartOffset()}};
const AFX_INTERFACEMAP cKorvane::s_interfaceMap = {&CCmdTarget::s_interfaceMap, s_interfaceEntries, 1};

const AFX_INTERFACEMAP *cKorvane::GetInterfaceMap() const { return &s_interfaceMap; }

cKorvane::cKorvane()
{
    AfxOleLockApp();
    CSingleLock lock(&m_lock, true);
    SharedStateLock shared;
    if (++s_nObjectCount == 1)
        LoadLocations();
}

cKorvane::~cKorvane()
{
    CSingleLock lock(&m_lock, true);
    {
        SharedStateLock shared;
        // Additions that could not be saved stay in memory, for the next cycle's save.
        if (--s_nObjectCount == 0 && (!LocationStore::s_bLocationsChanged || SaveLocations() == ERROR_SUCCESS))
            g_locationStore.ReleaseLocations();
    }
    AfxOleUnlockApp();
}

cKorvane &cKorvane::XLocateMedia::Owner()
{
    return *reinterpret_cast<cKorvane *>(reinterpret_cast<char *>(this) - InterfacePartOffset());
}

HRESULT STDMETHODCALLTYPE cKorvane::XLocateMedia::QueryInterface(REFIID iid, void **object)
{
    cKorvane &owner = Owner();
    AFX_MAINTAIN_STATE state(owner.m_pModuleState);
    return owner.ExternalQueryInterface(iid, object);
}

ULONG STDMETHODCALLTYPE cKorvane::XLocateMedia::AddRef()
{
    cKorvane &owner = Owner();
    AFX_MAINTAIN_STATE state(owner.m_pModuleState);
    return owner.ExternalAddRef();
}

ULONG STDMETHODCALLTYPE cKorvane::XLocateMedia::Release()
{
    cKorvane &owner = Owner();
    AFX_MAINTAIN_STATE state(owner.m_pModuleState);
    return owner.ExternalRelease();
}

HRESULT STDMETHODCALLTYPE cKorvane::XLocateMedia::Locate(LPCWSTR path, DWORD /*reserved*/, LPCWSTR category,
                                                        LPCWSTR description, LPCWSTR filter, LPWSTR resultPath)
{
    cKorvane &owner = Owner();
    AFX_MAINTAIN_STATE state(owner.m_pModuleState);
    // Nothing throws past the interface: a text too large to convert is not resolved.
    try {
        return owner.Locate(path, category, description, filter, resultPath);
    } catch (const std::bad_alloc &) {
        return LOCATE_E_NOT_FOUND;
    }
}

HRESULT STDMETHODCALLTYPE cKorvane::XLocateMedia::AddLocation(LPCWSTR directory, LPCWSTR category)
{
    cKorvane &owner = Owner();
    AFX_MAINTAIN_STATE state(owner.m_pModuleState);
    try {
        return owner.AddLocation(directory, category);
    } catch (const std::bad_alloc &) {
        return S_FALSE;
    }
}
