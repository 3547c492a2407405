#include "tools/playlist/mlt_project.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include <expat.h>

#include "tools/playlist/image_sequence.h"
#include "tools/playlist/mlt_title.h"
#include "tools/playlist/playlist_lines.h"
#include "tools/playlist/xml_attributes.h"
#include "tools/playlist/xspf_xml.h"

namespace {

// The properties of a producer that name a file, and those that say what its bytes are.
constexpr std::string_view kResource = "resource";
constexpr std::string_view kSource = "src"; // what MLT reads where a producer has no resource
constexpr std::string_view kWarpResource = "warp_resource";
constexpr std::string_view kKdenliveOriginal = "kdenlive:originalurl";
constexpr std::string_view kShotcutOriginal = "shotcut:resource";
constexpr std::string_view kKdenliveProxy = "kdenlive:proxy";
constexpr std::array<std::string_view, 6> kProducerFiles = {kResource,         kSource,          kWarpResource,
                                                            kKdenliveOriginal, kShotcutOriginal, kKdenliveProxy};
// The properties of a filter, a transition or a chain's link that name a file: a luma's
// wipe (luma and composite transitions, a shape mask, the region filter's), a LUT
// (avfilter.lut3d's av.file), a subtitle file (avfilter.subtitles's av.filename), a
// mask from a file (mask_start's filter.resource), a watermark's image.
constexpr std::array<std::string_view, 10> kEffectFiles = {kResource,           kSource,
                                                           "filename",          "luma",
                                                           "luma.resource",     "composite.luma",
                                                           "producer.resource", "filter.resource",
                                                           "av.file",           "av.filename"};
constexpr std::string_view kService = "mlt_service";
constexpr std::string_view kTimewarp = "timewarp"; // the service of a clip at another speed
constexpr std::string_view kKdenliveSize = "kdenlive:file_size";
constexpr std::string_view kKdenliveHash = "kdenlive:file_hash";
constexpr std::string_view kShotcutHash = "shotcut:hash";
// The folder where an editor keeps what it makes for a project (proxies, thumbnails,
// previews), a property of its bin: the playlist main_bin. An older editor named it the
// project folder.
constexpr std::string_view kBin = "main_bin";
constexpr std::array<std::string_view, 2> kBinFolders = {"kdenlive:docproperties.storagefolder",
                                                         "kdenlive:docproperties.projectfolder"};
// A title's own XML, which names the files of its images (mlt_title.h).
constexpr std::string_view kTitle = "kdenlivetitle";
constexpr std::string_view kTitleXml = "xmldata";
// What ends the path of an avformat resource: options for the demuxer after it
// ("clip.mp4\?probesize=5000000"), kept as they are.
constexpr std::string_view kOptionsAfter = "\\?";

// Services that make their frames themselves: whatever their resource says (a colour, a
// text), it is no file.
bool MakesItsOwnFrames(std::string_view service)
{
    constexpr std::array<std::string_view, 7> kGenerators = {"color", "colour",    "noise",     "tone",
                                                             "count", "blipflash", "xml-string"};
    return std::find(kGenerators.begin(), kGenerators.end(), service) != kGenerators.end() ||
           service.substr(0, 7) == "frei0r.";
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// How much of a resource comes before the path it names: of a clip played at another
// speed (`atSpeed`), its speed ("0.5:", "-2:", "0,5:" as a project of a decimal comma
// spells it). None when the text names no file at all.
std::optional<size_t> PathStart(std::string_view text, bool atSpeed)
{
    size_t at = 0;
    if (atSpeed && at < text.size() && text[at] == '-')
        ++at;
    const size_t digits = at;
    while (atSpeed && at < text.size() && (IsDigit(text[at]) || text[at] == '.' || text[at] == ','))
        ++at;
    const size_t start = at > digits && at < text.size() && text[at] == ':' ? at + 1 : 0;
    const std::string_view path = text.substr(start);
    if (path.empty() || path.front() == '<' || path.front() == '+')
        return std::nullopt; // a producer of others, or a text of its own
    // "<name>:" of more than a letter is a generator's or another scheme's: "C:" is a drive.
    size_t name = 0;
    while (name < path.size() && (IsLetter(path[name]) || (name > 0 && (IsDigit(path[name]) || path[name] == '-' ||
                                                                        path[name] == '_' || path[name] == '.'))))
        ++name;
    if (name > 1 && name < path.size() && path[name] == ':')
        return std::nullopt;
    return start;
}

// Whether an effect's `text` names a file that MLT does not make itself: "%luma01.pgm" is
// one of MLT's own lumas by its name, and a luma01.pgm to luma22.pgm that is not there
// MLT makes as it would its own; the region filter's resource may name a shape instead.
bool NamesAnEffectsFile(std::string_view service, std::string_view name, std::string_view text)
{
    if (text.front() == '%')
        return false;
    if (service == "region" && name == kResource && (text == "rectangle" || text == "circle"))
        return false;
    const std::string_view file = text.substr(text.find_last_of("/\\") + 1);
    return !(file.size() == 10 && file.substr(0, 4) == "luma" && IsDigit(file[4]) && IsDigit(file[5]) &&
             file.substr(6) == ".pgm" && file.substr(4, 2) >= "01" && file.substr(4, 2) <= "22");
}

struct NamedFile {
    std::string_view name; // one of kProducerFiles, kEffectFiles or kBinFolders, or kTitleXml
    PlaylistEntry at;
    std::string text;
};

// A <producer> or <chain> (a clip), or a <filter>, <transition> or <link> (an effect), or
// the editor's bin, open now: its element's depth and what its own properties say, in its
// attributes or in the <property> elements that are its children.
struct OpenService {
    size_t depth;
    bool clip;
    bool bin;
    std::vector<NamedFile> files;
    std::string service, kdenliveSize, kdenliveHash, shotcutHash;
    std::optional<NamedFile> titleXml;
};

struct FoundEntry {
    PlaylistEntry at;
    std::string text;
    size_t identity; // in Playlist::identities; SIZE_MAX: none
    bool inTitle;    // in a title's own XML, escaped twice
    bool folder;     // a folder's, not a file's
};

class MltReader {
public:
    MltReader(XML_Parser parser, std::string_view bytes, Playlist &playlist)
        : m_parser(parser),
          m_bytes(bytes),
          m_playlist(playlist)
    {
        XML_SetUserData(parser, this);
        XML_SetXmlDeclHandler(parser, &MltReader::OnDeclaration);
        XML_SetStartDoctypeDeclHandler(parser, &MltReader::OnDocumentType);
        XML_SetSkippedEntityHandler(parser, &MltReader::OnSkippedEntity);
        XML_SetElementHandler(parser, &MltReader::OnStart, &MltReader::OnEnd);
        XML_SetCharacterDataHandler(parser, &MltReader::OnText);
        XML_SetCommentHandler(parser, &MltReader::OnComment);
        XML_SetProcessingInstructionHandler(parser, &MltReader::OnInstruction);
    }

    const std::string &Refusal() const { return m_refusal; }

    // The entries found, in the document's order, into the playlist.
    void Finish()
    {
        std::sort(m_found.begin(), m_found.end(),
                  [](const FoundEntry &a, const FoundEntry &b) { return a.at.offset < b.at.offset; });
        m_playlist.entries.reserve(m_playlist.entries.size() + m_found.size());
        m_playlist.decoded.reserve(m_playlist.decoded.size() + m_found.size());
        m_playlist.spelled.reserve(m_playlist.spelled.size() + m_found.size());
        m_playlist.identityOf.reserve(m_playlist.identityOf.size() + m_found.size());
        for (FoundEntry &found : m_found) {
            m_playlist.entries.push_back(found.at);
            // A project's few texts are kept as they are meant.
            m_playlist.decoded.emplace_back(m_playlist.entries.size() - 1, std::move(found.text));
            m_playlist.spelled.push_back(false);
            m_playlist.identityOf.push_back(found.identity);
            if (found.inTitle)
                m_playlist.twiceEscaped.push_back(m_playlist.entries.size() - 1);
            if (found.folder)
                m_playlist.folders.push_back(m_playlist.entries.size() - 1);
        }
    }

private:
    static MltReader &Of(void *reader) { return *static_cast<MltReader *>(reader); }

    void Refuse(std::string why)
    {
        if (m_refusal.empty())
            m_refusal = std::move(why);
        XML_StopParser(m_parser, XML_FALSE);
    }

    size_t Position() const { return static_cast<size_t>(XML_GetCurrentByteIndex(m_parser)); }
    // The line where the event now starts, as Expat counts lines (a CR, an LF and a CR LF
    // each end one), counted on from the last event asked: Expat's own count steps through
    // the bytes one at a time, and a project asks at every property; the line ends are
    // found by find, which takes many bytes at a time. An event starts at its '<', so no
    // CR LF is cut.
    size_t Line()
    {
        const size_t at = Position();
        const std::string_view counted = m_bytes.substr(m_lineCountedTo, at - m_lineCountedTo);
        for (size_t lf = counted.find('\n'); lf != std::string_view::npos; lf = counted.find('\n', lf + 1))
            ++m_line;
        for (size_t cr = counted.find('\r'); cr != std::string_view::npos; cr = counted.find('\r', cr + 1))
            if (m_lineCountedTo + cr + 1 >= m_bytes.size() || m_bytes[m_lineCountedTo + cr + 1] != '\n')
                ++m_line;
        m_lineCountedTo = at;
        return m_line;
    }

    // The same refusals as an XSPF's, for the same reasons (xspf_playlist.cpp): the parser
    // reads UTF-8 alone, and no declaration of a document type is read, nor any entity
    // expanded.
    static void XMLCALL OnDeclaration(void *reader, const XML_Char *, const XML_Char *encoding, int)
    {
        const std::string_view named = encoding ? encoding : "UTF-8";
        if (named.size() != 5 || !StartsWithIgnoringCase(named, "UTF-8"))
            Of(reader).Refuse("it declares the encoding " + std::string(named) + "; a project is UTF-8");
    }

    static void XMLCALL OnDocumentType(void *reader, const XML_Char *, const XML_Char *, const XML_Char *,
                                       int hasInternalSubset)
    {
        if (hasInternalSubset)
            Of(reader).Refuse("its document type declares things of its own, which no project needs");
    }

    static void XMLCALL OnSkippedEntity(void *reader, const XML_Char *name, int)
    {
        Of(reader).Refuse(std::string("it refers to the entity ") + name + ", which it does not declare");
    }

    static void XMLCALL OnStart(void *data, const XML_Char *name, const XML_Char **attributes)
    {
        MltReader &reader = Of(data);
        if (!reader.m_refusal.empty())
            return;
        const std::string_view element = name;
        if (reader.m_depth == 0) {
            if (element != "mlt") {
                reader.Refuse("an XML document, but no MLT project: its root is <" + std::string(element) + ">");
                return;
            }
            for (const XML_Char **attribute = attributes; attribute[0]; attribute += 2)
                if (std::string_view(attribute[0]) == "root")
                    reader.m_playlist.root = attribute[1];
        }
        if (reader.m_propertyDepth)
            reader.m_propertyHoldsMarkup = true;
        ++reader.m_depth;
        const bool clip = element == "producer" || element == "chain";
        if (clip || element == "filter" || element == "transition" || element == "link" ||
            (element == "playlist" && IdOf(attributes) == kBin)) {
            reader.m_services.push_back({reader.m_depth, clip, element == "playlist", {}, {}, {}, {}, {}, {}});
            reader.TakeAttributes(attributes);
        } else if (element == "property" && !reader.m_propertyDepth && !reader.m_services.empty() &&
                   reader.m_services.back().depth + 1 == reader.m_depth) {
            reader.m_propertyName.clear();
            for (const XML_Char **attribute = attributes; attribute[0]; attribute += 2)
                if (std::string_view(attribute[0]) == "name")
                    reader.m_propertyName = attribute[1];
            reader.m_propertyDepth = reader.m_depth;
            reader.m_propertyStart = reader.Position() + static_cast<size_t>(XML_GetCurrentByteCount(reader.m_parser));
            reader.m_propertyLine = reader.Line();
            reader.m_propertyHoldsMarkup = false;
            reader.m_text.clear();
        }
    }

    static void XMLCALL OnEnd(void *data, const XML_Char *)
    {
        MltReader &reader = Of(data);
        if (!reader.m_refusal.empty())
            return;
        if (reader.m_propertyDepth == reader.m_depth) {
            const size_t end = reader.Position();
            // An empty element (<property name="resource"/>) starts and ends with one tag.
            if (!reader.m_propertyHoldsMarkup && end > reader.m_propertyStart)
                reader.TakeAt(reader.m_propertyName, std::move(reader.m_text), reader.m_propertyLine,
                              reader.m_propertyStart, end - reader.m_propertyStart);
            reader.m_propertyDepth = 0;
        }
        if (!reader.m_services.empty() && reader.m_services.back().depth == reader.m_depth) {
            reader.TakeService(reader.m_services.back());
            reader.m_services.pop_back();
        }
        --reader.m_depth;
    }

    static void XMLCALL OnText(void *data, const XML_Char *text, int length)
    {
        MltReader &reader = Of(data);
        if (reader.m_propertyDepth == reader.m_depth && reader.m_depth > 0)
            reader.m_text.append(text, static_cast<size_t>(length));
    }

    static void XMLCALL OnComment(void *data, const XML_Char *)
    {
        MltReader &reader = Of(data);
        if (reader.m_propertyDepth)
            reader.m_propertyHoldsMarkup = true;
    }

    static void XMLCALL OnInstruction(void *data, const XML_Char *, const XML_Char *) { OnComment(data, nullptr); }

    static std::string_view IdOf(const XML_Char **attributes)
    {
        for (const XML_Char **attribute = attributes; attribute[0]; attribute += 2)
            if (std::string_view(attribute[0]) == "id")
                return attribute[1];
        return {};
    }

    // The attributes of the service that starts here: MLT takes each as a property of the
    // same name (<producer resource="clip.mp4" mlt_service="avformat"/>).
    void TakeAttributes(const XML_Char **attributes)
    {
        const size_t tagStart = Position();
        const std::string_view tag = m_bytes.substr(tagStart, static_cast<size_t>(XML_GetCurrentByteCount(m_parser)));
        std::vector<SpelledAttribute> spelled;
        for (const XML_Char **attribute = attributes; attribute[0]; attribute += 2) {
            const std::string_view name = attribute[0];
            if (FileProperty(m_services.back(), name).empty() && name != kService && name != kKdenliveSize &&
                name != kKdenliveHash && name != kShotcutHash && name != kTitleXml)
                continue;
            if (spelled.empty())
                spelled = SpelledAttributes(tag);
            const auto value = std::find_if(spelled.begin(), spelled.end(),
                                            [&](const SpelledAttribute &at) { return at.name == name; });
            if (value == spelled.end() || value->length == 0)
                continue;
            // Its line: the tag's first, and those that the tag spans before the value.
            const std::string_view before = tag.substr(0, value->offset);
            const size_t line = Line() + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
            TakeAt(name, attribute[1], line, tagStart + value->offset, value->length);
        }
    }

    // The name of a property of `service` that names a file, as the lists above keep it;
    // empty for any other.
    static std::string_view FileProperty(const OpenService &service, std::string_view name)
    {
        const auto among = [&](const auto &names) {
            const auto file = std::find(names.begin(), names.end(), name);
            return file == names.end() ? std::string_view() : *file;
        };
        return service.bin ? among(kBinFolders) : service.clip ? among(kProducerFiles) : among(kEffectFiles);
    }

    // A property of the service open now, spelled in the `length` bytes from `offset` on
    // line `line`: refused when an entry cannot count them.
    void TakeAt(std::string_view name, std::string text, size_t line, size_t offset, size_t length)
    {
        const std::optional<PlaylistEntry> at = EntryAt(line, offset, length);
        if (!at) {
            Refuse(std::string(kBeyondEntryCounts));
            return;
        }
        Take(name, std::move(text), *at);
    }

    // A property of the service open now, spelled at `at`.
    void Take(std::string_view name, std::string text, PlaylistEntry at)
    {
        OpenService &service = m_services.back();
        // None of these names a file.
        if (name == kService)
            service.service = std::move(text);
        else if (name == kKdenliveSize)
            service.kdenliveSize = std::move(text);
        else if (name == kKdenliveHash)
            service.kdenliveHash = std::move(text);
        else if (name == kShotcutHash)
            service.shotcutHash = std::move(text);
        else if (name == kTitleXml && service.clip)
            service.titleXml = NamedFile{kTitleXml, at, std::move(text)}; // it names no file itself
        else if (const std::string_view file = FileProperty(service, name); !file.empty())
            service.files.push_back({file, at, std::move(text)});
    }

    // The service that ends here: the entries of its files, and what a clip says of their
    // bytes.
    void TakeService(OpenService &service)
    {
        if (service.bin) {
            TakeFolders(service);
            return;
        }
        if (service.clip && MakesItsOwnFrames(service.service))
            return;
        if (service.clip && service.service == kTitle && service.titleXml)
            TakeTitleFiles(*service.titleXml);
        const auto named = [&](std::string_view name) {
            const auto file = std::find_if(service.files.rbegin(), service.files.rend(),
                                           [&](const NamedFile &property) { return property.name == name; });
            return file == service.files.rend() ? nullptr : &*file;
        };
        // Each editor keeps the hash of the clip's own file: not a proxy's, and not a clip at
        // another speed's resource but the file it plays.
        const NamedFile *resource = named(kWarpResource) ? named(kWarpResource) : named(kResource);
        const NamedFile *kdenliveOwn = named(kKdenliveOriginal) ? named(kKdenliveOriginal) : resource;
        const NamedFile *shotcutOwn = named(kShotcutOriginal) ? named(kShotcutOriginal) : resource;
        const ContentIdentity kdenlive{ParseSize(service.kdenliveSize), ParseMd5(service.kdenliveHash)};
        const ContentIdentity shotcut{std::nullopt, ParseMd5(service.shotcutHash)};
        for (NamedFile &property : service.files) {
            if (property.name == kKdenliveProxy && property.text.size() <= 2)
                continue; // "-": the user turned the proxy off
            const std::optional<size_t> start = PathStart(property.text, service.clip && service.service == kTimewarp);
            const std::string_view raw = m_bytes.substr(property.at.offset, property.at.length);
            // A speed spelled with references is left as it is: its path is not where its text is.
            if (!start || raw.substr(0, *start) != std::string_view(property.text).substr(0, *start))
                continue;
            // So are a resource's options, which follow its path.
            size_t end = property.text.size();
            if (property.name == kResource)
                if (const size_t options = property.text.rfind(kOptionsAfter);
                    options != std::string::npos && options >= *start) {
                    const std::string_view tail = std::string_view(property.text).substr(options);
                    if (raw.size() < tail.size() || raw.substr(raw.size() - tail.size()) != tail)
                        continue;
                    end = options;
                }
            const std::string_view path = std::string_view(property.text).substr(*start, end - *start);
            if (path.empty() || (!service.clip && !NamesAnEffectsFile(service.service, property.name, path)))
                continue;
            size_t identity = SIZE_MAX;
            const ContentIdentity *said = !service.clip                                         ? nullptr
                                          : &property == kdenliveOwn && kdenlive.SaysAnything() ? &kdenlive
                                          : &property == shotcutOwn && shotcut.SaysAnything()   ? &shotcut
                                                                                                : nullptr;
            // A sequence's hash is of its pattern's text, not of any file's bytes.
            if (said && !IsImageSequence(path)) {
                identity = m_playlist.identities.size();
                m_playlist.identities.push_back(*said);
            }
            PlaylistEntry at = property.at;
            at.offset += *start;
            at.length = static_cast<uint32_t>(raw.size() - *start - (property.text.size() - end));
            // Most texts are the path whole: the text itself is kept, cut to the path.
            property.text.resize(end);
            property.text.erase(0, *start);
            m_found.push_back({at, std::move(property.text), identity, false, false});
        }
    }

    // The folders that the bin names, as they are spelled.
    void TakeFolders(OpenService &bin)
    {
        for (NamedFile &property : bin.files)
            if (PathStart(property.text, false))
                m_found.push_back({property.at, std::move(property.text), SIZE_MAX, false, true});
    }

    // The files that the title's XML `xml` names, each an entry at its own place.
    void TakeTitleFiles(const NamedFile &xml)
    {
        const std::string_view spelled = m_bytes.substr(xml.at.offset, xml.at.length);
        for (TitleFile &file : TitleFiles(spelled, xml.text)) {
            if (!PathStart(file.path, false))
                continue; // a URL's, which MLT does not open as a file
            const std::string_view before = spelled.substr(0, file.offset);
            const size_t line = xml.at.line + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
            const std::optional<PlaylistEntry> at = EntryAt(line, xml.at.offset + file.offset, file.length);
            if (!at) {
                Refuse(std::string(kBeyondEntryCounts));
                return;
            }
            m_found.push_back({*at, std::move(file.path), SIZE_MAX, true, false});
        }
    }

    XML_Parser m_parser;
    std::string_view m_bytes;
    Playlist &m_playlist;
    std::string m_refusal;
    size_t m_line = 1, m_lineCountedTo = 0; // Line's count so far
    size_t m_depth = 0;                     // of the element open now
    std::vector<OpenService> m_services;
    size_t m_propertyDepth = 0; // of a service's property open now; 0: none
    std::string m_propertyName;
    size_t m_propertyStart = 0, m_propertyLine = 0;
    bool m_propertyHoldsMarkup = false;
    std::string m_text;
    std::vector<FoundEntry> m_found;
};

// Where the markup from `at` on ends: after the first `close`; npos: nowhere.
size_t PastMarkup(std::string_view bytes, size_t at, std::string_view close)
{
    const size_t end = bytes.find(close, at);
    return end == std::string_view::npos ? end : end + close.size();
}

} // namespace

bool HasMltRoot(std::string_view bytes, size_t start)
{
    size_t at = start;
    while (at < bytes.size()) {
        at = bytes.find_first_not_of(kXmlWhitespace, at);
        if (at == std::string_view::npos || bytes[at] != '<')
            return false;
        const std::string_view rest = bytes.substr(at);
        if (rest.substr(0, 2) == "<?") {
            at = PastMarkup(bytes, at, "?>");
        } else if (rest.substr(0, 4) == "<!--") {
            at = PastMarkup(bytes, at, "-->");
        } else if (rest.substr(0, 2) == "<!") {
            // A document type, with declarations of its own between brackets or without.
            const size_t bracket = bytes.find('[', at), end = bytes.find('>', at);
            at = bracket < end ? PastMarkup(bytes, bracket, "]") : end;
            at = at == std::string_view::npos ? at : bytes.find('>', at);
            at = at == std::string_view::npos ? at : at + 1;
        } else {
            const std::string_view name = rest.substr(1, 3);
            return name == "mlt" && (rest.size() == 4 || kXmlWhitespace.find(rest[4]) != std::string_view::npos ||
                                     rest[4] == '>' || rest[4] == '/');
        }
    }
    return false;
}

bool ReadMltEntries(std::string_view bytes, Playlist &playlist, std::string &problem)
{
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                              &XML_ParserFree);
    if (!parser) {
        problem = "not read (no memory for the XML parser)";
        return false;
    }
    MltReader reader(parser.get(), bytes, playlist);
    if (ParseXml(parser.get(), bytes, true, kXmlReadPiece) == XML_STATUS_OK) {
        reader.Finish();
        return true;
    }
    const std::string line = std::to_string(XML_GetCurrentLineNumber(parser.get()));
    if (!reader.Refusal().empty())
        problem = "not a project (" + reader.Refusal() + ", at line " + line + ")";
    else
        problem =
            "not a project (XML error at line " + line + ": " + XML_ErrorString(XML_GetErrorCode(parser.get())) + ")";
    playlist.root.clear();
    playlist.identities.clear();
    return false;
}
