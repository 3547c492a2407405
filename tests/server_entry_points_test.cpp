// The library as a host meets it: loaded by path, its class factory through
// DllGetClassObject, its objects through the factory.
#include <gtest/gtest.h>

#include "tests/support/loaded_library.h"
#include "tests/support/registry_sandbox.h"

namespace {

const char *LibraryPath() { return KORVANE_LIBRARY_PATH; }

// The library is a member, so it loads when googletest constructs the fixture for a test, before
// SetUp runs.
class EntryPointsTest : public RegistrySandboxTest {
protected:
    // A failed ASSERT here makes googletest skip the test body, so the tests call both entry
    // points without checking them for null.
    void SetUp() override
    {
        RegistrySandboxTest::SetUp();
        ASSERT_TRUE(library.Loaded()) << LibraryPath();
        ASSERT_NE(library.DllGetClassObject(), nullptr);
        ASSERT_NE(library.DllCanUnloadNow(), nullptr);
    }

    // The caller owns the returned reference and must release it. ASSERT cannot be used in a
    // function that returns a value, so a failure only records itself and callers check for null.
    IClassFactory *Factory()
    {
        void *factory = nullptr;
        EXPECT_EQ(library.DllGetClassObject()(CLSID_Korvane, IID_IClassFactory, &factory), S_OK);
        return static_cast<IClassFactory *>(factory);
    }

    LoadedLibrary library{LibraryPath()};
};

TEST_F(EntryPointsTest, TheFactoryCreatesLocatorsHoldingOneReference)
{
    IClassFactory *factory = Factory();
    ASSERT_NE(factory, nullptr);
    void *object = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ILocateMedia, &object), S_OK);
    auto *locator = static_cast<ILocateMedia *>(object);
    // A count of 2 after one AddRef shows the object arrived with exactly one reference; the two
    // releases then bring it to 1 and 0.
    EXPECT_EQ(locator->AddRef(), 2u);
    EXPECT_EQ(locator->Release(), 1u);
    EXPECT_EQ(locator->Release(), 0u);

    // Any number of objects, each of its own.
    void *first = nullptr, *second = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, &first), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, &second), S_OK);
    // Both objects are still alive here, so equal pointers could not come from a freed address
    // being reused.
    EXPECT_NE(first, second);
    static_cast<IUnknown *>(first)->Release();
    static_cast<IUnknown *>(second)->Release();
    factory->Release();
}

TEST_F(EntryPointsTest, CreateInstanceRefusesAggregationAndUnknownInterfaces)
{
    IClassFactory *factory = Factory();
    ASSERT_NE(factory, nullptr);
    // Starting from a non-null value proves that the failing call itself cleared the pointer.
    void *object = reinterpret_cast<void *>(0x1);
    // The factory stands in as the outer object; aggregation is refused for any non-null one.
    EXPECT_EQ(factory->CreateInstance(factory, IID_ILocateMedia, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    object = reinterpret_cast<void *>(0x1);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    factory->Release();
    EXPECT_EQ(library.DllCanUnloadNow()(), S_OK); // the refused object did not stay behind
}

TEST_F(EntryPointsTest, AnotherClassIsNotAvailable)
{
    void *factory = reinterpret_cast<void *>(0x1);
    // An interface's GUID serves as a class id the library does not offer.
    EXPECT_EQ(library.DllGetClassObject()(IID_ILocateMedia, IID_IClassFactory, &factory), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(factory, nullptr);
}

TEST_F(EntryPointsTest, CanUnloadOnlyWhenNothingHoldsTheLibrary)
{
    EXPECT_EQ(library.DllCanUnloadNow()(), S_OK);
    IClassFactory *factory = Factory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(library.DllCanUnloadNow()(), S_FALSE); // a client holds the factory

    void *object = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ILocateMedia, &object), S_OK);
    // The lock has to outlast the factory pointer released next.
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    factory->Release();
    EXPECT_EQ(library.DllCanUnloadNow()(), S_FALSE); // an object and a lock

    static_cast<IUnknown *>(object)->Release();
    EXPECT_EQ(library.DllCanUnloadNow()(), S_FALSE); // the lock
    // The first factory pointer is gone, so the lock is dropped through a new one: it counts for
    // the library, not for one pointer.
    ASSERT_EQ(library.DllGetClassObject()(CLSID_Korvane, IID_IClassFactory, reinterpret_cast<void **>(&factory)), S_OK);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    factory->Release();
    EXPECT_EQ(library.DllCanUnloadNow()(), S_OK);
}

} // namespace
