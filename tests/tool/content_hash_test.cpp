// The editors' hash of a clip's bytes: MD5 itself against RFC 1321's own examples, and the
// editors' rule (a large file's first and last megabyte, a small one whole) against what
// md5sum makes of the same bytes, cut by head and tail.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "tests/support/temp_tree.h"
#include "tools/host/content_hash.h"
#include "tools/playlist/content_identity.h"

namespace {

std::string Hex(const Md5Digest &digest)
{
    std::string hex;
    for (const unsigned char byte : digest) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", byte);
        hex += two;
    }
    return hex;
}

TEST(ContentHashTest, Md5GivesTheDigestsOfItsSpecification)
{
    const std::pair<std::string, const char *> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto &[text, digest] : cases) {
        Md5 whole;
        whole.Add(text);
        EXPECT_EQ(Hex(whole.Finish()), digest) << text;
        // Taken in pieces of every size, across the blocks' ends.
        Md5 pieces;
        for (size_t at = 0, size = 1; at < text.size(); at += size, ++size)
            pieces.Add(std::string_view(text).substr(at, size));
        EXPECT_EQ(Hex(pieces.Finish()), digest) << text;
    }
    EXPECT_EQ(ParseMd5("900150983CD24FB0D6963F7D28E17F72").value(), ParseMd5("900150983cd24fb0d6963f7d28e17f72"));
    for (const char *notOne : {"", "900150983cd24fb0d6963f7d28e17f7", "900150983cd24fb0d6963f7d28e17f7g",
                               "+00150983cd24fb0d6963f7d28e17f72"})
        EXPECT_FALSE(ParseMd5(notOne)) << notOne;
}

#ifndef _WIN32
// What md5sum says of the output of `command`, a shell's.
std::string Md5sumOf(const std::string &command)
{
    std::FILE *pipe = popen((command + " | md5sum").c_str(), "r");
    char digest[33] = {};
    const size_t read = std::fread(digest, 1, 32, pipe);
    pclose(pipe);
    return std::string(digest, read);
}

TEST(ContentHashTest, ALargeFileIsKnownByItsEndsAndASmallOneWhole)
{
    TempTree tree;
    // Sizes about the rule's edge: a file of two megabytes is hashed whole, one byte more by
    // its ends, the byte between them left out.
    for (const std::uint64_t size :
         {std::uint64_t{0}, std::uint64_t{1000}, 2 * kHashedEnd, 2 * kHashedEnd + 1, 5 * kHashedEnd + 17}) {
        const std::string path = tree.Path("clip" + std::to_string(size) + ".mp4");
        {
            std::ofstream file(path, std::ios::binary);
            for (std::uint64_t i = 0; i < size; ++i)
                file.put(static_cast<char>((i * 7919) % 251));
        }
        const std::optional<HashedFile> read = ReadContentIdentity(path, true);
        ASSERT_TRUE(read && read->hash) << size;
        EXPECT_EQ(read->size, size);
        const std::string expected =
            size > 2 * kHashedEnd ? Md5sumOf("{ head -c 1000000 '" + path + "'; tail -c 1000000 '" + path + "'; }")
                                  : Md5sumOf("cat '" + path + "'");
        EXPECT_EQ(Hex(*read->hash), expected) << size;
        const std::optional<HashedFile> sized = ReadContentIdentity(path, false);
        ASSERT_TRUE(sized);
        EXPECT_EQ(sized->size, size);
        EXPECT_FALSE(sized->hash);
    }
    for (const bool hash : {true, false})
        EXPECT_FALSE(ReadContentIdentity(tree.Path("none.mp4"), hash));
}
#endif

} // namespace
