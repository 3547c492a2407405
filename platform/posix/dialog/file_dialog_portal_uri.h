// The desktop portal answers with file:// URIs; the system works with paths.
#pragma once

#include <string>
#include <string_view>

// The local path that `uri` names: "file://" with an empty authority (or "localhost"), an
// absolute path, and each byte that a URI may not hold as it is written %XX. False, with
// `path` untouched, for any other URI, for a broken or NUL escape, and for a query or
// fragment, none of which names a local file. The bytes are given back as they are: a
// name need not be valid text, and whoever uses the path decides what to make of that.
bool DecodeFileUri(std::string_view uri, std::string &path);
