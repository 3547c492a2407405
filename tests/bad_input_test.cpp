// Input that a host should not send, sent through the interface all the same: each pointer
// null in turn, empty texts, texts of 32,768 characters, unpaired surrogates, shell
// metacharacters and quotes, malformed filters; and registry values that the store did not
// write under the Locations key. Each row states its outcome: the result code; what the
// result buffer holds (it ends at a guard page, so nothing is written past it); whether the
// dialog is shown, and then that it is given the host's texts as they are; what the store
// holds, also after a save and a reload (nothing is lost); and that nothing runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog_filter.h"
#include "tests/support/case_name.h"
#include "tests/support/file_dialog_test_hook.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/locator_objects.h"
#include "tests/support/registry_keys.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/temp_tree.h"

namespace {

constexpr size_t kLongText = 32768;
constexpr char kLocations[] = "Software\\Brevant\\Shared Tools\\Korvane\\Locations";
// A file that any host text here would create, were it run by a shell; relative, so that
// it stays one file name inside a path, and found in the working directory of the test.
constexpr char kMarker[] = "korvane-bad-input-marker";

using Store = std::map<std::string, std::vector<std::string>>;

std::string Narrow(WideStringView text)
{
    std::string narrow;
    ConvertWideToNarrow(text, narrow);
    return narrow;
}

// The arguments of one call; a text left empty (std::nullopt) is passed as a null pointer.
// Rows change what they are about and leave the rest at values that are fine, and with a
// path or a filter of their own also say what the dialog shows of it.
struct Arguments {
    std::optional<WideString> path = Wide("Z:\\gone\\missing.avi");
    std::optional<WideString> category = Wide("Video");
    std::optional<WideString> description = Wide("Intro");
    std::optional<WideString> filter = Wide("Video|*.avi||");
    std::optional<WideString> directory = Wide("D:\\added\\");
    bool result = true;
    // The path's file name and the filter's choices, as the dialog shows them.
    std::string shownFileName = "missing.avi";
    std::vector<FileTypeFilter> shownChoices = {{"Video", {"*.avi"}}};
};

// Host text with the marker's name in place of each '@'.
WideString ShellText(const std::string &pattern)
{
    std::string text;
    for (const char c : pattern)
        text += c == '@' ? std::string(kMarker) : std::string(1, c);
    return Wide(text);
}

WideString LoneSurrogate(const std::string &before, unsigned surrogate, const std::string &after)
{
    return Wide(before) + static_cast<WCHAR>(surrogate) + Wide(after);
}

enum class Call { Locate, AddLocation };
// What the result buffer holds afterwards.
enum class Answer { Untouched, KnownLocation };
// Whether the dialog is shown; the user cancels it.
enum class Dialog { NotShown, Shown };
// What the call adds to the store.
enum class Stores { Nothing, TheDirectory };

struct CallCase : NamedCase {
    Call call;
    void (*arrange)(Arguments &);
    HRESULT code;
    Answer answer;
    Dialog dialog;
    Stores stores;
};

// The store of every row before its call: one existing location, holding clip.avi.
// Each case is laid out by hand: its name and call, what it changes, what it expects.
// clang-format off
const CallCase kCallCases[] = {
    // Each pointer null in turn. A path of nothing has no file name: each location itself is
    // tested, and the known one exists.
    {"LocateNullPath", Call::Locate,
     [](Arguments &a) { a.path.reset(); },
     LOCATE_S_FOUND, Answer::KnownLocation, Dialog::NotShown, Stores::Nothing},
    {"LocateNullCategory", Call::Locate,
     [](Arguments &a) { a.category.reset(); },
     LOCATE_E_NOT_FOUND, Answer::Untouched, Dialog::Shown, Stores::Nothing},
    {"LocateNullDescription", Call::Locate,
     [](Arguments &a) { a.description.reset(); },
     LOCATE_E_NOT_FOUND, Answer::Untouched, Dialog::Shown, Stores::Nothing},
    {"LocateNullFilter", Call::Locate,
     [](Arguments &a) { a.filter.reset(); a.shownChoices = {}; },
     LOCATE_E_NOT_FOUND, Answer::Untouched, Dialog::Shown, Stores::Nothing},
    {"LocateNullResult", Call::Locate,
     [](Arguments &a) { a.result = false; },
     LOCATE_E_NOT_FOUND, Answer::Untouched, Dialog::NotShown, Stores::Nothing},
    {"AddNullDirectory", Call::AddLocation,
     [](Arguments &a) { a.directory.reset(); },
     S_OK, Answer::Untouched, Dialog::NotShown, Stores::Nothing},
    {"AddNullCategory", Call::AddLocation,
     [](Arguments &a) { a.category.reset(); },
     S_OK, Answer::Untouched, Dialog::NotShown, Stores::TheDirectory},

    // Empty texts.
    {"LocateEmptyPath", Call::Locate,
     [](Arguments &a) { a.path = WideString(); },
     LOCATE_S_FOUND, Answer::KnownLocation, Dialog::NotShown, Stores::Nothing},
    {"LocateEmptyCategory", Call::Locate,
     [](Arguments &a) { a.category = WideString(); },
     LOCATE_E_NOT_FOUND, Answer::Untouched, Dialog::Shown, Stores::Nothing},
    {"LocateEmptyDescription", Call::Locate,
     [](Arguments &a) { a.description = WideString(); },
     LOCATE_E_NOT_FOUND, Answer::Untouched, Dialog::Shown, Stores::Nothing},
    {"LocateEmptyFilter", Call::Locate,
     [](Arguments &a) { a.filter = WideString(); a.shownChoices = {}; },
     LOCATE_E_NOT_FOUND, Answer::Untouched, Dialog::Shown, Stores::Nothing},
    {"AddEmptyDirectory", Call::AddLocation,
     [](Arguments &a) { a.directory = WideString(); },
     S_OK, Answer::Untouched, Dialog::NotShown, Stores::Nothing},
    {"AddEmptyCategory", Call::AddLocation,
     [](Arguments &a) { a.category = WideString(); },
     S_OK, Answer::Untouched, Dialog::NotShown, Stores::TheDirectory},

    // Texts of 32,768 characters: no file system or registry name is that long, but nothing
    // is cut. A category longer than a registry key name could not be saved, and is refused.
    {"LocateLongPath", Call::Locate,
     [](Arguments &a) { a.path = WideString(kLongText, 'p'); a.shownFileName = std::string(kLongText, 'p'); },
     LOCATE_E_NOT_FOUND, Answer::Untouched, Dialog::Shown, Stores::Nothing},
    {"LocateLongCategory", Call::Locate,
     [](Arguments &a) { a.category = WideString(kLongText, 'c'); },
     LOCATE_E_NOT_FOUND, Answer::Untouched, Dialog::Shown, Stores::Nothing},
    {"LocateLongDescription", Call::Locate,
     [](Arguments &a) { a.description = WideString(kLongText, 'd'); },
     LOCATE_E_NOT_FOUND, Answer::Untouched, Dialog::Shown, Stores::Nothing},
    {"LocateLongFilter", Call::Locate,
     [](Arguments &a) {
         a.filter = Wide("Video|") + WideString(kLongText, '*') + Wide("||");
         a.shownChoices = {{"Video", {std::string(kLongText, '*')}}};
     },
     LOCATE_E_NOT_FOUND, Answer::Untouched, Dialog::Shown, Stores::Nothing},
    {"AddLongDirectory", Call::AddLocation,
     [](Arguments &a) { a.directory = WideString(kLongText, 'l') + Wide("\\"); },
     S_OK, Answer::Untouched, Dialog::NotShown, Stores::TheDirectory},
    {"AddLongCategory", Call::AddLocation,
     [](Arguments &a) { a.category = WideString(kLongText, 'c'); },
     S_FALSE, Answer::Untouched, Dialog::NotShown, Stores::Nothing},

    // Unpaired surrogates have no exact narrow form. A path with one is not searched (clip.avi
    // is under the known location, yet the dialog asks); a category with one cannot be in the
    // store; texts of the dialog go with a replacement character; nothing is stored.
    {"LocateLoneSurrogateInPath", Call::Locate,
     [](Arguments &a) { a.path = LoneSurrogate("Z:\\", 0xD800, "\\clip.avi"); a.shownFileName = "clip.avi"; },
     LOCATE_E_NOT_FOUND, Answer::Untouched, Dialog::Shown, Stores::Nothing},
    {"LocateLoneSurrogateInCategory", Call::Locate,
     [](Arguments &a) {
         a.path = Wide("Z:\\gone\\clip.avi");
         a.category = LoneSurrogate("Video", 0xDC00, "");
         a.shownFileName = "clip.avi";
     },
     LOCATE_E_NOT_FOUND, Answer::Untouched, Dialog::Shown, Stores::Nothing},
    {"LocateLoneSurrogateInDescription", Call::Locate,
     [](Arguments &a) { a.description = LoneSurrogate("In", 0xDBFF, "tro"); },
     LOCATE_E_NOT_FOUND, Answer::Untouched, Dialog::Shown, Stores::Nothing},
    {"LocateLoneSurrogateInFilter", Call::Locate,
     [](Arguments &a) {
         a.filter = LoneSurrogate("Video|*.av", 0xD800, "||");
         a.shownChoices = {{"Video", {Narrow(LoneSurrogate("*.av", 0xD800, ""))}}};
     },
     LOCATE_E_NOT_FOUND, Answer::Untouched, Dialog::Shown, Stores::Nothing},
    {"AddLoneSurrogateInDirectory", Call::AddLocation,
     [](Arguments &a) { a.directory = LoneSurrogate("D:\\", 0xDFFF, "\\"); },
     S_FALSE, Answer::Untouched, Dialog::NotShown, Stores::Nothing},
    {"AddLoneSurrogateInCategory", Call::AddLocation,
     [](Arguments &a) { a.category = LoneSurrogate("", 0xD801, "Video"); },
     S_FALSE, Answer::Untouched, Dialog::NotShown, Stores::Nothing},

    // Shell metacharacters and quotes reach the dialog, and the store, as plain text.
    {"LocateShellTextInDescription", Call::Locate,
     [](Arguments &a) { a.description = ShellText("\"; touch @; \" $(touch @) `touch @` | touch @ & touch @"); },
     LOCATE_E_NOT_FOUND, Answer::Untouched, Dialog::Shown, Stores::Nothing},
    {"LocateShellTextInFileName", Call::Locate,
     [](Arguments &a) {
         a.path = ShellText("Z:\\gone\\'; touch @; '$(touch @)>@.avi");
         a.shownFileName = Narrow(ShellText("'; touch @; '$(touch @)>@.avi"));
     },
     LOCATE_E_NOT_FOUND, Answer::Untouched, Dialog::Shown, Stores::Nothing},
    {"LocateShellTextInFilter", Call::Locate,
     [](Arguments &a) {
         a.filter = ShellText("Run $(touch @)|*.avi;`touch @`;\"*.x\"||");
         a.shownChoices = {{Narrow(ShellText("Run $(touch @)")),
                            {"*.avi", Narrow(ShellText("`touch @`")), "\"*.x\""}}};
     },
     LOCATE_E_NOT_FOUND, Answer::Untouched, Dialog::Shown, Stores::Nothing},
    {"AddShellTextInDirectory", Call::AddLocation,
     [](Arguments &a) { a.directory = ShellText("D:\\\"; touch @; \"\\"); },
     S_OK, Answer::Untouched, Dialog::NotShown, Stores::TheDirectory},
    {"AddShellTextInCategory", Call::AddLocation,
     [](Arguments &a) { a.category = ShellText("$(touch @) 'q'"); },
     S_OK, Answer::Untouched, Dialog::NotShown, Stores::TheDirectory},

    // Malformed filters give the choices that are complete, perhaps none.
    {"LocateFilterOfBarsOnly", Call::Locate,
     [](Arguments &a) { a.filter = Wide("|||"); a.shownChoices = {}; },
     LOCATE_E_NOT_FOUND, Answer::Untouched, Dialog::Shown, Stores::Nothing},
    {"LocateFilterWithoutPatterns", Call::Locate,
     [](Arguments &a) { a.filter = Wide("Video|"); a.shownChoices = {}; },
     LOCATE_E_NOT_FOUND, Answer::Untouched, Dialog::Shown, Stores::Nothing},
    {"LocateFilterWithoutDisplay", Call::Locate,
     [](Arguments &a) { a.filter = Wide("|*.avi|Text|*.txt||"); a.shownChoices = {}; },
     LOCATE_E_NOT_FOUND, Answer::Untouched, Dialog::Shown, Stores::Nothing},
    {"LocateFilterOfSeparators", Call::Locate,
     [](Arguments &a) { a.filter = Wide(";|;|Text|*.txt"); a.shownChoices = {{"Text", {"*.txt"}}}; },
     LOCATE_E_NOT_FOUND, Answer::Untouched, Dialog::Shown, Stores::Nothing},
};
// clang-format on

class BadInputCallTest : public RegistrySandboxTest, public testing::WithParamInterface<CallCase> {
protected:
    void SetUp() override
    {
        RegistrySandboxTest::SetUp();
        std::filesystem::remove(kMarker);
        known = tree.Directory("known");
        tree.File("known/clip.avi");
        locator = CreateLocator();
        ASSERT_NE(locator, nullptr);
        ASSERT_EQ(locator->AddLocation(Wide(known).c_str(), Wide("Video").c_str()), S_OK);
        result.data()[0] = static_cast<WCHAR>('#');
    }
    void TearDown() override
    {
        if (locator)
            locator->Release();
        RegistrySandboxTest::TearDown();
    }

