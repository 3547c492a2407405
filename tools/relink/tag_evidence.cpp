#include "tools/relink/tag_evidence.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "tools/relink/name_words.h"

namespace {

// What one field says: nothing, agreement, or disagreement.
enum class Field { Silent, Agrees, Disagrees };

Field Texts(std::string_view said, std::string_view own)
{
    if (said.empty() || own.empty())
        return Field::Silent;
    return NamesResemble(said, own) ? Field::Agrees : Field::Disagrees;
}

// A title's own words: its numbers and the words that mark a version of it ("Song (Live,
// 2011 Remaster)") left out. Two titles are one only when these are the same: "Echo" is
// not "Echo Golden".
std::vector<std::string> TitleWords(std::string_view title)
{
    static const char *const kVersionWords[] = {"bonus", "deluxe",    "edit",   "explicit", "extended",
                                                "feat",  "featuring", "ft",     "live",     "mix",
                                                "mono",  "original",  "radio",  "remaster", "remastered",
                                                "remix", "stereo",    "version"};
    std::vector<std::string> words = WordsOf(title);
    std::erase_if(words, [](const std::string &word) {
        return IsNumberWord(word) ||
               std::find(std::begin(kVersionWords), std::end(kVersionWords), word) != std::end(kVersionWords);
    });
    return words;
}

Field Titles(std::string_view said, std::string_view own)
{
    if (said.empty() || own.empty())
        return Field::Silent;
    const std::vector<std::string> saidWords = TitleWords(said);
    if (saidWords.empty())
        return Field::Silent;
    return saidWords == TitleWords(own) ? Field::Agrees : Field::Disagrees;
}

// A file's name without its extension: "01 - Intro" of "01 - Intro.flac".
std::string_view Stem(std::string_view fileName)
{
    const size_t dot = fileName.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

} // namespace

bool SaysAnything(const EntryMetadata &said)
{
    return said.seconds || !said.title.empty() || !said.artist.empty() || !said.album.empty() ||
           said.identity.SaysAnything();
}

TagJudgement WeighTags(const EntryMetadata &said, const MediaTags &own, std::string_view fileName)
{
    // A title that the playlist may have taken from the file's name refuses nothing: the
    // tags may call the file otherwise.
    Field title = Titles(said.title, own.title);
    if (title == Field::Disagrees && NamesResemble(said.title, Stem(fileName)))
        title = Field::Silent;
    Field length = Field::Silent;
    if (said.seconds && own.seconds)
        length = std::fabs(*said.seconds - *own.seconds) <= kLengthSlack ? Field::Agrees : Field::Disagrees;
    TagJudgement judgement;
    judgement.titleAndLength = title == Field::Agrees && length == Field::Agrees;
    for (const Field field : {length, title, Texts(said.artist, own.artist), Texts(said.album, own.album)}) {
        judgement.contradicted = judgement.contradicted || field == Field::Disagrees;
        judgement.agreeing += field == Field::Agrees ? 1 : 0;
    }
    return judgement;
}
