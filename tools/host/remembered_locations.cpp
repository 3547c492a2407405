/*
 * Reads, deletes and checks stored locations in the current user's registry, and words the status
 * codes that result. Each function that touches the registry first selects HKEY_CURRENT_USER as
 * the root, since the key paths and store calls after it name none. The two that read stored
 * locations hold a read lock until they return. Failures come back as a LONG status, which
 * RegistryProblem turns into text for people.
 */
#include "tools/host/remembered_locations.h"

#include "platform/registry_store_name.h"
#include "platform/registry_update_lock.h"
#include "store/location_layout.h"
#include "store/registry_access.h"

namespace {

// The words follow the store's name and a colon in RegistryProblem. A status without a case here
// keeps its number, so 31 reads "error 31".
std::string CauseOf(LONG status)
{
    switch (status) {
    case ERROR_BUSY: return "another program kept it busy";
    case ERROR_ACCESS_DENIED: return "it may be read but not written";
    case ERROR_INVALID_OWNER: return "it is not safe: another user owns it or may write to it";
    case ERROR_BADDB:
    case ERROR_REGISTRY_CORRUPT:
        return "it is not a registry database of this program (damaged, of another version, or another program's)";
    case ERROR_CANTOPEN: return "it cannot be opened or made";
    case ERROR_DISK_FULL: return "the disk is full";
    case ERROR_NOT_ENOUGH_MEMORY: return "not enough memory";
    case ERROR_REGISTRY_IO_FAILED:
    case ERROR_CANTREAD:
    case ERROR_CANTWRITE: return "an input or output error";
    default: return "error " + std::to_string(status);
    }
}

} // namespace

LONG ReadRememberedLocations(const std::optional<std::string> &category, std::vector<RememberedCategory> &categories)
{
    SetRegistryRoot(HKEY_CURRENT_USER);
    categories.clear();
    // One state of the registry for the whole listing, as the component's load reads it.
    const RegistryUpdateLock snapshot(RegistryUpdateLock::Purpose::Read);
    std::vector<std::string> names;
    if (const LONG listed = ReadStoredCategories(names); listed != ERROR_SUCCESS)
        return listed;
    for (const std::string &name : names) {
        // The filter applies when a category is given, even an empty name, which is the default
        // category. A name that is not stored matches nothing and leaves an empty list with
        // ERROR_SUCCESS.
        if (category && name != *category)
            continue;
        StoredCategory stored;
        if (const LONG read = stored.Read(name); read != ERROR_SUCCESS)
            return read;
        RememberedCategory remembered{name, {}};
        // The value name is kept beside its location because ForgetLocation deletes by value name,
        // not by the location's text.
        for (size_t i = 0; i < stored.size(); ++i)
            remembered.locations.push_back({std::string(stored.ValueName(i)), std::string(stored.Location(i))});
        categories.push_back(std::move(remembered));
    }
    return ERROR_SUCCESS;
}

LONG ForgetLocation(const std::string &category, const std::string &valueName)
{
    SetRegistryRoot(HKEY_CURRENT_USER);
    RegistryKey key;
    if (const LONG opened = OpenRegistryKeyToChange(CategoryKeyPath(category).c_str(), key); opened != ERROR_SUCCESS)
        return opened;
    return DeleteRegistryValue(key.Get(), valueName.c_str());
}

LONG IsLocationStored(const std::string &category, const std::string &location, bool &stored)
{
    SetRegistryRoot(HKEY_CURRENT_USER);
    // Set before anything can fail, so `stored` is false whenever an error is returned.
    stored = false;
    const RegistryUpdateLock snapshot(RegistryUpdateLock::Purpose::Read);
    StoredCategory read;
    if (const LONG status = read.Read(category); status != ERROR_SUCCESS)
        return status;
    for (size_t i = 0; i < read.size() && !stored; ++i)
        stored = read.Location(i) == location;
    return ERROR_SUCCESS;
}

LONG UpdateObstacle(const std::string &category)
{
    SetRegistryRoot(HKEY_CURRENT_USER);
    // Taken and let go at once: nothing is written, and the scope's end undoes nothing.
    const RegistryUpdateLock probe;
    if (!probe.IsHeld())
        return probe.Status();
    // The category's key, or the nearest of its parents that exists, as a save would
    // write it: the registry refuses to open it for writing where the user may not write.
    std::string path = CategoryKeyPath(category);
    // Each round drops the last part of the path: "A\B\C" is tried first, then "A\B", then "A",
    // and last the empty path, which ends the loop whatever its status.
    for (;;) {
        while (!path.empty() && path.back() == '\\')
            path.pop_back();
        RegistryKey key;
        const LONG opened = OpenRegistryKeyToChange(path.c_str(), key);
        // Only a missing key sends the search on to its parent. Success means that a key could be
        // opened for writing, and another error, such as ERROR_ACCESS_DENIED, is itself the
        // obstacle to report.
        if (opened != ERROR_FILE_NOT_FOUND || path.empty())
            return opened;
        const size_t parent = path.find_last_of('\\');
        path.resize(parent == std::string::npos ? 0 : parent);
    }
}

std::string CategoryLabel(const std::string &category) { return category.empty() ? "(default)" : category; }

std::string RegistryProblem(LONG status) { return RegistryStoreName() + ": " + CauseOf(status); }
