// Real media files for the tests, small and valid: the bare file laid out by hand as its
// format has it, then tagged by TagLib, as a tagging program would. A duration costs
// little: a FLAC file states its length in its stream information and holds no audio, a
// WAV file holds its silence at 8,000 bytes a second.
#pragma once

#include <string>

#include "tools/host/media_tags.h"

// A FLAC file of 44.1 kHz 16-bit stereo whose stream information says `tags.seconds`
// (an unknown length when none), tagged with the title, artist and album that are not
// empty; with all three empty, TagLib never touches it and it has no tags at all.
void WriteTaggedFlac(const std::string &path, const MediaTags &tags);

// Where a WAV file's tags go: in an ID3v2 chunk and in the INFO list, as TagLib writes
// them, or in the INFO list alone, as many programs that edit WAV files write them.
enum class WavTagChunks { Id3v2AndInfo, InfoOnly };

// A PCM WAV file of 8 kHz 8-bit mono silence lasting `tags.seconds` (no audio when none),
// tagged as WriteTaggedFlac tags.
void WriteTaggedWav(const std::string &path, const MediaTags &tags, WavTagChunks chunks = WavTagChunks::Id3v2AndInfo);
