/*
 * Drives the locator object through its ILocateMedia pointer: reference counts, interface queries,
 * the module state each call leaves behind, and what AddLocation puts in the store that live
 * objects share. The fixture gives each test one object holding one reference, and TearDown drops
 * that reference and expects both object counts back at zero. A test must therefore end with one
 * reference left, or release the object itself and set the pointer to null.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/support/locations_changed.h"
#include "tests/support/locator_objects.h"
#include "tests/support/registry_sandbox.h"

namespace {

class LocatorObjectTest : public RegistrySandboxTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the object exists and torn down only after it is gone.
        RegistrySandboxTest::SetUp();
        // Starting from zero means a count left over in TearDown comes from this test and not from
        // an earlier one.
        ASSERT_EQ(LiveObjectCount(), 0);
        locator = CreateLocator();
        ASSERT_NE(locator, nullptr);
    }
    void TearDown() override
    {
        // Null when a test released the object itself, or when creation failed: gtest runs
        // TearDown even after a fatal failure in SetUp.
        if (locator)
            locator->Release();
        EXPECT_EQ(LiveObjectCount(), 0);
        EXPECT_EQ(KorvaneModuleState()->m_nObjectCount, 0);
        RegistrySandboxTest::TearDown();
    }

    // Owns one reference, which TearDown gives back.
    ILocateMedia *locator = nullptr;
};

TEST_F(LocatorObjectTest, QueryInterfaceGivesOnePointerForBothInterfaces)
{
    void *asUnknown = nullptr, *asLocator = nullptr;
    ASSERT_EQ(locator->QueryInterface(IID_IUnknown, &asUnknown), S_OK);
    ASSERT_EQ(locator->QueryInterface(IID_ILocateMedia, &asLocator), S_OK);
    EXPECT_EQ(asUnknown, asLocator);
    EXPECT_EQ(asLocator, static_cast<void *>(locator));
    // Creation and the two queries make three references, so these releases answer 2 and 1 and the
    // last one stays for TearDown.
    EXPECT_EQ(locator->Release(), 2u);
    EXPECT_EQ(locator->Release(), 1u);
}

TEST_F(LocatorObjectTest, OtherInterfacesAreRefusedWithANullPointer)
{
    // Starts as a non-null value, so the null seen below must have been written by the refused
    // query.
    void *object = reinterpret_cast<void *>(0x1);
    EXPECT_EQ(locator->QueryInterface(IID_IClassFactory, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(locator->AddRef(), 2u); // the failed query took no reference
    EXPECT_EQ(locator->Release(), 1u);
}

TEST_F(LocatorObjectTest, FinalReleaseDestroysTheObject)
{
    EXPECT_EQ(LiveObjectCount(), 1);
    EXPECT_EQ(KorvaneModuleState()->m_nObjectCount, 1);
    EXPECT_EQ(locator->AddRef(), 2u);
    EXPECT_EQ(locator->Release(), 1u);
    EXPECT_EQ(LiveObjectCount(), 1);
    EXPECT_EQ(locator->Release(), 0u);
    // Without this, TearDown would release an object that is already destroyed.
    locator = nullptr;
    EXPECT_EQ(LiveObjectCount(), 0);
    EXPECT_EQ(KorvaneModuleState()->m_nObjectCount, 0);
}

TEST_F(LocatorObjectTest, EveryMethodLeavesTheModuleStateAsFound)
{
    // Stands for the state current in the host when it calls in. Each call must put it back on its
    // way out, whether it succeeds, refuses or returns early.
    AFX_MODULE_STATE hosts;
    AFX_MAINTAIN_STATE state(&hosts);
    void *object = nullptr;
    // Takes a second reference; AddRef below takes a third, and the two releases bring the count
    // back to one.
    locator->QueryInterface(IID_ILocateMedia, &object);
    EXPECT_EQ(AfxGetModuleState(), &hosts);
    locator->QueryInterface(IID_IClassFactory, &object);
    EXPECT_EQ(AfxGetModuleState(), &hosts);
    locator->AddRef();
    EXPECT_EQ(AfxGetModuleState(), &hosts);
    locator->Release();
    locator->Release();
    EXPECT_EQ(AfxGetModuleState(), &hosts);
    locator->AddLocation(nullptr, nullptr); // an early way out
    EXPECT_EQ(AfxGetModuleState(), &hosts);
    locator->AddLocation(Wide("D:\\clips\\").c_str(), Wide("Video").c_str());
    EXPECT_EQ(AfxGetModuleState(), &hosts);
    WCHAR result[KORVANE_RESULT_CAPACITY];
    locator->Locate(nullptr, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(AfxGetModuleState(), &hosts);
    locator->Locate(Wide("D:\\nowhere\\clip.avi").c_str(), 0, nullptr, nullptr, nullptr, result);
    EXPECT_EQ(AfxGetModuleState(), &hosts);
    // The object's own lock count and store still belong to the library.
    EXPECT_EQ(hosts.m_nObjectCount, 0);
}

TEST_F(LocatorObjectTest, AddLocationIgnoresNullAndEmptyDirectories)
{
    // Cleared first, so that a set flag can only come from the calls below.
    SetLocationsChanged(false);
    const WideString empty;
    // An ignored directory still answers S_OK, so only the store and the flag show that nothing
    // was recorded.
    EXPECT_EQ(locator->AddLocation(nullptr, Wide("Video").c_str()), S_OK);
    EXPECT_EQ(locator->AddLocation(empty.c_str(), Wide("Video").c_str()), S_OK);
    EXPECT_FALSE(StoreHasCategory("Video"));
    EXPECT_FALSE(LocationsChanged());
}

TEST_F(LocatorObjectTest, AddLocationRecordsNewestLast)
{
    SetLocationsChanged(false);
    EXPECT_EQ(locator->AddLocation(Wide("D:\\clips\\").c_str(), Wide("Video").c_str()), S_OK);
    EXPECT_TRUE(LocationsChanged());
    EXPECT_EQ(locator->AddLocation(Wide("E:\\media").c_str(), Wide("Video").c_str()), S_OK);
    // A repeat of the first entry keeps its old place and does not move to the end. The list goes
    // from one entry to two, stays at two here, and grows to three with the lower-case drive
    // letter below.
    EXPECT_EQ(locator->AddLocation(Wide("D:\\clips\\").c_str(), Wide("Video").c_str()), S_OK);
    EXPECT_EQ(locator->AddLocation(Wide("d:\\clips\\").c_str(), Wide("Video").c_str()), S_OK);
    // Stored exactly as given: no separator added, no case folded, repeats not appended.
    EXPECT_EQ(StoredLocations("Video"), (std::vector<std::string>{"D:\\clips\\", "E:\\media", "d:\\clips\\"}));
}

TEST_F(LocatorObjectTest, NullCategoryIsTheDefaultCategory)
{
    // A null category and an empty one end up in the same list, in the order of the calls.
    EXPECT_EQ(locator->AddLocation(Wide("D:\\any\\").c_str(), nullptr), S_OK);
    EXPECT_EQ(locator->AddLocation(Wide("D:\\also\\").c_str(), Wide("").c_str()), S_OK);
    EXPECT_EQ(StoredLocations(""), (std::vector<std::string>{"D:\\any\\", "D:\\also\\"}));
}

TEST_F(LocatorObjectTest, TextWithoutAnExactNarrowFormIsRefused)
{
    // 0xD800 is the first half of a surrogate pair, and the backslash after it cannot be the
    // second half, so the text encodes no character there.
    const WideString loneSurrogate = {static_cast<WCHAR>('D'), static_cast<WCHAR>(0xD800), static_cast<WCHAR>('\\')};
    // S_FALSE is a success code: a caller that tests only with SUCCEEDED does not notice the
    // refusal.
    EXPECT_EQ(locator->AddLocation(loneSurrogate.c_str(), Wide("Video").c_str()), S_FALSE);
    EXPECT_EQ(locator->AddLocation(Wide("D:\\clips\\").c_str(), loneSurrogate.c_str()), S_FALSE);
    EXPECT_FALSE(StoreHasCategory("Video"));
    // Held while the store is walked directly, and released at the end of the test body, before
    // TearDown releases the object.
    SharedStateLock shared;
    // Counting all categories also catches an entry filed under some inexact form of the bad
    // category name, which the lookup of "Video" would miss.
    size_t categories = 0;
    g_locationStore.ForEachCategory([&](const std::string &, const LocationList &) { ++categories; });
    EXPECT_EQ(categories, 0u);
}

TEST_F(LocatorObjectTest, TwoObjectsShareOneStoreThatEndsWithTheLast)
{
    ILocateMedia *second = CreateLocator();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(LiveObjectCount(), 2);
    EXPECT_EQ(KorvaneModuleState()->m_nObjectCount, 2);
    // Each object adds one directory, yet both appear in a single list in call order.
    locator->AddLocation(Wide("D:\\one\\").c_str(), Wide("Video").c_str());
    second->AddLocation(Wide("D:\\two\\").c_str(), Wide("Video").c_str());
    EXPECT_EQ(StoredLocations("Video"), (std::vector<std::string>{"D:\\one\\", "D:\\two\\"}));

    locator->Release(); // the first to go leaves the store alone
    locator = nullptr;
    EXPECT_EQ(LiveObjectCount(), 1);
    EXPECT_EQ(StoredLocations("Video").size(), 2u);

    second->Release(); // the last to go empties it
    EXPECT_FALSE(StoreHasCategory("Video"));
}

TEST_F(LocatorObjectTest, ThreadsOnSeparateObjectsLoseNothing)
{
    // 8 threads with 200 calls each make 1600 directories. Thread and index are both part of the
    // name, so none is a repeat that the store would drop.
    constexpr int kThreads = 8, kPerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            // Released when its thread ends. The fixture's own object lives on, so the store is
            // not emptied before it is counted.
            const InterfacePtr<ILocateMedia> mine{CreateLocator()};
            for (int i = 0; i < kPerThread; ++i) {
                const std::string directory = "D:\\t" + std::to_string(t) + "\\" + std::to_string(i) + "\\";
                // Odd indexes go to Video and even ones to Audio, 800 each, so the threads compete
                // for two lists.
                const std::string category = i % 2 ? "Video" : "Audio";
                EXPECT_EQ(mine->AddLocation(Wide(directory).c_str(), Wide(category).c_str()), S_OK);
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(StoredLocations("Video").size() + StoredLocations("Audio").size(),
              static_cast<size_t>(kThreads * kPerThread));
}

} // namespace
