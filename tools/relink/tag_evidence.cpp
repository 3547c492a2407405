#include "tools/relink/tag_evidence.h"

#include <cmath>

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

// A file's name without its extension: "01 - Intro" of "01 - Intro.flac".
std::string_view Stem(std::string_view fileName)
{
    const size_t dot = fileName.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

} // namespace

bool SaysAnything(const EntryMetadata &said)
{
    return said.seconds || !said.title.empty() || !said.artist.empty() || !said.album.empty();
}

TagJudgement WeighTags(const EntryMetadata &said, const MediaTags &own, std::string_view fileName)
{
    // A title that the playlist took from the file's name says nothing of the tags' own,
    // nor tells apart files of one name.
    const Field title = NamesResemble(said.title, Stem(fileName)) ? Field::Silent : Texts(said.title, own.title);
    Field length = Field::Silent;
    if (said.seconds && own.seconds)
        length = std::fabs(*said.seconds - *own.seconds) <= kLengthSlack ? Field::Agrees : Field::Disagrees;
    TagJudgement judgement;
    for (const Field field : {length, title, Texts(said.artist, own.artist), Texts(said.album, own.album)}) {
        judgement.contradicted = judgement.contradicted || field == Field::Disagrees;
        judgement.agreeing += field == Field::Agrees ? 1 : 0;
    }
    return judgement;
}
