// The class library's object model: runtime classes, and CCmdTarget, the base of objects
// that serve COM interfaces through interface maps with a reference count.
#pragma once

#include <atomic>
#include <cstddef>

#include "classlib/module_state.h"
#include "platform.h"

class CObject;

// What the class library knows of a class: its name, and how to create an object of it.
struct CRuntimeClass {
    const char *m_lpszClassName;
    int m_nObjectSize;
    unsigned m_wSchema;                  // 0xFFFF: created dynamically, never serialised
    CObject *(*m_pfnCreateObject)();     // null for classes that cannot be created by name
    const CRuntimeClass *m_pBaseClass;

    // A new object of the class, or null when it cannot be created (no creation
    // function, or no memory).
    CObject *CreateObject() const;
};

class CObject {
public:
    virtual const CRuntimeClass *GetRuntimeClass() const;
    virtual ~CObject() = default;

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject &) = delete;
    CObject &operator=(const CObject &) = delete;
};

// One interface an object serves: its identifier, and where the interface part lies
// within the object, as a byte offset from the object's start.
struct AFX_INTERFACEMAP_ENTRY {
    const IID *piid;
    size_t nOffset;
};

// A class's interface map: its own entries, then its base class's map.
struct AFX_INTERFACEMAP {
    const AFX_INTERFACEMAP *pBaseMap;
    const AFX_INTERFACEMAP_ENTRY *pEntries;
    size_t nEntries;
};

// An object with a reference count and an interface map. It records the module state that
// was current when it was constructed, so that its interface methods can switch to it.
// It is created holding one reference; the release that takes the count to zero
// destroys it.
class CCmdTarget : public CObject {
public:
    CCmdTarget();
    ~CCmdTarget() override = default;
    const CRuntimeClass *GetRuntimeClass() const override;

    static const CRuntimeClass classCCmdTarget;

    // The IUnknown operations that an object's interface parts forward to.
    // ExternalQueryInterface finds `iid` in the interface maps, most derived first; the
    // IUnknown identifier gives the first interface part of the most derived map that has
    // one. A hit adds one reference; a miss nulls `object` and answers E_NOINTERFACE.
    HRESULT ExternalQueryInterface(REFIID iid, void **object);
    ULONG ExternalAddRef();
    ULONG ExternalRelease();

    // The module state recorded at construction.
    AFX_MODULE_STATE *m_pModuleState;

protected:
    // The class's interface map; the maps of derived classes name it as their base.
    static const AFX_INTERFACEMAP s_interfaceMap;
    virtual const AFX_INTERFACEMAP *GetInterfaceMap() const;
    // Called by the release that takes the count to zero: destroys the object.
    virtual void OnFinalRelease();
    ULONG ReferenceCount() const { return m_dwRef; }

private:
    void *FindInterface(REFIID iid);

    std::atomic<ULONG> m_dwRef{1};
};
