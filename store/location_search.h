// Where Locate looks for a missing file among the remembered locations, stated once: the
// component searches its store this way, and the tool, which must know before it asks
// whether Locate would find the file or open its dialog, searches its own copy of the same
// lists this way.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "store/location_list.h"

// The list of a category's locations, oldest first; null when the category holds none.
using LocationListOf = std::function<const LocationList *(std::string_view category)>;

// The first candidate, a location followed by `fileName`, that names something that
// exists now and that Locate can give its host (its wide text fits
// KORVANE_RESULT_CAPACITY), trying first the locations of `category`, newest first, and
// then those of the default category, newest first. No category searches the default
// category alone, as Locate does for a null category. Empty locations are no candidates,
// every candidate is tested afresh, and no list is asked for but the two searched.
std::optional<std::string> SearchLocationsInOrder(const LocationListOf &listOf,
                                                  const std::optional<std::string_view> &category,
                                                  std::string_view fileName);
