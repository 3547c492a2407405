/*
 * Walks a start tag from the blank after its element name, one name and quoted value at a time;
 * the searches inside an attribute go unchecked, so the tag must be well-formed.
 */
#include "tools/playlist/xml_attributes.h"

#include "tools/playlist/xspf_xml.h"

std::vector<SpelledAttribute> SpelledAttributes(std::string_view tag)
{
    std::vector<SpelledAttribute> attributes;
    size_t at = tag.find_first_of(kXmlWhitespace);
    while (at != std::string_view::npos && at < tag.size()) {
        at = tag.find_first_not_of(kXmlWhitespace, at);
        if (at == std::string_view::npos || tag[at] == '/' || tag[at] == '>')
            break;
        const size_t equals = tag.find('=', at);
        const std::string_view name = TrimmedXmlWhitespace(tag.substr(at, equals - at));
        const size_t quote = tag.find_first_of("\"'", equals);
        // The quote that opened the value closes it, so "it's" stays whole.
        const size_t close = tag.find(tag[quote], quote + 1);
        attributes.push_back({name, quote + 1, close - quote - 1});
        at = close + 1;
    }
    return attributes;
}
