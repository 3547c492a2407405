// Categories as registry keys, below a base key of the store's layout (the Locations key,
// the Moves key):
//
//   <base key>               the default category ("")
//   <base key>\Video         the category "Video"
//   <base key>\Video\Clips   the category "Video\Clips"
//
// The remembered locations and the moved trees keep their categories alike, and list and
// check them through these alone: no listing of either goes deeper than the other's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

// The key of `category` below `baseKey`. The default category's path ends in the
// backslash, which names the base key itself.
std::string CategoryKeyPathUnder(std::string_view baseKey, std::string_view category);

// Whether a category's key below `baseKey` comes back as the same category: its path is one
// the registry keeps as it is (every part 1 to 255 bytes), and the whole path below
// HKEY_CURRENT_USER is at most 259 characters, the longest the narrow registry calls take
// everywhere this runs. The default category, the empty text, is storable.
bool IsStorableCategoryUnder(std::string_view baseKey, std::string_view category);

// Puts into `categories` every category whose key lies below `baseKey`, the default
// category first, each category before the ones nested in it. Keys whose category would
// not be storable are no categories, and the listing does not go below them: however deep
// keys are nested, it reads at most as many levels as a storable path has parts. No base
// key is no category at all. Creates nothing. ERROR_SUCCESS, or why the categories could
// not be listed.
LONG ReadCategoriesUnder(std::string_view baseKey, std::vector<std::string> &categories);
