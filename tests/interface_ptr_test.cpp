// The interface holder over real locator objects: each reference it takes is released once,
// on every way it lets go of it.
#include <gtest/gtest.h>

#include <utility>

#include "tests/support/locator_objects.h"
#include "tests/support/registry_sandbox.h"

namespace {

using InterfacePtrTest = RegistrySandboxTest;

// The references that `locator` holds besides the caller's own one.
ULONG OtherReferences(ILocateMedia &locator)
{
    locator.AddRef();
    return locator.Release() - 1;
}

TEST_F(InterfacePtrTest, MovingHandsOverTheOneReference)
{
    InterfacePtr<ILocateMedia> first{CreateLocator()};
    ASSERT_TRUE(first);
    ILocateMedia *object = first.Get();
    InterfacePtr<ILocateMedia> second{std::move(first)};
    EXPECT_FALSE(first); // NOLINT(bugprone-use-after-move): a moved-from holder is empty
    EXPECT_EQ(second.Get(), object);
    InterfacePtr<ILocateMedia> third;
    third = std::move(second);
    EXPECT_FALSE(second); // NOLINT(bugprone-use-after-move): a moved-from holder is empty
    EXPECT_EQ(OtherReferences(*third), 0u);
    EXPECT_EQ(LiveObjectCount(), 1);
    // A holder moved to itself, under another name, keeps its reference.
    InterfacePtr<ILocateMedia> &sameHolder = third;
    third = std::move(sameHolder);
    EXPECT_EQ(third.Get(), object); // NOLINT(bugprone-use-after-move): the move was onto itself
    third.Reset();
    EXPECT_EQ(LiveObjectCount(), 0);
}

TEST_F(InterfacePtrTest, ANewReferenceIsTheHoldersOwn)
{
    ILocateMedia *object = CreateLocator();
    ASSERT_NE(object, nullptr);
    {
        const auto shared = InterfacePtr<ILocateMedia>::NewReference(*object);
        EXPECT_EQ(OtherReferences(*object), 1u);
    }
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(LiveObjectCount(), 0);
}

TEST_F(InterfacePtrTest, ReceivingReleasesWhatWasHeldAndTakesWhatIsWritten)
{
    InterfacePtr<ILocateMedia> held{CreateLocator()};
    ASSERT_TRUE(held);
    InterfacePtr<IUnknown> other{CreateLocator()};
    ASSERT_TRUE(other);
    EXPECT_EQ(LiveObjectCount(), 2);
    // The query writes the other object's reference; the first object goes.
    EXPECT_EQ(other->QueryInterface(IID_ILocateMedia, held.Receive()), S_OK);
    EXPECT_EQ(LiveObjectCount(), 1);
    EXPECT_EQ(static_cast<void *>(held.Get()), static_cast<void *>(other.Get()));
    other.Reset();
    EXPECT_EQ(OtherReferences(*held), 0u);
    // A query of the held interface itself, refused: it writes null, and the holder lets go
    // of the object only after the call.
    EXPECT_EQ(held->QueryInterface(IID_IClassFactory, held.Receive()), E_NOINTERFACE);
    EXPECT_FALSE(held);
    EXPECT_EQ(LiveObjectCount(), 0);
}

} // namespace
