#include "store/location_search.h"

#include <korvane/korvane.h>

#include "platform/file_existence.h"
#include "platform/text_conversion.h"
#include "store/ordered_tests.h"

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

// The locations in the order they are searched: the first list's newest first, then the
// second's. Neither list changes while the search runs.
class SearchOrder {
public:
    SearchOrder(const LocationList *first, const LocationList *second)
        : m_first(first),
          m_second(second),
          m_firstSize(first ? first->size() : 0)
    {
    }
    size_t size() const { return m_firstSize + (m_second ? m_second->size() : 0); }
    std::string_view operator[](size_t index) const
    {
        if (index < m_firstSize)
            return (*m_first)[m_firstSize - 1 - index];
        return (*m_second)[m_second->size() - 1 - (index - m_firstSize)];
    }

private:
    const LocationList *m_first;
    const LocationList *m_second;
    size_t m_firstSize;
};

} // namespace

std::optional<std::string> SearchLocationsInOrder(const LocationListOf &listOf,
                                                  const std::optional<std::string_view> &category,
                                                  std::string_view fileName)
{
    const SearchOrder order(category && !category->empty() ? listOf(*category) : nullptr, listOf(""));
    const std::optional<size_t> found = FirstAccepted(order.size(), [&](size_t index, std::string &candidate) {
        const std::string_view location = order[index];
        if (location.empty())
            return TestOutcome::Skipped;
        candidate.assign(location).append(fileName);
        return FileExistence::Test(candidate.c_str()) && FitsTheResult(candidate) ? TestOutcome::Accepted
                                                                                  : TestOutcome::Refused;
    });
    if (!found)
        return std::nullopt;
    return std::string(order[*found]).append(fileName);
}
