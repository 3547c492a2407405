#include "tools/host/remembered_locations.h"

#include "platform/registry_store_name.h"
#include "platform/registry_update_lock.h"
#include "store/location_layout.h"
#include "store/registry_access.h"

namespace {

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
        if (category && name != *category)
            continue;
        StoredCategory stored;
        if (const LONG read = stored.Read(name); read != ERROR_SUCCESS)
            return read;
        RememberedCategory remembered{name, {}};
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
    return DeleteRegistryValue(key, valueName.c_str());
}

LONG StoreLocation(const std::string &category, const std::string &location)
{
    SetRegistryRoot(HKEY_CURRENT_USER);
    RegistryUpdateLock exclusive;
    if (!exclusive.IsHeld())
        return exclusive.Status();
    LocationList list;
    list.Append(location);
    const LONG appended = AppendMissingLocations(category, list);
    return appended == ERROR_SUCCESS ? exclusive.Commit() : appended;
}

std::string CategoryLabel(const std::string &category) { return category.empty() ? "(default)" : category; }

std::string RegistryProblem(LONG status) { return RegistryStoreName() + ": " + CauseOf(status); }
