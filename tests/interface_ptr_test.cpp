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
    // Moved into, a holder lets go of the object it held: that one goes, the other stays.
    InterfacePtr<ILocateMedia> replacement{CreateLocator()};
    ASSERT_TRUE(replacement);
    ILocateMedia *kept = replacement.Get();
    EXPECT_EQ(LiveObjectCount(), 2);
    third = std::move(replacement);
    EXPECT_EQ(LiveObjectCount(), 1);
    EXPECT_EQ(third.Get(), kept);
    EXPECT_EQ(OtherReferences(*third), 0u);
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

TEST_F(InterfacePtrTest, ReceivingReleasesWhatWasHeldBeforeTheCallWrites)
{
    InterfacePtr<IUnknown> other{CreateLocator()};
    ASSERT_TRUE(other);
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds ? "a query that succeeds" : "a query that fails");
        InterfacePtr<ILocateMedia> held{CreateLocator()};
        ASSERT_TRUE(held);
        EXPECT_EQ(LiveObjectCount(), 2);
        // The object held is gone by the time the query gets the slot, and the slot is empty.
        void **slot = held.Receive();
        EXPECT_EQ(*slot, nullptr);
        EXPECT_FALSE(held);
        EXPECT_EQ(LiveObjectCount(), 1);
        // A query writes into the holder itself: the other object's reference, or null.
        const IID &wanted = succeeds ? IID_ILocateMedia : IID_IClassFactory;
        EXPECT_EQ(other->QueryInterface(wanted, slot), succeeds ? S_OK : E_NOINTERFACE);
        if (succeeds) {
            EXPECT_EQ(static_cast<void *>(held.Get()), static_cast<void *>(other.Get()));
            EXPECT_EQ(OtherReferences(*held), 1u); // `other`'s own
        } else {
            EXPECT_FALSE(held);
        }
        EXPECT_EQ(LiveObjectCount(), 1);
    }
    other.Reset();
    EXPECT_EQ(LiveObjectCount(), 0);
}

} // namespace
