#include "store/category_keys.h"

#include "store/registry_access.h"

namespace {

// The longest key path that the registry takes, in characters.
constexpr size_t kLongestKeyPath = 259;

} // namespace

std::string CategoryKeyPathUnder(std::string_view baseKey, std::string_view category)
{
    std::string path(baseKey);
    path += '\\';
    path += category;
    return path;
}

bool IsStorableCategoryUnder(std::string_view baseKey, std::string_view category)
{
    // The category's key path: the base key, a backslash, the category.
    return IsStorableKeyPath(category) && baseKey.size() + 1 + category.size() <= kLongestKeyPath;
}

LONG ReadCategoriesUnder(std::string_view baseKey, std::vector<std::string> &categories)
{
    categories.clear();
    // Categories whose sub-keys are still to be listed, the next one last.
    std::vector<std::string> pending{""};
    while (!pending.empty()) {
        const std::string category = std::move(pending.back());
        pending.pop_back();
        RegistryKey key;
        const LONG opened = OpenRegistryKeyToRead(CategoryKeyPathUnder(baseKey, category).c_str(), key);
        // A sub-key deleted since its parent was listed is no category any more.
        if (opened == ERROR_FILE_NOT_FOUND)
            continue;
        if (opened != ERROR_SUCCESS)
            return opened;
        categories.push_back(category);
        std::vector<std::string> names;
        if (const LONG listed = ReadRegistrySubkeyNames(key.Get(), names); listed != ERROR_SUCCESS)
            return listed;
        for (auto name = names.rbegin(); name != names.rend(); ++name) {
            std::string nested = category.empty() ? *name : category + "\\" + *name;
            if (IsStorableCategoryUnder(baseKey, nested))
                pending.push_back(std::move(nested));
        }
    }
    return ERROR_SUCCESS;
}
