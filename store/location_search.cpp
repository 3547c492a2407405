#include "store/location_search.h"

#include <korvane/korvane.h>

#include "platform/file_existence.h"
#include "platform/text_conversion.h"

namespace {

// Whether Locate can answer a narrow candidate in the host's buffer as wide text. Narrow
// text never has fewer bytes than its wide form has units, so only long candidates need
// converting.
bool FitsTheResult(const std::string &candidate)
{
    if (candidate.size() < KORVANE_RESULT_CAPACITY)
        return true;
    WideString wide;
    ConvertNarrowToWide(candidate, wide);
    return wide.size() < KORVANE_RESULT_CAPACITY;
}

std::optional<std::string> SearchList(const LocationList *list, std::string_view fileName)
{
    if (!list)
        return std::nullopt;
    std::string candidate;
    for (size_t i = list->size(); i-- > 0;) {
        const std::string_view location = (*list)[i];
        if (location.empty())
            continue;
        candidate.assign(location).append(fileName);
        if (FileExistence::Test(candidate.c_str()) && FitsTheResult(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> SearchLocationsInOrder(const LocationListOf &listOf,
                                                  const std::optional<std::string_view> &category,
                                                  std::string_view fileName)
{
    if (category && !category->empty())
        if (std::optional<std::string> found = SearchList(listOf(*category), fileName))
            return found;
    return SearchList(listOf(""), fileName);
}
