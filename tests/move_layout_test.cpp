// The moved trees' layout in the registry, beside the locations', on both builds: moves
// read back as they were written, reading creates nothing, what cannot be stored is
// refused with a reason, and the categories of both layouts are listed alike, no deeper
// than a category can be.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "store/location_layout.h"
#include "store/move_layout.h"
#include "tests/support/registry_keys.h"
#include "tests/support/registry_sandbox.h"

namespace {

using Moves = std::map<std::string, std::string>;

class MoveLayoutTest : public CurrentUserRegistryTest {
protected:
    static Moves Read(const std::string &category)
    {
        std::vector<StoredMove> read;
        EXPECT_EQ(ReadStoredMoves(category, read), ERROR_SUCCESS);
        Moves moves;
        for (const StoredMove &move : read)
            moves[move.from] = move.to;
        return moves;
    }
};

TEST_F(MoveLayoutTest, MovesReadBackAsWrittenAndALaterMoveOfATreeReplacesIt)
{
    ASSERT_EQ(WriteStoredMoves("Audio", {{"/old/", "/new/"}, {"D:\\music\\", "E:\\music\\"}}), ERROR_SUCCESS);
    ASSERT_EQ(WriteStoredMoves("Audio", {{"/old/", "/newer/"}}), ERROR_SUCCESS);
    ASSERT_EQ(WriteStoredMoves("", {{"/shared/", "/moved/"}}), ERROR_SUCCESS);
    {
        // Values no save writes: an empty name (the key's default value) or empty data.
        ScopedKey audio = CreateKey(HKEY_CURRENT_USER, MovesKeyPath("Audio").c_str());
        ASSERT_EQ(SetValue(audio.Get(), "", REG_SZ, WithTerminator("/anywhere/")), ERROR_SUCCESS);
        ASSERT_EQ(SetValue(audio.Get(), "/nowhere/", REG_SZ, WithTerminator("")), ERROR_SUCCESS);
    }
    EXPECT_EQ(Read("Audio"), (Moves{{"/old/", "/newer/"}, {"D:\\music\\", "E:\\music\\"}}));
    EXPECT_EQ(Read(""), (Moves{{"/shared/", "/moved/"}}));
    std::vector<std::string> categories;
    EXPECT_EQ(ReadStoredMoveCategories(categories), ERROR_SUCCESS);
    EXPECT_EQ(categories, (std::vector<std::string>{"", "Audio"}));

    EXPECT_EQ(DeleteStoredMove("Audio", "/old/"), ERROR_SUCCESS);
    EXPECT_EQ(Read("Audio"), (Moves{{"D:\\music\\", "E:\\music\\"}}));
}

TEST_F(MoveLayoutTest, WhatCannotBeStoredOrIsNotThereIsRefusedAndCreatesNothing)
{
    const std::vector<StoredMove> aMove{{"/old/", "/new/"}};
    // The Moves key and its separator take 44 of the 259 characters of a key path.
    const std::string tooLong = std::string(100, 'a') + "\\" + std::string(115, 'b');
    const struct {
        const char *what;
        std::function<LONG()> call;
        LONG answer;
    } cases[] = {
        {"writing to a category that ends in a separator", [&] { return WriteStoredMoves("Video\\", aMove); },
         ERROR_INVALID_PARAMETER},
        {"writing to a category with an empty part", [&] { return WriteStoredMoves("Video\\\\Raw", aMove); },
         ERROR_INVALID_PARAMETER},
        {"writing to a category too long for a key path", [&] { return WriteStoredMoves(tooLong, aMove); },
         ERROR_INVALID_PARAMETER},
        {"writing a move from an empty prefix",
         [] {
             return WriteStoredMoves("Video", {{"", "/new/"}});
         },
         ERROR_INVALID_PARAMETER},
        {"writing a move to an empty prefix",
         [] {
             return WriteStoredMoves("Video", {{"/old/", ""}});
         },
         ERROR_INVALID_PARAMETER},
        {"deleting from a category without a key", [] { return DeleteStoredMove("Video", "/old/"); },
         ERROR_FILE_NOT_FOUND},
        {"deleting the empty prefix", [] { return DeleteStoredMove("", ""); }, ERROR_FILE_NOT_FOUND},
        {"deleting from a category no key can be", [] { return DeleteStoredMove("Video\\", "/old/"); },
         ERROR_FILE_NOT_FOUND},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(row.call(), row.answer) << row.what;
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, std::string(kMovesKey).c_str())) << row.what;
    }
    // Nothing stored is no failure to read.
    std::vector<std::string> categories{"left over"};
    EXPECT_EQ(ReadStoredMoveCategories(categories), ERROR_SUCCESS);
    EXPECT_TRUE(categories.empty());
    std::vector<StoredMove> moves{{"left", "over"}};
    EXPECT_EQ(ReadStoredMoves("Video", moves), ERROR_SUCCESS);
    EXPECT_TRUE(moves.empty());
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, std::string(kMovesKey).c_str()));
    EXPECT_EQ(WriteStoredMoves(tooLong.substr(0, tooLong.size() - 1), aMove), ERROR_SUCCESS); // the longest
}

TEST_F(MoveLayoutTest, AWriteTheRegistryRefusesAnswersItsReason)
{
    Sandbox().AddKeyRefusingNewSubkeys(HKEY_CURRENT_USER, std::string(kMovesKey));
    EXPECT_NE(WriteStoredMoves("Video", {{"/old/", "/new/"}}), ERROR_SUCCESS);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, MovesKeyPath("Video").c_str()));
}

// Keys nested below "Video" far deeper than a category path reaches: each layout lists its
// categories down to the deepest one its key path can hold, and none below it.
TEST_F(MoveLayoutTest, BothLayoutsListCategoriesOnlyAsDeepAsACategoryCanBe)
{
    const struct {
        const char *what;
        std::string_view baseKey;
        std::function<LONG(std::vector<std::string> &)> list;
        int deepestLevel; // of "\a" after "Video", within 259 characters with the base key
    } cases[] = {
        {"locations", kLocationsKey, ReadStoredCategories, 103},
        {"moves", kMovesKey, ReadStoredMoveCategories, 105},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        {
            ScopedKey key = CreateKey(HKEY_CURRENT_USER, (std::string(row.baseKey) + "\\Video").c_str());
            for (int level = 1; level <= 120; ++level)
                key = CreateKey(key.Get(), "a");
        }
        std::vector<std::string> categories;
        ASSERT_EQ(row.list(categories), ERROR_SUCCESS);
        std::string deepest = "Video";
        for (int level = 1; level <= row.deepestLevel; ++level)
            deepest += "\\a";
        EXPECT_EQ(categories.size(), size_t(row.deepestLevel) + 2); // the default category, Video, and below
        EXPECT_NE(std::find(categories.begin(), categories.end(), deepest), categories.end());
        EXPECT_EQ(std::find(categories.begin(), categories.end(), deepest + "\\a"), categories.end());
    }
}

} // namespace
