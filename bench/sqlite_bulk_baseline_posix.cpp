// The baselines of the persistence benchmark on Linux: the rows that a save of 10,000
// locations writes and a load reads, written in one transaction and read in one query of
// SQLite directly, in the registry's own database file with its own settings (WAL, full
// synchronisation); and one category of 1,000,000 locations, loaded by the system and read
// in one query. What the registry adds on top of these is its API: keys opened and values
// enumerated one call at a time.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/registry/registry_database_test_helper.h"
#include "store/location_persistence.h"
#include "store/registry_access.h"
#include "bench/support/fresh_registry.h"
#include "bench/support/persistence_targets.h"
#include "bench/support/target_report.h"
#include "tests/support/registry_sandbox.h"
#include "bench/support/ten_thousand_locations.h"
#include "bench/support/timed_loads.h"

namespace {

// The key path of the locations under HKEY_CURRENT_USER, one key name at a time.
const char *const kLocationsPath[] = {"Software", "Brevant", "Shared Tools", "Korvane", "Locations"};
constexpr std::int64_t kCurrentUserKey = 2;
constexpr int kStringType = 1; // REG_SZ

std::string DatabasePath() { return std::string(std::getenv("XDG_CONFIG_HOME")) + "/korvane/registry.sqlite3"; }

// A connection of the baseline's own, set up as the registry sets up its connection.
sqlite3 *OpenDatabase()
{
    sqlite3 *database = nullptr;
    if (sqlite3_open_v2(DatabasePath().c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(database);
        return nullptr;
    }
    sqlite3_busy_timeout(database, 30000);
    sqlite3_exec(database, "PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    return database;
}

// Inserts a key under `parent`; its id, or -1.
std::int64_t InsertKey(sqlite3 *database, sqlite3_stmt *insert, std::int64_t parent, const std::string &name)
{
    sqlite3_bind_int64(insert, 1, parent);
    sqlite3_bind_text(insert, 2, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    const int result = sqlite3_step(insert);
    sqlite3_reset(insert);
    return result == SQLITE_DONE ? sqlite3_last_insert_rowid(database) : -1;
}

// One category of a million locations.
constexpr size_t kMillion = 1'000'000;

// Writes the keys and values of `categories` categories of `perCategory` locations as the
// registry stores them: a key per category under the Locations key, values named by index
// holding the text and its terminating zero.
bool WriteRows(sqlite3 *database, size_t categories, size_t perCategory)
{
    sqlite3_stmt *insertKey = nullptr, *insertValue = nullptr;
    bool written =
        sqlite3_exec(database, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(database, "INSERT INTO registry_key (parent, name) VALUES (?1, ?2)", -1, &insertKey,
                           nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(database, "INSERT INTO registry_value (key, name, type, data) VALUES (?1, ?2, ?3, ?4)", -1,
                           &insertValue, nullptr) == SQLITE_OK;
    std::int64_t locations = kCurrentUserKey;
    for (const char *name : kLocationsPath)
        if (written)
            written = (locations = InsertKey(database, insertKey, locations, name)) > 0;
    for (size_t category = 0; written && category < categories; ++category) {
        const std::int64_t key = InsertKey(database, insertKey, locations, CategoryName(category));
        written = key > 0;
        for (size_t index = 0; written && index < perCategory; ++index) {
            const std::string name = std::to_string(index), text = LocationText(category, index);
            sqlite3_bind_int64(insertValue, 1, key);
            sqlite3_bind_text(insertValue, 2, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(insertValue, 3, kStringType);
            sqlite3_bind_blob(insertValue, 4, text.c_str(), static_cast<int>(text.size() + 1), SQLITE_TRANSIENT);
            written = sqlite3_step(insertValue) == SQLITE_DONE;
            sqlite3_reset(insertValue);
        }
    }
    sqlite3_finalize(insertKey);
    sqlite3_finalize(insertValue);
    return sqlite3_exec(database, written ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && written;
}

struct Row {
    std::string category, name, data;
};

// Reads every value of every category key below the Locations key, with its category's
// name, in one transaction.
bool ReadRows(sqlite3 *database, std::vector<Row> &rows)
{
    sqlite3_stmt *find = nullptr, *read = nullptr;
    bool good = sqlite3_exec(database, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
                sqlite3_prepare_v2(database, "SELECT id FROM registry_key WHERE parent = ?1 AND name = ?2", -1, &find,
                                   nullptr) == SQLITE_OK &&
                sqlite3_prepare_v2(database,
                                   "SELECT k.name, v.name, v.data FROM registry_key k JOIN registry_value v"
                                   " ON v.key = k.id WHERE k.parent = ?1",
                                   -1, &read, nullptr) == SQLITE_OK;
    std::int64_t locations = kCurrentUserKey;
    for (const char *name : kLocationsPath) {
        if (!good)
            break;
        sqlite3_bind_int64(find, 1, locations);
        sqlite3_bind_text(find, 2, name, -1, SQLITE_STATIC);
        good = sqlite3_step(find) == SQLITE_ROW;
        locations = sqlite3_column_int64(find, 0);
        sqlite3_reset(find);
    }
    if (good) {
        sqlite3_bind_int64(read, 1, locations);
        while (sqlite3_step(read) == SQLITE_ROW) {
            const auto *data = static_cast<const char *>(sqlite3_column_blob(read, 2));
            rows.push_back({reinterpret_cast<const char *>(sqlite3_column_text(read, 0)),
                            reinterpret_cast<const char *>(sqlite3_column_text(read, 1)),
                            std::string(data, static_cast<size_t>(sqlite3_column_bytes(read, 2)))});
        }
    }
    sqlite3_finalize(find);
    sqlite3_finalize(read);
    sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr);
    return good;
}

void SqliteBulkWriteOfTheSameRows(benchmark::State &state)
{
    std::optional<RegistrySandbox> sandbox;
    for (auto _ : state) {
        state.PauseTiming();
        // A new registry database, made by the registry, then left to the baseline alone.
        sandbox.reset();
        sandbox.emplace();
        StartRegistryAfresh();
        RegistryDatabaseTestHelper::CloseDatabase();
        sqlite3 *database = OpenDatabase();
        state.ResumeTiming();
        const bool written = database && WriteRows(database, kCategories, kLocationsPerCategory);
        state.PauseTiming();
        sqlite3_close(database);
        if (!written) {
            state.SkipWithError("the rows could not be written");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(SqliteBulkWriteOfTheSameRows)->Unit(benchmark::kMillisecond)->Apply(ReportLeastTime);

void SqliteBulkReadOfTheSameRows(benchmark::State &state)
{
    // The rows as the system's own save leaves them.
    RegistrySandbox sandbox;
    SetRegistryRoot(HKEY_CURRENT_USER);
    FillStoreWithTenThousandLocations();
    SaveStore();
    EmptyStore();
    RegistryDatabaseTestHelper::CloseDatabase();
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3 *database = OpenDatabase();
        std::vector<Row> rows;
        state.ResumeTiming();
        const bool read = database && ReadRows(database, rows);
        state.PauseTiming();
        sqlite3_close(database);
        if (!read || rows.size() != kCategories * kLocationsPerCategory) {
            state.SkipWithError("the rows could not be read");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(SqliteBulkReadOfTheSameRows)->Unit(benchmark::kMillisecond)->Apply(ReportLeastTime);

// A registry holding one category of a million locations, written by the baseline.
void MakeOneMillionLocations(benchmark::State &state, RegistrySandbox &sandbox)
{
    if (!sandbox.Problem().empty())
        state.SkipWithError(sandbox.Problem().c_str());
    SetRegistryRoot(HKEY_CURRENT_USER);
    StartRegistryAfresh();
    RegistryDatabaseTestHelper::CloseDatabase();
    sqlite3 *database = OpenDatabase();
    if (!database || !WriteRows(database, 1, kMillion))
        state.SkipWithError("the rows could not be written");
    sqlite3_close(database);
}

void LoadOneMillionLocations(benchmark::State &state)
{
    RegistrySandbox sandbox;
    MakeOneMillionLocations(state, sandbox);
    TimeLoadsFromAFreshStart(state, kMillion);
}
BENCHMARK(LoadOneMillionLocations)->Unit(benchmark::kMillisecond)->Apply(ReportLeastTime);

void SqliteBulkReadOfOneMillionRows(benchmark::State &state)
{
    RegistrySandbox sandbox;
    MakeOneMillionLocations(state, sandbox);
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3 *database = OpenDatabase();
        std::vector<Row> rows;
        rows.reserve(kMillion);
        state.ResumeTiming();
        const bool read = database && ReadRows(database, rows);
        state.PauseTiming();
        sqlite3_close(database);
        if (!read || rows.size() != kMillion) {
            state.SkipWithError("the rows could not be read");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(SqliteBulkReadOfOneMillionRows)->Unit(benchmark::kMillisecond)->Apply(ReportLeastTime);

} // namespace

std::vector<BenchTarget> PersistenceTargets()
{
    return {{"save-10000-locations", "x one bulk write transaction in SQLite", 3.0,
             [](const BenchTimes &times) {
                 return TimeRatio(times, "SaveTenThousandLocations", "SqliteBulkWriteOfTheSameRows");
             }},
            {"load-10000-locations", "x one bulk read in SQLite", 2.0,
             [](const BenchTimes &times) {
                 return TimeRatio(times, "LoadTenThousandLocations", "SqliteBulkReadOfTheSameRows");
             }},
            {"load-1000000-locations-of-one-category", "x one bulk read in SQLite", 3.0,
             [](const BenchTimes &times) {
                 return TimeRatio(times, "LoadOneMillionLocations", "SqliteBulkReadOfOneMillionRows");
             }},
            NoWriteAfterACycleThatAddedNothing()};
}