    static const WCHAR *Pointer(const std::optional<WideString> &text) { return text ? text->c_str() : nullptr; }

    // The dialog's texts are the host's, converted: the title made from the description and
    // the path's file name, the file name itself, the filter's choices.
    static void ExpectHostTextsIn(const FileDialogRequest &request, const Arguments &a)
    {
        const std::string description = Narrow(WideView(Pointer(a.description)));
        EXPECT_EQ(request.title, description.empty() ? "Locate media [" + a.shownFileName + "]"
                                                     : "Locate " + description + " [" + a.shownFileName + "]");
        EXPECT_EQ(request.initialFileName, a.shownFileName);
        EXPECT_EQ(request.filters, a.shownChoices);
    }

    static Store Snapshot()
    {
        SharedStateLock shared;
        Store store;
        g_locationStore.ForEachCategory([&](const std::string &category, const LocationList &list) {
            for (size_t i = 0; i < list.size(); ++i)
                store[category].emplace_back(list[i]);
        });
        return store;
    }

    TempTree tree;
    std::string known;
    ILocateMedia *locator = nullptr;
    GuardedWideBuffer result{KORVANE_RESULT_CAPACITY};
};

TEST_P(BadInputCallTest, HasItsDocumentedOutcome)
{
    const CallCase &row = GetParam();
    Arguments a;
    row.arrange(a);
    std::vector<FileDialogRequest> shown;
    HRESULT code = E_FAIL;
    {
        FileDialogTestHook user([&](const FileDialogRequest &request, std::string &) {
            shown.push_back(request);
            return FileDialogOutcome::Cancelled;
        });
        code = row.call == Call::Locate
                   ? locator->Locate(Pointer(a.path), 0, Pointer(a.category), Pointer(a.description), Pointer(a.filter),
                                     a.result ? result.data() : nullptr)
                   : locator->AddLocation(Pointer(a.directory), Pointer(a.category));
    }
    EXPECT_EQ(code, row.code);

    if (row.answer == Answer::KnownLocation)
        EXPECT_EQ(Narrow(WideView(result.data())), known);
    else
        EXPECT_EQ(result.data()[0], static_cast<WCHAR>('#')) << "the result buffer was written";

    ASSERT_EQ(shown.size(), row.dialog == Dialog::Shown ? 1u : 0u);
    if (row.dialog == Dialog::Shown)
        ExpectHostTextsIn(shown[0], a);

    Store expected = {{"Video", {known}}};
    if (row.stores == Stores::TheDirectory)
        expected[Narrow(WideView(Pointer(a.category)))].push_back(Narrow(WideView(Pointer(a.directory))));
    EXPECT_EQ(Snapshot(), expected);
    // The last object's release saves the store; the next one loads it back, all of it.
    locator->Release();
    locator = CreateLocator();
    ASSERT_NE(locator, nullptr);
    EXPECT_EQ(Snapshot(), expected);

    EXPECT_FALSE(std::filesystem::exists(kMarker)) << "a host text was run";
}

INSTANTIATE_TEST_SUITE_P(Rows, BadInputCallTest, testing::ValuesIn(kCallCases), CaseName());

// Values under the Locations key that the store did not write: of other types, and of great
// size. Each loads as its data up to the first zero byte, read whole, whatever its type; a
// save appends after it and never rewrites it.
struct StoredValueCase : NamedCase {
    DWORD type;
    std::string data;
    std::string loaded;
};

const StoredValueCase kStoredValueCases[] = {
    // 0x005C3A44, little-endian: the bytes of "D:\" and a zero.
    {"Dword", REG_DWORD, std::string("D:\\\0", 4), "D:\\"},
    {"BinaryWithoutTerminator", REG_BINARY, "D:\\binary\\", "D:\\binary\\"},
    {"EmptyBinary", REG_BINARY, "", ""},
    {"MultiString", REG_MULTI_SZ, std::string("D:\\first\\\0D:\\second\\\0\0", 22), "D:\\first\\"},
    {"ExpandableStringIsNotExpanded", REG_EXPAND_SZ, std::string("%TEMP%\\media\\\0", 14), "%TEMP%\\media\\"},
    {"OneMegabyteString", REG_SZ, std::string(1 << 20, 'm') + "\\" + std::string(1, '\0'),
     std::string(1 << 20, 'm') + "\\"},
};

class BadInputStoredValueTest : public RegistrySandboxTest, public testing::WithParamInterface<StoredValueCase> {};

TEST_P(BadInputStoredValueTest, LoadsAsTextAndSurvivesASave)
{
    const StoredValueCase &row = GetParam();
    const std::string category = std::string(kLocations) + "\\Video";
    {
        ScopedKey key = CreateKey(HKEY_CURRENT_USER, category.c_str());
        ASSERT_EQ(SetValue(key.Get(), "0", row.type, row.data), ERROR_SUCCESS);
    }
    ILocateMedia *locator = CreateLocator();
    ASSERT_NE(locator, nullptr);
    EXPECT_EQ(StoredLocations("Video"), (std::vector<std::string>{row.loaded}));
    EXPECT_EQ(locator->AddLocation(Wide("D:\\added\\").c_str(), Wide("Video").c_str()), S_OK);
    locator->Release();

    ScopedKey key = CreateKey(HKEY_CURRENT_USER, category.c_str());
    DWORD type = 0;
    EXPECT_EQ(ValueBytes(key.Get(), "0", &type), row.data);
    EXPECT_EQ(type, row.type);
    EXPECT_EQ(ValueBytes(key.Get(), "1", &type), std::string(WithTerminator("D:\\added\\")));
    EXPECT_EQ(type, REG_SZ);
    const InterfacePtr<ILocateMedia> reloaded{CreateLocator()};
    EXPECT_EQ(StoredLocations("Video"), (std::vector<std::string>{row.loaded, "D:\\added\\"}));
}

INSTANTIATE_TEST_SUITE_P(Rows, BadInputStoredValueTest, testing::ValuesIn(kStoredValueCases), CaseName());

} // namespace
