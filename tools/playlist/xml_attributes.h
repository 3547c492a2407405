// The attributes of a start tag as a document spells them, for a reader that writes a
// value back in its place: Expat hands each value over as XML means it, not where it is.
#pragma once

#include <string_view>
#include <vector>

// An attribute of a start tag as the document spells it: its name, and where its value's
// text is between its quotes.
struct SpelledAttribute {
    std::string_view name;
    size_t offset, length; // from the tag's start
};

// The attributes of the start tag `tag`, which the parser took as well-formed.
std::vector<SpelledAttribute> SpelledAttributes(std::string_view tag);
