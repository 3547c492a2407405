#include "tools/cli/kept_locations.h"

#include <algorithm>

void KeptLocations::Add(const EntryLocation &location, std::string_view text, bool unnamable, bool sequence)
{
    // A file URI's authority is none or "localhost" in one of its 512 cases: an index of
    // 16 bits holds them all.
    auto authority = std::find(m_authorities.begin(), m_authorities.end(), location.authority);
    if (authority == m_authorities.end())
        authority = m_authorities.insert(m_authorities.end(), location.authority);
    // A path that its text ends with (a file URI without escapes) is a view of the text too.
    std::string_view path = text;
    if (location.path.empty())
        path = {};
    else if (text.ends_with(location.path))
        path = text.substr(text.size() - location.path.size());
    else
        path = Kept(location.path);
    m_paths.push_back(path);
    m_records.push_back({location.kind, location.separator, static_cast<uint16_t>(authority - m_authorities.begin()),
                         location.relative, location.percentEncoded, location.holdsNul, location.climbsBack, unnamable,
                         sequence});
}

std::string_view KeptLocations::Kept(std::string_view path)
{
    // A block's room is touched only as it is filled: the last one's rest costs no memory.
    constexpr size_t kBlock = size_t{1} << 20;
    if (path.size() > m_blockLeft) {
        const size_t size = std::max(kBlock, path.size());
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        m_blockFree = m_blocks.back().get();
        m_blockLeft = size;
    }
    char *const at = m_blockFree;
    std::copy(path.begin(), path.end(), at);
    m_blockFree += path.size();
    m_blockLeft -= path.size();
    return {at, path.size()};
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
