#include "store/location_list.h"

void LocationList::Append(std::string text)
{
    m_entries.push_back(std::move(text));
    try {
        m_index.insert(m_entries.back());
    } catch (...) {
        m_entries.pop_back();
        throw;
    }
}
