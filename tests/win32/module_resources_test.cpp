// The resources as Windows finds them in the linked image: the string table in U.S.
// English and the version record.
#include <gtest/gtest.h>

#include "korvane_version.h"
#include "platform/platform.h"
#include <winver.h>
#include "resources/string_ids.h"

namespace {

TEST(ModuleResources, StringTableIsUsEnglish)
{
    // Strings are stored in blocks of sixteen; block n + 1 holds the strings 16n ... 16n + 15.
    const HRSRC block =
        FindResourceExA(GetModuleHandleA(nullptr), RT_STRING, MAKEINTRESOURCEA(IDS_LOCATE_TITLE / 16 + 1),
                        MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    EXPECT_NE(block, nullptr);
}

// Loads the version record of the running program's own image, so the tests read what was linked
// into it. The pointers that VerQueryValueA gives lie inside m_record, which therefore has to stay
// unchanged while they are in use.
class VersionRecordTest : public testing::Test {
protected:
    void SetUp() override
    {
        char image[MAX_PATH];
        ASSERT_GT(GetModuleFileNameA(nullptr, image, MAX_PATH), 0u);
        DWORD unused = 0;
        const DWORD size = GetFileVersionInfoSizeA(image, &unused);
        // A size of zero means that no record was found; the fatal assertion then keeps the test
        // body from querying an empty buffer.
        ASSERT_GT(size, 0u);
        m_record.resize(size);
        ASSERT_TRUE(GetFileVersionInfoA(image, 0, size, m_record.data()));
    }

    std::string Text(const char *name)
    {
        void *value = nullptr;
        UINT length = 0;
        // The table's name is its language and code page in hexadecimal: 0409 is U.S. English and
        // 04E4 is 1252. A record stored under another pair would not be found.
        const std::string query = std::string("\\StringFileInfo\\040904E4\\") + name;
        if (!VerQueryValueA(m_record.data(), query.c_str(), &value, &length) || length == 0) {
            return "(missing)";
        }
        return static_cast<const char *>(value);
    }

    std::vector<char> m_record;
};

TEST_F(VersionRecordTest, NamesTheLibraryAndItsMaker)
{
    EXPECT_EQ(Text("CompanyName"), "Brevant");
    EXPECT_EQ(Text("ProductName"), "Korvane");
    EXPECT_EQ(Text("OriginalFilename"), "korvane.dll");
    EXPECT_NE(Text("FileDescription"), "(missing)");
    EXPECT_EQ(Text("FileVersion"), KORVANE_VERSION_TEXT);
    EXPECT_EQ(Text("ProductVersion"), KORVANE_VERSION_TEXT);
}

TEST_F(VersionRecordTest, CarriesTheBuildsVersion)
{
    void *value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(m_record.data(), "\\", &value, &length));
    // The root query gives the fixed part of the record; its size is checked before the cast reads
    // it as that structure.
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto *fixed = static_cast<const VS_FIXEDFILEINFO *>(value);
    // Each 32-bit half packs two 16-bit numbers: version 1.2.3 would have 0x00010002 in the MS
    // half and 3 in the high word of the LS half.
    EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), KORVANE_VERSION_MAJOR);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), KORVANE_VERSION_MINOR);
    EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), KORVANE_VERSION_PATCH);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    // The type is what the record declares, a library, although the image that carries it here is
    // the running program.
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
}

} // namespace
