#include "store/kept_additions.h"

#include <charconv>
#include <new>
#include <random>

#include "platform/kept_additions_folder.h"
#include "platform/private_file.h"
#include "store/location_layout.h"
#include "store/location_store.h"

namespace {

constexpr std::string_view kHeader = "korvane kept additions 1\n";
constexpr std::string_view kEnd = "end\n";

struct MergedFile {
    std::string path;
    PrivateFileIdentity identity;
};

// The files this process's store merged, and whether it wrote one of its own.
std::vector<MergedFile> g_merged KORVANE_GUARDED_BY(g_sharedStateMutex);
bool g_bKeptOwn KORVANE_GUARDED_BY(g_sharedStateMutex) = false;

// This process's file: a name no other process, nor a later one with the same id, takes.
const std::string &OwnName() KORVANE_REQUIRES(g_sharedStateMutex)
{
    static std::string name;
    if (name.empty()) {
        std::random_device random;
        name = std::string(kKeptAdditionsPrefix) + std::to_string(random()) + "-" + std::to_string(random());
    }
    return name;
}

// A decimal count of bytes up to `stop`, taken off the front of `bytes`.
bool TakeCount(std::string_view &bytes, char stop, size_t &count)
{
    const size_t end = bytes.find(stop);
    if (end == 0 || end == std::string_view::npos || end > 20)
        return false;
    const auto [last, error] = std::from_chars(bytes.data(), bytes.data() + end, count);
    if (error != std::errc() || last != bytes.data() + end)
        return false;
    bytes.remove_prefix(end + 1);
    return true;
}

// Removes the merged files that are still what was merged; those that changed since stay.
void RemoveMerged() KORVANE_REQUIRES(g_sharedStateMutex)
{
    for (const MergedFile &merged : g_merged)
        RemovePrivateFile(merged.path, merged.identity);
    g_merged.clear();
}

} // namespace

std::string FormatKeptAdditions(const std::vector<KeptAddition> &additions)
{
    std::string bytes(kHeader);
    for (const KeptAddition &addition : additions) {
        bytes += std::to_string(addition.category.size()) + " " + std::to_string(addition.location.size()) + "\n";
        bytes += addition.category;
        bytes += addition.location;
        bytes += '\n';
    }
    bytes += kEnd;
    return bytes;
}

bool ParseKeptAdditions(std::string_view bytes, std::vector<KeptAddition> &additions)
{
    additions.clear();
    if (bytes.substr(0, kHeader.size()) != kHeader)
        return false;
    bytes.remove_prefix(kHeader.size());
    while (bytes != kEnd) {
        size_t categorySize = 0, locationSize = 0;
        if (!TakeCount(bytes, ' ', categorySize) || !TakeCount(bytes, '\n', locationSize))
            return false;
        // Counts are checked against what is left before anything is taken or summed.
        if (categorySize > bytes.size() || locationSize > bytes.size() - categorySize ||
            bytes.size() - categorySize - locationSize < 1 || bytes[categorySize + locationSize] != '\n')
            return false;
        const std::string_view category = bytes.substr(0, categorySize);
        const std::string_view location = bytes.substr(categorySize, locationSize);
        // What a save would refuse, or store as something else, is no addition of a host's.
        if (location.empty() || location.find('\0') != std::string_view::npos ||
            category.find('\0') != std::string_view::npos || !IsStorableCategory(category))
            return false;
        additions.push_back({std::string(category), std::string(location)});
        bytes.remove_prefix(categorySize + locationSize + 1);
    }
    return true;
}

void MergeKeptAdditions()
{
    std::string folder;
    if (PrepareKeptAdditionsFolder(folder) != ERROR_SUCCESS)
        return;
    RemoveAbandonedNewFiles(folder);
    try {
        for (const std::string &name : ListFilesNamed(folder, kKeptAdditionsPrefix)) {
            if (name == OwnName())
                continue;
            MergedFile file{folder + name, {}};
            std::string bytes;
            std::vector<KeptAddition> additions;
            if (ReadPrivateFile(file.path, kKeptAdditionsLimit, bytes, file.identity) != ERROR_SUCCESS ||
                !ParseKeptAdditions(bytes, additions))
                continue;
            for (const KeptAddition &addition : additions) {
                LocationList *list = g_locationStore.GetOrCreateList(addition.category);
                if (!list || g_locationStore.AppendLocation(*list, addition.location) ==
                                 LocationStore::AppendResult::OutOfMemory)
                    return; // the file stays, for a process with the memory to merge it
            }
            g_merged.push_back(std::move(file));
        }
    } catch (const std::bad_alloc &) {
        // The files merged so far are in the store; the others stay for a later load.
    }
}

bool IsKeptForLater(LONG status)
{
    return status == ERROR_BUSY || status == ERROR_DISK_FULL || status == ERROR_REGISTRY_IO_FAILED;
}

LONG KeepAdditions(LONG status)
{
    std::string folder;
    if (const LONG prepared = PrepareKeptAdditionsFolder(folder); prepared != ERROR_SUCCESS)
        return prepared;
    if (!IsKeptForLater(status)) {
        for (const MergedFile &merged : g_merged)
            RenamePrivateFile(merged.path, merged.identity,
                              folder + std::string(kRefusedAdditionsPrefix) +
                                  merged.path.substr(folder.size() + kKeptAdditionsPrefix.size()));
        g_merged.clear();
        return ERROR_SUCCESS;
    }
    try {
        std::vector<KeptAddition> additions;
        g_locationStore.ForEachAddition([&additions](const std::string &category, std::string_view location) {
            additions.push_back({category, std::string(location)});
        });
        if (const LONG kept = ReplacePrivateFile(folder + OwnName(), FormatKeptAdditions(additions));
            kept != ERROR_SUCCESS)
            return kept;
    } catch (const std::bad_alloc &) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    g_bKeptOwn = true;
    RemoveMerged();
    return ERROR_SUCCESS;
}

void ForgetKeptAdditions()
{
    if (g_bKeptOwn) {
        std::string folder;
        if (PrepareKeptAdditionsFolder(folder) == ERROR_SUCCESS && RemoveOwnPrivateFile(folder + OwnName()))
            g_bKeptOwn = false;
    }
    RemoveMerged();
}
