#include "tools/host/remembered_moves.h"

#include <cstdio>
#include <string_view>

#include "tools/host/host_system.h"
#include "platform/registry_update_lock.h"
#include "tools/host/remembered_locations.h"
#include "store/registry_access.h"

namespace {

constexpr std::string_view kMovesKey = "Software\\Brevant\\Shared Tools\\Korvane\\Moves";

// As for the locations, the default category's path ends in the backslash that names
// the Moves key itself.
std::string MovesKeyPath(const std::string &category) { return std::string(kMovesKey) + "\\" + category; }

// The registry layer creates a key that it is asked to read; a key is read only once it
// is known to exist.
bool KeyExists(const std::string &path)
{
    RegistryKey key;
    return OpenRegistryKeyToRead(path.c_str(), key) == ERROR_SUCCESS;
}

void AppendCategoriesBelow(const std::string &prefix, std::vector<std::string> &categories)
{
    std::vector<std::string> names;
    EnumRegistrySubkeyNames(MovesKeyPath(prefix).c_str(), names);
    for (const std::string &name : names) {
        const std::string category = prefix.empty() ? name : prefix + "\\" + name;
        categories.push_back(category);
        AppendCategoriesBelow(category, categories);
    }
}

} // namespace

std::vector<RememberedMoves> ReadRememberedMoves(const std::optional<std::string> &category)
{
    SetRegistryRoot(HKEY_CURRENT_USER);
    std::vector<RememberedMoves> all;
    if (!KeyExists(std::string(kMovesKey)))
        return all;
    std::vector<std::string> categories{""};
    AppendCategoriesBelow("", categories);
    for (const std::string &name : categories) {
        if (category && name != *category)
            continue;
        RememberedMoves remembered{name, {}};
        const std::string keyPath = MovesKeyPath(name);
        std::vector<std::string> froms;
        EnumRegistryValueNames(keyPath.c_str(), froms);
        for (const std::string &from : froms) {
            std::string to;
            ReadRegistryString(keyPath.c_str(), from.c_str(), "", to);
            if (!from.empty() && !to.empty())
                remembered.moves.push_back({from, to});
        }
        if (!remembered.moves.empty())
            all.push_back(std::move(remembered));
    }
    return all;
}

LONG RememberMoves(const std::string &category, const std::vector<TreeMove> &moves)
{
    if (moves.empty())
        return ERROR_SUCCESS;
    SetRegistryRoot(HKEY_CURRENT_USER);
    if (!IsStorableKeyPath(category))
        return ERROR_INVALID_PARAMETER;
    // All of them in one update, with one flush to the disk rather than one for each.
    RegistryUpdateLock together;
    if (!together.IsHeld())
        return together.Status();
    RegistryKey key;
    if (const LONG created = CreateRegistryKey(MovesKeyPath(category).c_str(), key); created != ERROR_SUCCESS)
        return created;
    for (const TreeMove &move : moves)
        if (const LONG written = WriteRegistryText(key.Get(), move.from.c_str(), move.to); written != ERROR_SUCCESS)
            return written;
    return together.Commit();
}

bool ForgetMove(const std::string &category, const std::string &from)
{
    SetRegistryRoot(HKEY_CURRENT_USER);
    RegistryKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, MovesKeyPath(category).c_str(), 0, KEY_READ | KEY_WRITE, key.Receive()) !=
        ERROR_SUCCESS)
        return false;
    return RegDeleteValueA(key.Get(), from.c_str()) == ERROR_SUCCESS;
}

void PrintRememberedMoves(const std::optional<std::string> &category)
{
    for (const RememberedMoves &remembered : ReadRememberedMoves(category)) {
        std::printf("%s: moved trees\n", CategoryLabel(remembered.category).c_str());
        for (const TreeMove &move : remembered.moves)
            std::printf("  %s -> %s%s\n", move.from.c_str(), move.to.c_str(),
                        PathExists(move.to) ? "" : "\t(no longer exists)");
    }
}

void PruneRememberedMoves(const std::optional<std::string> &category, bool dryRun, size_t &removed, size_t &failed)
{
    for (const RememberedMoves &remembered : ReadRememberedMoves(category)) {
        for (const TreeMove &move : remembered.moves) {
            if (PathExists(move.to))
                continue;
            const std::string what = move.from + " -> " + move.to + "\t" + CategoryLabel(remembered.category);
            if (dryRun) {
                std::printf("would remove\t%s\n", what.c_str());
                ++removed;
            } else if (ForgetMove(remembered.category, move.from)) {
                std::printf("removed\t%s\n", what.c_str());
                ++removed;
            } else {
                std::fprintf(stderr, "korvane prune: could not remove %s\n", what.c_str());
                ++failed;
            }
        }
    }
}
