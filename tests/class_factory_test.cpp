// The component's class factory, in the library's module state as DllGetClassObject
// serves it: when its object cannot be allocated, and when a host asks it to aggregate.
#include <gtest/gtest.h>

#include "platform/classlib/ole_object_factory.h"
#include "tests/support/case_name.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/locator_objects.h"
#include "tests/support/registry_sandbox.h"

namespace {

class ClassFactoryTest : public RegistrySandboxTest {
protected:
    void SetUp() override
    {
        RegistrySandboxTest::SetUp();
        ASSERT_EQ(AfxDllGetClassObject(CLSID_Korvane, IID_IClassFactory, factory.Receive()), S_OK);
    }
    void TearDown() override
    {
        factory.Reset();
        EXPECT_EQ(AfxDllCanUnloadNow(), S_OK) << "something still holds the library";
        RegistrySandboxTest::TearDown();
    }

    AFX_MAINTAIN_STATE state{KorvaneModuleState()};
    InterfacePtr<IClassFactory> factory;
};

TEST_F(ClassFactoryTest, AnObjectWithoutMemoryFailsAndLeavesNothingBehind)
{
    void *object = reinterpret_cast<void *>(0x1);
    FailNextNothrowAllocation();
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_ILocateMedia, &object), E_OUTOFMEMORY);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(LiveObjectCount(), 0);

    // The failure cost nothing: the next creation works.
    InterfacePtr<IUnknown> created;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ILocateMedia, created.Receive()), S_OK);
}

// The locator cannot be aggregated: whatever the interface asked for, an outer unknown is
// refused, IID_IUnknown included (the one interface an aggregating factory would accept).
struct AggregationCase : NamedCase {
    const IID *iid;
};

const AggregationCase kAggregationCases[] = {
    {"AsTheLocator", &IID_ILocateMedia},
    {"AsItsUnknown", &IID_IUnknown},
    {"AsAnInterfaceItLacks", &IID_IClassFactory},
};

class ClassFactoryAggregationTest : public ClassFactoryTest, public testing::WithParamInterface<AggregationCase> {};

TEST_P(ClassFactoryAggregationTest, IsRefusedAndCreatesNothing)
{
    void *object = reinterpret_cast<void *>(0x1);
    EXPECT_EQ(factory->CreateInstance(factory.Get(), *GetParam().iid, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(LiveObjectCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, ClassFactoryAggregationTest, testing::ValuesIn(kAggregationCases), CaseName());

} // namespace
