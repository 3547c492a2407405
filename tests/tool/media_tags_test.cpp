// What a media file says of itself, as the tool reads it on every build: the tags and the
// duration of real files of each format, and no answer for what is no media, no regular
// file, or cut off before its format is stated.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "tests/support/tagged_media.h"
#include "tests/support/temp_tree.h"
#include "tools/host/host_system.h"
#include "tools/host/media_tags.h"

namespace {

// The name "déjà vu" in UTF-8, as tags hold it.
const std::string kDejaVu = "d\xC3\xA9j\xC3\xA0 vu";

void ExpectTags(const std::optional<MediaTags> &read, const std::optional<MediaTags> &expected, const std::string &what)
{
    ASSERT_EQ(read.has_value(), expected.has_value()) << what;
    if (!expected)
        return;
    EXPECT_EQ(read->title, expected->title) << what;
    EXPECT_EQ(read->artist, expected->artist) << what;
    EXPECT_EQ(read->album, expected->album) << what;
    ASSERT_EQ(read->seconds.has_value(), expected->seconds.has_value()) << what;
    if (expected->seconds) { // to the millisecond
        EXPECT_NEAR(*read->seconds, *expected->seconds, 0.0005) << what;
    }
}

std::string ReadBytes(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(MediaTagsTest, EachFileSaysWhatItsTagsAndHeadersSayOrNothingWhenItIsNoMedia)
{
    TempTree tree;
    const MediaTags tagged{kDejaVu, "Artist A", "Album 2", 200.25};
    const MediaTags live{"Intro", "Artist B", "Live at the Hall", 3.5};
    struct Case {
        const char *name;
        std::function<std::string()> make; // gives the file's path
        std::optional<MediaTags> expected;
    };
    const Case cases[] = {
        {"tagged FLAC, a duration without its samples",
         [&] {
             WriteTaggedFlac(tree.Path("tagged.flac"), tagged);
             return tree.Path("tagged.flac");
         },
         tagged},
        {"untagged FLAC of unknown length",
         [&] {
             WriteTaggedFlac(tree.Path("bare.flac"), {});
             return tree.Path("bare.flac");
         },
         MediaTags{}},
        {"tagged WAV",
         [&] {
             WriteTaggedWav(tree.Path("live.wav"), live);
             return tree.Path("live.wav");
         },
         live},
        {"WAV tagged in its INFO list alone",
         [&] {
             WriteTaggedWav(tree.Path("info.wav"), live, WavTagChunks::InfoOnly);
             return tree.Path("info.wav");
         },
         live},
        {"a name beyond ASCII",
         [&] {
             // The name in the system's own text, as the tool holds the paths it finds.
             std::string name;
             EXPECT_TRUE(Utf8ToSystemText(kDejaVu + ".flac", name));
             std::string path = tree.Directory("beyond") + name;
             WriteTaggedFlac(path, tagged);
             return path;
         },
         tagged},
        {"text named .flac",
         [&] {
             WriteBytes(tree.Path("notes.flac"), "fLaC is what a FLAC file starts with; this one is text.\n");
             return tree.Path("notes.flac");
         },
         std::nullopt},
        {"text named .wav",
         [&] {
             WriteBytes(tree.Path("notes.wav"), "RIFF and WAVE are what a WAV file starts with.\n");
             return tree.Path("notes.wav");
         },
         std::nullopt},
        // Read for what it holds: a FLAC file's tags, not a WAV file's nothing.
        {"FLAC named .wav",
         [&] {
             WriteTaggedFlac(tree.Path("misnamed.wav"), tagged);
             return tree.Path("misnamed.wav");
         },
         tagged},
        {"missing", [&] { return tree.Path("gone.flac"); }, std::nullopt},
        {"a folder named as FLAC", [&] { return tree.Directory("folder.flac"); }, std::nullopt},
#ifndef _WIN32
        // A read would wait for a writer that never comes.
        {"a pipe named as FLAC",
         [&] {
             EXPECT_EQ(mkfifo(tree.Path("pipe.flac").c_str(), 0600), 0);
             return tree.Path("pipe.flac");
         },
         std::nullopt},
#endif
    };
    for (const Case &c : cases)
        ExpectTags(ReadMediaTags(c.make()), c.expected, c.name);
}

TEST(MediaTagsTest, AFileCutOffOrGarbledAnywhereInItsHeadersIsReadOrRefusedButNeverBreaksTheReader)
{
    TempTree tree;
    const MediaTags tags{"Title", "Artist", "Album", 0.5};
    WriteTaggedFlac(tree.Path("whole.flac"), tags);
    WriteTaggedWav(tree.Path("whole.wav"), tags);
    struct Format {
        const char *extension;
        size_t leastThatStatesIt; // "fLaC" and its stream information; "RIFF", a size, "WAVE"
    };
    for (const Format &format : {Format{".flac", 42}, Format{".wav", 12}}) {
        const std::string whole = ReadBytes(tree.Path(std::string("whole") + format.extension));
        const std::string variant = tree.Path(std::string("variant") + format.extension);
        for (size_t at = 0; at < whole.size(); ++at) {
            // Inside a run of one value (the silence, the padding) one place is as good as
            // the next: the headers are what is tried, their lengths and their texts.
            if (at > 0 && at + 1 < whole.size() && whole[at - 1] == whole[at] && whole[at + 1] == whole[at])
                continue;
            WriteBytes(variant, whole.substr(0, at));
            const std::optional<MediaTags> cut = ReadMediaTags(variant);
            if (at < format.leastThatStatesIt) {
                EXPECT_FALSE(cut) << format.extension << " cut at " << at;
            }
            for (const char garble : {'\x00', '\xFF'}) {
                std::string garbled = whole;
                garbled[at] = garble;
                WriteBytes(variant, garbled);
                ReadMediaTags(variant);
            }
        }
    }
}

} // namespace
