// URI references as an XSPF spells its locations and its xml:base attributes, joined as a
// reader that honours the base joins them.
#pragma once

#include <string>
#include <string_view>

// Whether `reference` starts with a URI's scheme ("file:", "http:") before any '/', '?' or
// '#'. A drive letter is one letter, so "C:\x" has none.
bool HasUriScheme(std::string_view reference);

// Whether `reference` is a file URI: its scheme "file", in any case.
bool IsFileUri(std::string_view reference);

// `reference` resolved against `base`, both URI references: `reference` itself when it has
// a scheme; a path from the root ("/x") under `base`'s scheme and authority; any other
// after the last '/' of `base`'s path. `base` may be relative itself (an inner xml:base
// under no outer one): the result is then relative too, to what `base` was relative to.
// Dot segments stay for the reader of the result to take away, as it does for every
// reference.
std::string ResolvedUriReference(std::string_view base, std::string_view reference);
