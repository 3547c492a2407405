/*
 * Implements the reference count and interface lookup behind COM objects. Interface parts forward
 * their IUnknown calls to the External methods here, which search the linked interface maps or
 * change the count.
 */
#include "platform/classlib/cmd_target.h"

#include <new>

const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr};
const CRuntimeClass CCmdTarget::classCCmdTarget = {"CCmdTarget", sizeof(CCmdTarget), 0xFFFF, nullptr,
                                                   &CObject::classCObject};

CObject *CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

const CRuntimeClass *CObject::GetRuntimeClass() const { return &classCObject; }

// An object must be built while its own module's state is current, because its interface calls
// later switch to the state captured here.
CCmdTarget::CCmdTarget() : m_pModuleState(AfxGetModuleState()) {}

const CRuntimeClass *CCmdTarget::GetRuntimeClass() const { return &classCCmdTarget; }

// The null base ends the walk in FindInterface.
const AFX_INTERFACEMAP CCmdTarget::s_interfaceMap = {nullptr, nullptr, 0};

const AFX_INTERFACEMAP *CCmdTarget::GetInterfaceMap() const { return &s_interfaceMap; }

void CCmdTarget::OnFinalRelease() { delete this; }

void *CCmdTarget::FindInterface(REFIID iid)
{
    const bool wantsUnknown = IsEqualIID(iid, IID_IUnknown);
    for (const AFX_INTERFACEMAP *map = GetInterfaceMap(); map; map = map->pBaseMap) {
        for (size_t i = 0; i < map->nEntries; ++i) {
            const AFX_INTERFACEMAP_ENTRY &entry = map->pEntries[i];
            // The maps are static, so each query for IUnknown on an object gets the same pointer,
            // which COM requires as its identity.
            if (wantsUnknown || IsEqualIID(iid, *entry.piid))
                return entry.pfnGetPart(*this);
        }
    }
    return nullptr;
}

HRESULT CCmdTarget::ExternalQueryInterface(REFIID iid, void **object)
{
    if (!object)
        return E_POINTER;
    void *part = FindInterface(iid);
    *object = part;
    if (!part)
        return E_NOINTERFACE;
    ExternalAddRef();
    return S_OK;
}

ULONG CCmdTarget::ExternalAddRef() { return ++m_dwRef; }

ULONG CCmdTarget::ExternalRelease()
{
    // The result is kept in a local because OnFinalRelease may destroy the object, count included.
    const ULONG remaining = --m_dwRef;
    if (remaining == 0)
        OnFinalRelease();
    return remaining;
}
