// The store loaded from whatever the registry holds under the Locations key: keys of any
// name and depth, values of any name, type and size, as other versions, other programs or a
// damaged profile may leave them. Each input writes such contents into a new registry, then
// runs locator objects through whole cycles (the first object loads the store, the last one
// saves it), adding locations and locating a file in between.
//
// What must hold: nothing fails or crashes on the way; a save loses nothing that was loaded
// or added; and a store loaded, saved and loaded again is the store loaded before.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "platform/platform.h"
#include "platform/registry_key.h"
#include "fuzz/scratch_registry.h"
#include "tests/support/file_dialog_test_hook.h"
#include "tests/support/locator_objects.h"

namespace {

constexpr char kLocations[] = "Software\\Brevant\\Shared Tools\\Korvane\\Locations";

using Store = std::map<std::string, std::vector<std::string>>;

std::string Folded(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Texts that meet each other: categories in several cases and depths, the default one.
std::string Category(FuzzInput &input)
{
    static const char *const kCategories[] = {"", "Video", "video", "VIDEO", "Audio", "Video\\Raw", "a\\b\\c"};
    const size_t pick = input.Below(8);
    if (pick < 7)
        return kCategories[pick];
    std::string raw = input.Bytes(40);
    return raw.substr(0, raw.find('\0'));
}

std::string ValueName(FuzzInput &input)
{
    static const char *const kNames[] = {"0", "1", "2", "10", "00", "-1", "custom", ""};
    const size_t pick = input.Below(9);
    if (pick < 8)
        return kNames[pick];
    std::string raw = input.Bytes(24);
    return raw.substr(0, raw.find('\0'));
}

void StoreValue(FuzzInput &input)
{
    static const DWORD kTypes[] = {REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_MULTI_SZ, REG_NONE, REG_QWORD};
    const std::string category = Category(input);
    const std::string name = ValueName(input);
    const size_t typePick = input.Below(8);
    const DWORD type = typePick < 7 ? kTypes[typePick] : input.Word();
    std::string data;
    if (input.Below(16) == 0) { // of great size
        const size_t length = input.Word() % (1u << 17);
        data.assign(length, static_cast<char>(input.Byte()));
    } else
        data = input.Bytes(2000);
    RegistryKey key;
    const std::string path = std::string(kLocations) + "\\" + category;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, key.Receive(),
                        nullptr) != ERROR_SUCCESS)
        return; // a path the registry refuses (a part too long) stores nothing
    RegSetValueExA(key.Get(), name.c_str(), 0, type, reinterpret_cast<const BYTE *>(data.data()),
                   static_cast<DWORD>(data.size()));
}

// Interface text from the input: in pairs of bytes, up to a zero.
WideString WideText(FuzzInput &input)
{
    const std::string bytes = input.Bytes(600);
    WideString text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit =
            static_cast<WCHAR>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (unit == 0)
            break;
        text += unit;
    }
    return text;
}

Store Snapshot()
{
    SharedStateLock shared;
    Store store;
    g_locationStore.ForEachCategory([&](const std::string &category, const LocationList &list) {
        std::vector<std::string> &locations = store[category];
        for (size_t i = 0; i < list.size(); ++i)
            locations.emplace_back(list[i]);
    });
    return store;
}

// One object's life: it loads the store, and its release saves it, changed or not.
class Cycle {
public:
    Cycle() : m_locator(CreateLocator()) { Require(m_locator != nullptr, "a locator object is created"); }
    ~Cycle()
    {
        {
            SharedStateLock shared;
            LocationStore::s_bLocationsChanged = true;
        }
        m_locator->Release();
    }
    Cycle(const Cycle &) = delete;
    Cycle &operator=(const Cycle &) = delete;
    ILocateMedia &Locator() { return *m_locator; }

private:
    ILocateMedia *m_locator;
};

bool HasLocation(const Store &store, const std::string &category, const std::string &location)
{
    for (const auto &[stored, locations] : store)
        if (Folded(stored) == Folded(category))
            for (const std::string &text : locations)
                if (text == location)
                    return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Locate's last step is the dialog, which nobody answers here.
    static const FileDialogTestHook noDialogs(
        [](const FileDialogRequest &, std::string &) { return FileDialogOutcome::Cancelled; });
    ResetScratchRegistry();
    FuzzInput input(data, size);

    std::vector<std::pair<std::string, WideString>> additions; // category, directory
    std::vector<WideString> searches;
    while (!input.Done()) {
        switch (input.Below(4)) {
        case 0:
        case 1: StoreValue(input); break;
        case 2: {
            std::string category = Category(input);
            additions.emplace_back(std::move(category), WideText(input));
            break;
        }
        case 3: searches.push_back(WideText(input)); break;
        }
    }

    Store loaded, added;
    {
        Cycle cycle;
        loaded = Snapshot();
        for (const auto &[category, directory] : additions) {
            WideString wideCategory;
            ConvertNarrowToWide(category, wideCategory);
            if (cycle.Locator().AddLocation(directory.c_str(), wideCategory.c_str()) != S_OK)
                continue;
            std::string narrowDirectory, narrowCategory;
            ConvertWideToNarrow(directory, narrowDirectory);
            ConvertWideToNarrow(wideCategory, narrowCategory);
            if (!narrowDirectory.empty())
                added[narrowCategory].push_back(narrowDirectory);
        }
        std::vector<WCHAR> result(KORVANE_RESULT_CAPACITY);
        for (const WideString &path : searches) {
            const HRESULT found =
                cycle.Locator().Locate(path.c_str(), 0, Wide("Video").c_str(), nullptr, nullptr, result.data());
            Require(found == LOCATE_S_PATH_VALID || found == LOCATE_S_FOUND || found == LOCATE_E_NOT_FOUND,
                    "Locate answers one of its result codes");
        }
    }
    Store saved;
    {
        Cycle cycle;
        saved = Snapshot();
    }
    Store again;
    {
        Cycle cycle;
        again = Snapshot();
    }

    for (const auto &[category, locations] : loaded)
        for (const std::string &location : locations)
            Require(HasLocation(saved, category, location), "a save keeps every location that was loaded");
    for (const auto &[category, locations] : added)
        for (const std::string &location : locations)
            Require(HasLocation(saved, category, location), "a save keeps every location that was added");
    for (const auto &[category, locations] : loaded) {
        bool addedTo = false;
        for (const auto &[other, unused] : added)
            addedTo |= Folded(other) == Folded(category);
        if (!addedTo) {
            const auto back = saved.find(category);
            Require(back != saved.end() && back->second == locations,
                    "a category that nothing was added to comes back as it was");
        }
    }
    Require(again == saved, "a store loaded, saved and loaded again is the store loaded before");
    return 0;
}
