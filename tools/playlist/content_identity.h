// What a project says of the bytes of an entry's file: its size and the MD5 that video
// editors keep of it (content_hash.h computes it), so that of files of one name the one
// whose bytes they are can be told without a guess.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "tools/host/md5.h"

struct ContentIdentity {
    std::optional<std::uint64_t> size; // in bytes
    std::optional<Md5Digest> hash;     // of the file's first and last megabyte, or of it whole

    bool SaysAnything() const { return size || hash; }
};

// A digest spelled as 32 hexadecimal digits, in either case; none for any other text.
std::optional<Md5Digest> ParseMd5(std::string_view hex);

// A size spelled as decimal digits alone; none for any other text, and for one too large.
std::optional<std::uint64_t> ParseSize(std::string_view digits);
