/*
 * Packs a path into one 64-bit number, its place above and its length in the low 16 bits, and
 * turns that number back into a view. Adding a path finds or registers the text that holds it, or
 * copies the path into a block that is itself a text. Reading one searches the texts' starts, so
 * texts are only ever appended and their starts stay in order.
 */
#include "tools/relink/path_list.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {

// Whether `part` lies within `text`: compared as addresses of one order, whatever objects
// they are in.
bool LiesWithin(std::string_view part, std::string_view text)
{
    const std::less<const char *> before;
    return !before(part.data(), text.data()) && !before(text.data() + text.size(), part.data() + part.size());
}

} // namespace

void PathList::Within(std::string_view text)
{
    if (!text.empty() && TextOf(text) == m_texts.size())
        AddText(text);
}

void PathList::Add(std::string_view path, std::string_view holder)
{
    if (path.empty()) {
        m_places.push_back(0);
        return;
    }
    size_t text = TextOf(path);
    if (text == m_texts.size() && !holder.empty() && LiesWithin(path, holder))
        text = AddText(holder);
    // Copied may begin a new block, so m_block is read only after it.
    if (text == m_texts.size()) {
        path = Copied(path);
        text = m_block;
    }
    AddAt(text, path);
}

void PathList::AddFrom(const PathList &other, size_t i)
{
    // The texts are taken over once for a row of calls with the same list, and all its places then
    // move by the same m_joinedAt.
    if (m_joined != &other) {
        if (other.m_end > kLongestPlace - m_end)
            throw std::length_error("the paths of a run lie in more than 256 TiB");
        m_joined = &other;
        m_joinedAt = m_end;
        for (size_t text = 0; text < other.m_texts.size(); ++text) {
            m_texts.push_back(other.m_texts[text]);
            m_starts.push_back(m_joinedAt + other.m_starts[text]);
        }
        m_end += other.m_end;
    }
    const uint64_t bits = other.m_places[i];
    if ((bits & kLongLength) == kLongLength)
        m_longLengths.emplace(m_places.size(), other.m_longLengths.at(i));
    // The shift leaves the length bits alone: place 5 and length 3, joined at 100, become place
    // 105 and length 3. Zero stays zero, the mark of an empty path.
    m_places.push_back((bits & kLongLength) == 0 ? 0 : bits + (m_joinedAt << kLengthBits));
}

size_t PathList::TextOf(std::string_view path) const
{
    // Most paths lie in the first text (the playlist's bytes) or the last one added.
    if (!m_texts.empty() && LiesWithin(path, m_texts.front()))
        return 0;
    if (!m_texts.empty() && LiesWithin(path, m_texts.back()))
        return m_texts.size() - 1;
    if (m_block != SIZE_MAX && LiesWithin(path, m_texts[m_block]))
        return m_block;
    return m_texts.size();
}

size_t PathList::AddText(std::string_view text)
{
    // Subtracting from the limit cannot wrap, as m_end never passes it; adding the size to m_end
    // could.
    if (text.size() > kLongestPlace - m_end)
        throw std::length_error("the paths of a run lie in more than 256 TiB");
    m_texts.push_back(text);
    m_starts.push_back(m_end);
    m_end += text.size();
    return m_texts.size() - 1;
}

void PathList::AddAt(size_t text, std::string_view path)
{
    const uint64_t place = m_starts[text] + static_cast<uint64_t>(path.data() - m_texts[text].data());
    // The value 65535 is the mark for a length kept apart, so a path of exactly that length goes
    // there too.
    const uint64_t length = path.size() < kLongLength ? path.size() : kLongLength;
    if (length == kLongLength)
        m_longLengths.emplace(m_places.size(), path.size());
    m_places.push_back(place << kLengthBits | length);
}

std::string_view PathList::Copied(std::string_view path)
{
    std::string_view block;
    const std::string_view copy = m_copies.Keep(path, &block);
    if (!block.empty())
        m_block = AddText(block); // every path copied until the next block lies in it
    return copy;
}

std::string_view PathList::operator[](size_t i) const
{
    const uint64_t bits = m_places[i];
    uint64_t length = bits & kLongLength;
    if (length == 0)
        return {};
    if (length == kLongLength)
        length = m_longLengths.at(i);
    const uint64_t place = bits >> kLengthBits;
    // The text is the last one that starts at or before the place: with starts 0, 100 and 250,
    // place 120 gives text 1, offset 20.
    const size_t text =
        static_cast<size_t>(std::upper_bound(m_starts.begin(), m_starts.end(), place) - m_starts.begin()) - 1;
    return m_texts[text].substr(static_cast<size_t>(place - m_starts[text]), static_cast<size_t>(length));
}
