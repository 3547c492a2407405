#include "tools/playlist/mlt_title.h"

#include <algorithm>
#include <memory>

#include <expat.h>

#include "tools/playlist/xml_attributes.h"
#include "tools/playlist/xspf_xml.h"

namespace {

// A file named in the title's own text, as offsets into it.
struct NamedInTitle {
    size_t offset, length;
    std::string path;
};

class TitleReader {
public:
    TitleReader(XML_Parser parser, std::string_view text) : m_parser(parser), m_text(text)
    {
        XML_SetUserData(parser, this);
        XML_SetStartDoctypeDeclHandler(parser, &TitleReader::OnDocumentType);
        XML_SetSkippedEntityHandler(parser, &TitleReader::OnSkippedEntity);
        XML_SetElementHandler(parser, &TitleReader::OnStart, &TitleReader::OnEnd);
    }

    std::vector<NamedInTitle> &Named() { return m_named; }

private:
    static TitleReader &Of(void *reader) { return *static_cast<TitleReader *>(reader); }

    void Stop() { XML_StopParser(m_parser, XML_FALSE); }

    static void XMLCALL OnDocumentType(void *reader, const XML_Char *, const XML_Char *, const XML_Char *,
                                       int hasInternalSubset)
    {
        if (hasInternalSubset)
            Of(reader).Stop();
    }

    static void XMLCALL OnSkippedEntity(void *reader, const XML_Char *, int) { Of(reader).Stop(); }

    static void XMLCALL OnStart(void *data, const XML_Char *name, const XML_Char **attributes)
    {
        TitleReader &reader = Of(data);
        const std::string_view element = name;
        if (reader.m_openIsItem.empty() && element != "kdenlivetitle") {
            reader.Stop();
            return;
        }
        if (element == "content" && !reader.m_openIsItem.empty() && reader.m_openIsItem.back())
            reader.TakeUrl(attributes);
        reader.m_openIsItem.push_back(element == "item");
    }

    static void XMLCALL OnEnd(void *data, const XML_Char *) { Of(data).m_openIsItem.pop_back(); }

    // The file of a <content>, unless it holds its image itself: MLT draws that one alone.
    void TakeUrl(const XML_Char **attributes)
    {
        for (const XML_Char **attribute = attributes; attribute[0]; attribute += 2)
            if (std::string_view(attribute[0]) == "base64" && attribute[1][0] != '\0')
                return;
        for (const XML_Char **attribute = attributes; attribute[0]; attribute += 2) {
            if (std::string_view(attribute[0]) != "url" || attribute[1][0] == '\0')
                continue;
            const size_t tagStart = static_cast<size_t>(XML_GetCurrentByteIndex(m_parser));
            const std::string_view tag =
                m_text.substr(tagStart, static_cast<size_t>(XML_GetCurrentByteCount(m_parser)));
            const std::vector<SpelledAttribute> spelled = SpelledAttributes(tag);
            const auto url = std::find_if(spelled.begin(), spelled.end(),
                                          [](const SpelledAttribute &at) { return at.name == "url"; });
            if (url != spelled.end())
                m_named.push_back({tagStart + url->offset, url->length, attribute[1]});
        }
    }

    XML_Parser m_parser;
    std::string_view m_text;
    std::vector<bool> m_openIsItem; // of each element open now, the root's first: whether it is an <item>
    std::vector<NamedInTitle> m_named;
};

// How many bytes the character whose number is `code` takes in UTF-8.
size_t Utf8Length(unsigned long code) { return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4; }

// How many bytes of the text as XML means it the reference `reference` (from its '&' to
// its ';') stands for: one for each entity that XML declares, the UTF-8 of a character's.
size_t MeantLength(std::string_view reference)
{
    if (reference.size() < 3 || reference[1] != '#')
        return 1;
    const bool hexadecimal = reference[2] == 'x';
    const std::string digits(reference.substr(hexadecimal ? 3 : 2, reference.size() - (hexadecimal ? 4 : 3)));
    return Utf8Length(std::stoul(digits, nullptr, hexadecimal ? 16 : 10));
}

} // namespace

std::vector<TitleFile> TitleFiles(std::string_view spelled, std::string_view text)
{
    if (spelled.find('<') != std::string_view::npos)
        return {}; // a CDATA section: no comment or other markup reaches here
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                              &XML_ParserFree);
    if (!parser)
        return {};
    TitleReader reader(parser.get(), text);
    if (ParseXml(parser.get(), text, true) != XML_STATUS_OK)
        return {};
    std::vector<NamedInTitle> &named = reader.Named();
    // Each url's place in the text as the project spells it: the meant text's bytes counted
    // along the spelled one, a reference for the bytes it stands for and a CR LF for the
    // one line end that XML reads it as.
    std::vector<TitleFile> files;
    size_t at = 0, meant = 0;
    const auto spelledAt = [&](size_t position) {
        while (meant < position && at < spelled.size()) {
            if (spelled[at] == '&') {
                const size_t end = spelled.find(';', at);
                meant += MeantLength(spelled.substr(at, end + 1 - at));
                at = end + 1;
            } else {
                at += spelled.compare(at, 2, "\r\n") == 0 ? 2 : 1;
                ++meant;
            }
        }
        return at;
    };
    for (NamedInTitle &file : named) {
        const size_t start = spelledAt(file.offset);
        files.push_back({start, spelledAt(file.offset + file.length) - start, std::move(file.path)});
        if (meant != file.offset + file.length)
            return {}; // the spelled text is not the meant one: no place would be the url's
    }
    return files;
}
