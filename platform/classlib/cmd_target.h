// The class library's object model: runtime classes, and CCmdTarget, the base of objects
// that serve COM interfaces through interface maps with a reference count.
#pragma once

#include <atomic>
#include <cstddef>

#include "platform/classlib/module_state.h"
#include "platform/platform.h"

class CObject;

// What the class library knows of a class: its name, and how to create an object of it.
struct CRuntimeClass {
    const char *m_lpszClassName;
    int m_nObjectSize;
    unsigned m_wSchema;              // 0xFFFF: created dynamically, never serialised
    CObject *(*m_pfnCreateObject)(); // null for classes that cannot be created by name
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

class CCmdTarget;

// One interface an object serves: its identifier, and the function that gives the
// object's interface part for it (InterfacePartOf below).
struct AFX_INTERFACEMAP_ENTRY {
    const IID *piid;
    void *(*pfnGetPart)(CCmdTarget &object);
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

// The interface map entry's function for the interface part `Part` of class `Owner`, as
// `Interface`: `{&IID_IFoo, &InterfacePartOf<CFoo, IFoo, &CFoo::m_xFoo>}`. An entry of a
// class's map is only asked of objects of that class or of classes derived from it.
template <class Owner, class Interface, auto Part> void *InterfacePartOf(CCmdTarget &object)
{
    Interface *part = &(static_cast<Owner &>(object).*Part);
    return part;
}

// An interface part: one COM interface that an object serves, embedded in the object,
// which it knows by reference. Its IUnknown methods switch to the object's module state
// and forward to the object's reference count and interface map; a part's own methods
// reach the object through Call, in the same state.
template <class Owner, class Interface> class CInterfacePart : public Interface {
public:
    explicit CInterfacePart(Owner &owner) : m_owner(owner) {}
    CInterfacePart(const CInterfacePart &) = delete;
    CInterfacePart &operator=(const CInterfacePart &) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) final
    {
        return Call([&](Owner &owner) { return owner.ExternalQueryInterface(iid, object); });
    }
    ULONG STDMETHODCALLTYPE AddRef() final
    {
        return Call([](Owner &owner) { return owner.ExternalAddRef(); });
    }
    ULONG STDMETHODCALLTYPE Release() final
    {
        return Call([](Owner &owner) { return owner.ExternalRelease(); });
    }

protected:
    ~CInterfacePart() = default;

    // `operation(owner)` in the owner's module state, which is restored on every way out.
    template <class Operation> auto Call(Operation operation)
    {
        AFX_MAINTAIN_STATE state(m_owner.m_pModuleState);
        return operation(m_owner);
    }

private:
    Owner &m_owner;
};
