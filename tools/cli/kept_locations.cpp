#include "tools/cli/kept_locations.h"

#include <algorithm>

void KeptLocations::Add(const EntryLocation &location, std::string_view text, bool unnamable, bool sequence)
{
    // A file URI's authority is none or "localhost" in one of its 512 cases: an index of
    // 16 bits holds them all.
    auto authority = std::find(m_authorities.begin(), m_authorities.end(), location.authority);
    if (authority == m_authorities.end())
        authority = m_authorities.insert(m_authorities.end(), location.authority);
    // A path that its text ends with (a file URI without escapes) is a place in the text.
    if (text.ends_with(location.path))
        m_paths.Add(text.substr(text.size() - location.path.size()), text);
    else
        m_paths.Add(location.path);
    m_records.push_back({location.kind, location.separator, static_cast<uint16_t>(authority - m_authorities.begin()),
                         location.relative, location.percentEncoded, location.holdsNul, location.climbsBack, unnamable,
                         sequence});
}

EntryLocation KeptLocations::FormOf(size_t entry) const
{
    const Record &record = m_records[entry];
    EntryLocation form;
    form.authority = m_authorities[record.authority];
    form.kind = record.kind;
    form.relative = record.relative;
    form.separator = record.separator;
    form.percentEncoded = record.percentEncoded;
    form.holdsNul = record.holdsNul;
    form.climbsBack = record.climbsBack;
    return form;
}
