#include "platform/classlib/ole_object_factory.h"

#include "platform/classlib/guid_text.h"
#include "platform/module_path.h"
#include "platform/registry_key.h"

namespace {

// What a COM runtime needs to find an in-process server by ProgID and by class
// identifier. In keys and data, %1 stands for the class identifier's text, %2 for the
// ProgID and %3 for the module's full path; every entry is the key's default value.
struct RegistrationEntry {
    const char *key;
    const char *data;
};
constexpr RegistrationEntry kRegistrationEntries[] = {
    {"%2", "%2"},
    {"%2\\CLSID", "%1"},
    {"CLSID\\%1", "%2"},
    {"CLSID\\%1\\ProgID", "%2"},
    {"CLSID\\%1\\InprocServer32", "%3"},
};

std::string Expand(const char *pattern, const std::string &classId, const std::string &progId,
                   const std::string &modulePath)
{
    std::string text;
    for (const char *p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '3') {
            text += p[1] == '1' ? classId : p[1] == '2' ? progId : modulePath;
            ++p;
        } else {
            text += *p;
        }
    }
    return text;
}

bool WriteClassesRootDefault(const std::string &key, const std::string &data)
{
    RegistryKey opened;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        opened.Receive(), nullptr) != ERROR_SUCCESS)
        return false;
    return RegSetValueExA(opened.Get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(data.c_str()),
                          static_cast<DWORD>(data.size() + 1)) == ERROR_SUCCESS;
}

} // namespace

const AFX_INTERFACEMAP_ENTRY COleObjectFactory::s_interfaceEntries[] = {
    {&IID_IClassFactory, &InterfacePartOf<COleObjectFactory, IClassFactory, &COleObjectFactory::m_xClassFactory>}};
const AFX_INTERFACEMAP COleObjectFactory::s_interfaceMap = {&CCmdTarget::s_interfaceMap, s_interfaceEntries, 1};

const AFX_INTERFACEMAP *COleObjectFactory::GetInterfaceMap() const { return &s_interfaceMap; }

COleObjectFactory::COleObjectFactory(REFCLSID classId, const CRuntimeClass *runtimeClass, BOOL /*multipleInstance*/,
                                     LPCSTR progId)
    : m_clsid(classId),
      m_pRuntimeClass(runtimeClass),
      m_progId(progId ? progId : "")
{
    // In-process, one factory serves any number of objects; the multiple-instance flag
    // matters only to servers that run in a process of their own.
    AFX_MODULE_STATE *module = AfxGetModuleState();
    m_pNextFactory = module->m_pFactoryList;
    module->m_pFactoryList = this;
}

COleObjectFactory::~COleObjectFactory()
{
    for (COleObjectFactory **link = &m_pModuleState->m_pFactoryList; *link; link = &(*link)->m_pNextFactory) {
        if (*link == this) {
            *link = m_pNextFactory;
            break;
        }
    }
}

BOOL COleObjectFactory::RegisterAll()
{
    for (COleObjectFactory *factory = AfxGetModuleState()->m_pFactoryList; factory; factory = factory->m_pNextFactory)
        factory->m_bRegistered = true;
    return TRUE;
}

BOOL COleObjectFactory::UpdateRegistryAll(BOOL registerClasses)
{
    BOOL all = TRUE;
    for (COleObjectFactory *factory = AfxGetModuleState()->m_pFactoryList; factory; factory = factory->m_pNextFactory)
        if (!factory->UpdateRegistry(registerClasses))
            all = FALSE;
    return all;
}

BOOL COleObjectFactory::UpdateRegistry(BOOL registerClass)
{
    // Removing a registration is left to the server, which knows which trees are its own.
    if (!registerClass)
        return TRUE;
    std::string modulePath;
    if (!GetCurrentModulePath(modulePath))
        return FALSE;
    const std::string classId = FormatGuid(m_clsid);
    BOOL all = TRUE;
    for (const RegistrationEntry &entry : kRegistrationEntries)
        if (!WriteClassesRootDefault(Expand(entry.key, classId, m_progId, modulePath),
                                     Expand(entry.data, classId, m_progId, modulePath)))
            all = FALSE;
    return all;
}

CCmdTarget *COleObjectFactory::OnCreateObject() { return static_cast<CCmdTarget *>(m_pRuntimeClass->CreateObject()); }

HRESULT COleObjectFactory::CreateInstance(IUnknown *outer, REFIID iid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    CCmdTarget *created = OnCreateObject();
    if (!created)
        return E_OUTOFMEMORY;
    // The query takes the host's reference; releasing the creation reference then leaves
    // the object with exactly that one, or destroys it when the query failed.
    const HRESULT result = created->ExternalQueryInterface(iid, object);
    created->ExternalRelease();
    return result;
}

HRESULT STDMETHODCALLTYPE COleObjectFactory::XClassFactory::CreateInstance(IUnknown *outer, REFIID iid, void **object)
{
    return Call([&](COleObjectFactory &owner) { return owner.CreateInstance(outer, iid, object); });
}

HRESULT STDMETHODCALLTYPE COleObjectFactory::XClassFactory::LockServer(BOOL lock)
{
    return Call([&](COleObjectFactory &) {
        if (lock)
            AfxOleLockApp();
        else
            AfxOleUnlockApp();
        return S_OK;
    });
}

HRESULT AfxDllGetClassObject(REFCLSID classId, REFIID iid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    for (COleObjectFactory *factory = AfxGetModuleState()->m_pFactoryList; factory; factory = factory->m_pNextFactory)
        if (factory->IsRegistered() && IsEqualCLSID(factory->GetClassID(), classId))
            return factory->ExternalQueryInterface(iid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT AfxDllCanUnloadNow()
{
    const AFX_MODULE_STATE *module = AfxGetModuleState();
    if (module->m_nObjectCount != 0)
        return S_FALSE;
    for (const COleObjectFactory *factory = module->m_pFactoryList; factory; factory = factory->m_pNextFactory)
        if (factory->IsHeldByClient())
            return S_FALSE;
    return S_OK;
}
