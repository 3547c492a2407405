// What reading an XSPF document and reading one of its tracks again share: how Expat
// names XSPF's elements, XML's whitespace, and feeding Expat bytes of any size.
#pragma once

#include <algorithm>
#include <climits>
#include <string_view>

#include <expat.h>

// Expat names an element of a namespace as its namespace, this separator and its local
// name. No namespace can hold it: Expat refuses a namespace name with the separator in
// it, and XML has no form for this character at all.
constexpr char kNamespaceSeparator = '\x01';
constexpr std::string_view kXspfNamespace = "http://xspf.org/ns/0/";
constexpr std::string_view kXmlWhitespace = " \t\r\n";

// Whether `name` is the element `local` in the namespace `space` (empty: in none).
inline bool IsElement(std::string_view name, std::string_view space, std::string_view local)
{
    if (space.empty())
        return name == local;
    return name.size() == space.size() + 1 + local.size() && name.substr(0, space.size()) == space &&
           name[space.size()] == kNamespaceSeparator && name.substr(space.size() + 1) == local;
}

inline std::string_view TrimmedXmlWhitespace(std::string_view text)
{
    const size_t first = text.find_first_not_of(kXmlWhitespace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kXmlWhitespace) - first + 1);
}

// The most that an int counts, as Expat counts a piece of its input.
constexpr size_t kLargestXmlPiece = INT_MAX / 2 + 1;

// What a document is read in: Expat copies each piece that it is given into a buffer of
// its own, which a whole document given at once would make as large as the document.
constexpr size_t kXmlReadPiece = size_t{1} << 20;

// Feeds `bytes` to `parser` in pieces of at most `piece` bytes (Expat counts the
// positions across them), the last one final when `last` says so; stops at the first
// piece that is not parsed, which a handler that stops the parser makes the last.
inline XML_Status ParseXml(XML_Parser parser, std::string_view bytes, bool last, size_t piece = kLargestXmlPiece)
{
    size_t at = 0;
    XML_Status status = XML_STATUS_OK;
    do {
        const size_t size = std::min(piece, bytes.size() - at);
        const bool final = last && at + size == bytes.size();
        status = XML_Parse(parser, bytes.data() + at, static_cast<int>(size), final ? XML_TRUE : XML_FALSE);
        at += size;
    } while (status == XML_STATUS_OK && at < bytes.size());
    return status;
}
