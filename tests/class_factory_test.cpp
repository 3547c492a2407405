// The component's class factory when its object cannot be allocated, in the library's
// module state as DllGetClassObject serves it.
#include <gtest/gtest.h>

#include "classlib/ole_object_factory.h"
#include "support/failing_allocation.h"
#include "support/locator_objects.h"
#include "support/registry_sandbox.h"

namespace {

using ClassFactoryTest = RegistrySandboxTest;

TEST_F(ClassFactoryTest, AnObjectWithoutMemoryFailsAndLeavesNothingBehind)
{
    AFX_MAINTAIN_STATE state(KorvaneModuleState());
    IClassFactory *factory = nullptr;
    ASSERT_EQ(AfxDllGetClassObject(CLSID_Korvane, IID_IClassFactory, reinterpret_cast<void **>(&factory)), S_OK);

    void *object = reinterpret_cast<void *>(0x1);
    FailNextNothrowAllocation();
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_ILocateMedia, &object), E_OUTOFMEMORY);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(LiveObjectCount(), 0);

    // The failure cost nothing: the next creation works, and once all is released the
    // library may be unloaded.
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ILocateMedia, &object), S_OK);
    static_cast<IUnknown *>(object)->Release();
    factory->Release();
    EXPECT_EQ(AfxDllCanUnloadNow(), S_OK);
}

} // namespace
