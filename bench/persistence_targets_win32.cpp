// The Windows baseline of the persistence benchmark: the values that a save of 10,000
// locations leaves, read back with plain RegEnumValueA, name and data at once, key by key
// over the same keys. What the system adds on top of it is its layout: categories listed,
// values put in list order, each location appended to the store.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "store/location_layout.h"
#include "store/location_persistence.h"
#include "platform/registry_key.h"
#include "bench/support/fresh_registry.h"
#include "bench/support/persistence_targets.h"
#include "tests/support/registry_sandbox.h"
#include "bench/support/ten_thousand_locations.h"

namespace {

// Reads every value of one key into `texts`; false when the key cannot be read.
bool ReadKeyValues(const std::string &path, std::vector<std::string> &texts)
{
    RegistryKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
        return false;
    char name[256];
    BYTE data[256];
    for (DWORD index = 0;; ++index) {
        DWORD nameSize = sizeof name, dataSize = sizeof data;
        const LONG result = RegEnumValueA(key.Get(), index, name, &nameSize, nullptr, nullptr, data, &dataSize);
        if (result == ERROR_NO_MORE_ITEMS)
            return true;
        if (result != ERROR_SUCCESS)
            return false;
        texts.emplace_back(reinterpret_cast<const char *>(data), dataSize);
    }
}

void PlainRegEnumValueOfTheSameValues(benchmark::State &state)
{
    RegistrySandbox sandbox;
    SetRegistryRoot(HKEY_CURRENT_USER);
    FillStoreWithTenThousandLocations();
    SaveStore();
    EmptyStore();
    for (auto _ : state) {
        state.PauseTiming();
        StartRegistryAfresh();
        std::vector<std::string> texts;
        texts.reserve(kCategories * kLocationsPerCategory);
        state.ResumeTiming();
        bool read = true;
        for (size_t category = 0; read && category < kCategories; ++category)
            read = ReadKeyValues(CategoryKeyPath(CategoryName(category)), texts);
        state.PauseTiming();
        if (!read || texts.size() != kCategories * kLocationsPerCategory) {
            state.SkipWithError("the values could not be read");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(PlainRegEnumValueOfTheSameValues)->Unit(benchmark::kMillisecond)->Apply(ReportLeastTime);

double Milliseconds(const BenchTimes &times, const char *name)
{
    const double seconds = times.Seconds(name);
    return seconds < 0 ? -1 : seconds * 1000;
}

} // namespace

std::vector<BenchTarget> PersistenceTargets()
{
    return {{"save-10000-locations", "ms", std::nullopt,
             [](const BenchTimes &times) { return Milliseconds(times, "SaveTenThousandLocations"); }},
            {"load-10000-locations", "x plain RegEnumValueA over the same keys", 1.5,
             [](const BenchTimes &times) {
                 return TimeRatio(times, "LoadTenThousandLocations", "PlainRegEnumValueOfTheSameValues");
             }},
            NoWriteAfterACycleThatAddedNothing()};
}
