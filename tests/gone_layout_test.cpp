// The layout of the playlist entries declared gone, beside the moved trees', on both
// builds: each playlist's entries read back as last written, none forgets the playlist's,
// and what cannot be stored is refused before anything is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/gone_layout.h"
#include "tests/support/registry_sandbox.h"

namespace {

using GoneLayoutTest = CurrentUserRegistryTest;

std::vector<std::string> Read(const std::string &playlist)
{
    std::vector<std::string> entries;
    EXPECT_EQ(ReadStoredGoneEntries(playlist, entries), ERROR_SUCCESS);
    return entries;
}

TEST_F(GoneLayoutTest, EachPlaylistsEntriesReadBackAsLastWrittenAndNoneForgetsThem)
{
    const std::string list = "/home/user/Music/list.m3u", other = "D:\\Lists\\other.pls";
    EXPECT_EQ(Read(list), std::vector<std::string>{}); // nothing stored, nothing created
    ASSERT_EQ(WriteStoredGoneEntries(list, {"/old/a.flac", "../b c.flac"}), ERROR_SUCCESS);
    ASSERT_EQ(WriteStoredGoneEntries(other, {"file:///old/x.flac"}), ERROR_SUCCESS);
    ASSERT_EQ(WriteStoredGoneEntries(list, {"../b c.flac"}), ERROR_SUCCESS);
    EXPECT_EQ(Read(list), std::vector<std::string>{"../b c.flac"});
    EXPECT_EQ(Read(other), std::vector<std::string>{"file:///old/x.flac"});

    ASSERT_EQ(WriteStoredGoneEntries(list, {}), ERROR_SUCCESS);
    ASSERT_EQ(WriteStoredGoneEntries(list, {}), ERROR_SUCCESS); // none again: nothing to forget
    EXPECT_EQ(Read(list), std::vector<std::string>{});
    EXPECT_EQ(Read(other), std::vector<std::string>{"file:///old/x.flac"});
}

// The registry's names fold ASCII case; a Linux path's case tells two playlists apart.
TEST_F(GoneLayoutTest, PlaylistsWhosePathsDifferOnlyInCaseKeepTheirOwn)
{
    ASSERT_EQ(WriteStoredGoneEntries("/Lists/a.m3u", {"/one.flac"}), ERROR_SUCCESS);
    ASSERT_EQ(WriteStoredGoneEntries("/lists/A.m3u", {"/two.flac"}), ERROR_SUCCESS);
    ASSERT_EQ(WriteStoredGoneEntries("/lists/^a.m3u", {"/three.flac"}), ERROR_SUCCESS);
    EXPECT_EQ(Read("/Lists/a.m3u"), std::vector<std::string>{"/one.flac"});
    EXPECT_EQ(Read("/lists/A.m3u"), std::vector<std::string>{"/two.flac"});
    EXPECT_EQ(Read("/lists/^a.m3u"), std::vector<std::string>{"/three.flac"});
    EXPECT_EQ(Read("/lists/a.m3u"), std::vector<std::string>{});
}

TEST_F(GoneLayoutTest, WhatCannotBeStoredIsRefusedAndNothingWritten)
{
    ASSERT_EQ(WriteStoredGoneEntries("/list.m3u", {"/kept.flac"}), ERROR_SUCCESS);
    for (const std::vector<std::string> &entries :
         std::vector<std::vector<std::string>>{{"/a.flac", "two\nlines"}, {"/a.flac", "carriage\rreturn"}, {""}})
        EXPECT_EQ(WriteStoredGoneEntries("/list.m3u", entries), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WriteStoredGoneEntries("", {"/a.flac"}), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Read("/list.m3u"), std::vector<std::string>{"/kept.flac"});
}

} // namespace
