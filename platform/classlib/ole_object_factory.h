// COleObjectFactory: a class factory for one class of objects, served through
// IClassFactory, and the module's list of its factories.
//
// A factory is a module-wide object. Constructing it lists it among the current module's
// factories; RegisterAll makes the listed factories available to DllGetClassObject;
// destroying it unlists it. It is never deleted through its reference count: clients'
// references only keep the module from being unloaded.
#pragma once

#include <string>

#include "platform/classlib/cmd_target.h"
#include "platform/platform.h"

class COleObjectFactory : public CCmdTarget {
public:
    COleObjectFactory(REFCLSID classId, const CRuntimeClass *runtimeClass, BOOL multipleInstance, LPCSTR progId);
    ~COleObjectFactory() override;
    COleObjectFactory(const COleObjectFactory &) = delete;
    COleObjectFactory &operator=(const COleObjectFactory &) = delete;

    // Makes every factory of the current module available. TRUE.
    static BOOL RegisterAll();
    // Enters (TRUE) or removes (FALSE) every factory's class in the class registry as an
    // in-process server of this module. TRUE when every entry was written (or removed).
    static BOOL UpdateRegistryAll(BOOL registerClasses);

    REFCLSID GetClassID() const { return m_clsid; }
    bool IsRegistered() const { return m_bRegistered; }
    // Whether a client holds a reference to the factory itself.
    bool IsHeldByClient() const { return ReferenceCount() > 1; }

    COleObjectFactory *m_pNextFactory = nullptr;

protected:
    // Writes or deletes this factory's class registration; TRUE on success.
    virtual BOOL UpdateRegistry(BOOL registerClass);
    // A new object of the factory's class, holding one reference; null without memory.
    virtual CCmdTarget *OnCreateObject();
    const AFX_INTERFACEMAP *GetInterfaceMap() const override;
    // The module owns the factory: the last client reference does not destroy it.
    void OnFinalRelease() override {}

private:
    class XClassFactory final : public CInterfacePart<COleObjectFactory, IClassFactory> {
    public:
        using CInterfacePart::CInterfacePart;
        HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown *outer, REFIID iid, void **object) override;
        HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;
    };

    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **object);
    static const AFX_INTERFACEMAP_ENTRY s_interfaceEntries[];
    static const AFX_INTERFACEMAP s_interfaceMap;

    CLSID m_clsid;
    const CRuntimeClass *m_pRuntimeClass;
    std::string m_progId;
    bool m_bRegistered = false;
    XClassFactory m_xClassFactory{*this};
};

// The available factory of `classId` in the current module as `iid`; otherwise
// CLASS_E_CLASSNOTAVAILABLE with `object` nulled.
HRESULT AfxDllGetClassObject(REFCLSID classId, REFIID iid, void **object);

// S_OK when nothing holds the current module (no lock, no object, no client holding a
// factory); S_FALSE otherwise.
HRESULT AfxDllCanUnloadNow();
