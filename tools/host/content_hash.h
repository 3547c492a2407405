// The hash that video editors keep of a clip's file, to know it again by its bytes: the
// MD5 of its first and last megabyte (10^6 bytes) when it is larger than two of them,
// and else of the whole file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/host/md5.h"

inline constexpr std::uint64_t kHashedEnd = 1000000; // bytes at each end of a large file

struct HashedFile {
    std::uint64_t size = 0;
    std::optional<Md5Digest> hash; // none until asked
};

// The file at `path` (narrow text): its size, and its hash when `hash` asks. None when it
// cannot be read.
std::optional<HashedFile> ReadContentIdentity(const std::string &path, bool hash);
