/*
 * Reads a file's size and, when asked, its hash. Without a hash the size comes from the file's
 * state; with one, the file is opened at its end so that tellg gives the size, and AddBytes then
 * feeds the digest in file order.
 */
#include "tools/host/content_hash.h"

#include <fstream>
#include <vector>

#include "tools/host/host_system.h"

namespace {

bool AddBytes(std::ifstream &file, std::uint64_t from, std::uint64_t count, Md5 &md5)
{
    std::vector<char> bytes(static_cast<size_t>(count));
    file.seekg(static_cast<std::streamoff>(from));
    file.read(bytes.data(), static_cast<std::streamsize>(count));
    // Fewer bytes than asked, as when the file shrank meanwhile, fail the read rather than give a
    // hash of a part.
    if (static_cast<std::uint64_t>(file.gcount()) != count)
        return false;
    md5.Add(std::string_view(bytes.data(), bytes.size()));
    return true;
}

} // namespace

std::optional<HashedFile> ReadContentIdentity(const std::string &path, bool hash)
{
    // The size alone is one look at the file, without opening it: what a choice that the
    // folders made alone costs.
    if (!hash) {
        const std::optional<FileState> state = StateOfFile(path);
        if (!state)
            return std::nullopt;
        return HashedFile{state->size, std::nullopt};
    }
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return std::nullopt;
    const std::streamoff end = file.tellg();
    if (end < 0)
        return std::nullopt;
    HashedFile read{static_cast<std::uint64_t>(end), std::nullopt};
    Md5 md5;
    // Of 2,500,000 bytes, 0 to 999,999 and 1,500,000 to 2,499,999 are hashed; a file of exactly
    // 2,000,000 is read whole.
    const bool large = read.size > 2 * kHashedEnd;
    const bool whole =
        large ? AddBytes(file, 0, kHashedEnd, md5) && AddBytes(file, read.size - kHashedEnd, kHashedEnd, md5)
              : AddBytes(file, 0, read.size, md5);
    if (!whole)
        return std::nullopt;
    read.hash = md5.Finish();
    return read;
}
