#include "tools/cli/kept_locations.h"

#include <algorithm>

void KeptLocations::Add(const EntryLocation &location, std::string_view text, bool unnamable, bool sequence)
{
    // A file URI's authority is none or "localhost" in one of its 512 cases: an index of
    // 16 bits holds them all.
    auto authority = std::find(m_authorities.begin(), m_authorities.end(), location.authority);
    if (authority == m_authorities.end())
        authority = m_authorities.insert(m_authorities.end(), location.authority);
    const bool keptPath = location.path != text;
    if (keptPath) {
        m_keptPaths.push_back({m_records.size(), m_paths.size()});
        m_paths += location.path;
    }
    m_records.push_back({location.kind, location.separator, static_cast<uint16_t>(authority - m_authorities.begin()),
                         location.relative, location.percentEncoded, location.holdsNul, location.climbsBack, unnamable,
                         sequence, keptPath});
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

std::string_view KeptLocations::PathOf(size_t entry, std::string_view text) const
{
    if (!m_records[entry].keptPath)
        return text;
    const auto kept = std::lower_bound(m_keptPaths.begin(), m_keptPaths.end(), entry,
                                       [](const KeptPath &path, size_t of) { return path.entry < of; });
    const size_t end = kept + 1 == m_keptPaths.end() ? m_paths.size() : (kept + 1)->offset;
    return std::string_view(m_paths).substr(kept->offset, end - kept->offset);
}
