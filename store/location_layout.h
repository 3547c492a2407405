// How the remembered locations lie in the registry, below the current root:
//
//   Software\Brevant\Shared Tools\Korvane\Locations        the default category ("")
//   Software\Brevant\Shared Tools\Korvane\Locations\Video  the category "Video"
//   ...\Locations\Video\Clips                             the category "Video\Clips"
//
// A category's locations are the string values of its key, named by their index in the
// list ("0", "1", ...), oldest first. The component's persistence and the tool's list and
// prune read and write them through these, so that both see one layout.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The Locations key, below the current root.
inline constexpr std::string_view kLocationsKey = "Software\\Brevant\\Shared Tools\\Korvane\\Locations";

// The key of a category, below the current root. The default category's key is the
// Locations key itself.
std::string CategoryKeyPath(const std::string &category);

// The index that a value name stands for: decimal digits without a sign or leading zero.
std::optional<unsigned long long> IndexOfValueName(const std::string &name);

// A category key's value names in the order of the list they were saved from: indices by
// number, then any other names in the registry's order. Registries enumerate in an order
// of their own ("10" before "2" when sorted by name), which must not reorder a list.
std::vector<std::string> ValueNamesInListOrder(const std::string &keyPath);

// Every category that the registry holds, the default category first, each category
// before the ones nested in it.
std::vector<std::string> StoredCategories();
