#include "tools/playlist/xspf_playlist.h"

#include <algorithm>
#include <array>
#include <memory>

#include <expat.h>

#include "tools/playlist/uri_reference.h"
#include "tools/playlist/xspf_xml.h"

namespace {

// xml:base, as Expat names the attribute: the xml prefix is bound to this namespace in
// every document.
constexpr std::string_view kXmlBase = "http://www.w3.org/XML/1998/namespace\x01"
                                      "base";
// The elements from the root down to an entry's location.
constexpr std::array<std::string_view, 4> kLocationPath = {"playlist", "trackList", "track", "location"};
constexpr size_t kTrackDepth = 3;

// An element's name as a person reads it: <local> and the namespace it is in.
std::string Described(std::string_view name)
{
    const size_t separator = name.find(kNamespaceSeparator);
    if (separator == std::string_view::npos)
        return "<" + std::string(name) + "> in no namespace";
    return "<" + std::string(name.substr(separator + 1)) + "> in the namespace " +
           std::string(name.substr(0, separator));
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x) == (y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y);
           });
}

// `text` as an attribute's value between double quotes.
void AppendXmlAttributeValue(std::string_view text, std::string &to)
{
    for (const char c : text) {
        switch (c) {
        case '&': to += "&amp;"; break;
        case '<': to += "&lt;"; break;
        case '"': to += "&quot;"; break;
        // A parser makes a blank of each of these in a value; as references they are kept.
        case '\t': to += "&#9;"; break;
        case '\n': to += "&#10;"; break;
        case '\r': to += "&#13;"; break;
        default: to += c;
        }
    }
}

class XspfReader {
public:
    XspfReader(XML_Parser parser, std::string_view bytes, Playlist &playlist)
        : m_parser(parser),
          m_bytes(bytes),
          m_entries(playlist.entries),
          m_texts(playlist.decoded),
          m_spelled(playlist.spelled),
          m_bases(playlist.bases),
          m_baseOf(playlist.baseOf),
          m_trackBefore(playlist.trackBefore),
          m_scopes(playlist.scopes),
          m_inNoNamespace(playlist.inNoNamespace),
          m_notes(playlist.notes)
    {
        m_bases.assign(1, std::string());
        XML_SetUserData(parser, this);
        XML_SetXmlDeclHandler(parser, &XspfReader::OnDeclaration);
        XML_SetStartDoctypeDeclHandler(parser, &XspfReader::OnDocumentType);
        XML_SetSkippedEntityHandler(parser, &XspfReader::OnSkippedEntity);
        XML_SetElementHandler(parser, &XspfReader::OnStart, &XspfReader::OnEnd);
        XML_SetCharacterDataHandler(parser, &XspfReader::OnText);
        XML_SetCommentHandler(parser, &XspfReader::OnComment);
        XML_SetProcessingInstructionHandler(parser, &XspfReader::OnInstruction);
        XML_SetNamespaceDeclHandler(parser, &XspfReader::OnNamespaceStart, &XspfReader::OnNamespaceEnd);
    }

    // Why the handlers stopped the parse; empty when they did not.
    const std::string &Refusal() const { return m_refusal; }

private:
    static XspfReader &Of(void *reader) { return *static_cast<XspfReader *>(reader); }

    void Refuse(std::string why)
    {
        if (m_refusal.empty())
            m_refusal = std::move(why);
        XML_StopParser(m_parser, XML_FALSE);
    }

    bool InLocation() const { return m_matched == kLocationPath.size() && m_depth == kLocationPath.size(); }

    size_t Position() const { return static_cast<size_t>(XML_GetCurrentByteIndex(m_parser)); }

    static void XMLCALL OnDeclaration(void *reader, const XML_Char *, const XML_Char *encoding, int)
    {
        // The parser reads UTF-8 whatever the document declares; one that declares another
        // encoding would have its text misread.
        if (encoding && !SameIgnoringAsciiCase(encoding, "UTF-8"))
            Of(reader).Refuse(std::string("it declares the encoding ") + encoding + "; XSPF is UTF-8");
    }

    // A document type with declarations of its own is refused before they are read: a
    // playlist needs none; an entity declared there could grow the document without bound
    // or reach for other files, so none is ever expanded (Expat bounds the growth of
    // entity expansion by itself as well, its protection against "billion laughs" being on
    // by default; no setting here weakens it); and the Windows build's parser is Expat's
    // own source without the fixes that a system's package carries, several of them to the
    // reading of such declarations.
    static void XMLCALL OnDocumentType(void *reader, const XML_Char *, const XML_Char *, const XML_Char *,
                                       int hasInternalSubset)
    {
        if (hasInternalSubset)
            Of(reader).Refuse("its document type declares things of its own, which no playlist needs");
    }

    // A reference to an entity that an external document type would declare, which is
    // never read: its text is unknown.
    static void XMLCALL OnSkippedEntity(void *reader, const XML_Char *name, int)
    {
        Of(reader).Refuse(std::string("it refers to the entity ") + name + ", which it does not declare");
    }

    static void XMLCALL OnStart(void *data, const XML_Char *name, const XML_Char **attributes)
    {
        XspfReader &reader = Of(data);
        if (!reader.m_refusal.empty())
            return;
        if (reader.m_depth == 0) {
            if (IsElement(name, {}, kLocationPath[0])) {
                // Its elements are all looked for in no namespace.
                reader.m_namespace = {};
                reader.m_inNoNamespace = true;
                reader.m_notes.emplace_back("read as XSPF, though its root <playlist> is in no namespace, not in " +
                                            std::string(kXspfNamespace));
            } else if (!IsElement(name, kXspfNamespace, kLocationPath[0])) {
                reader.Refuse("an XML document, but not XSPF: its root is " + Described(name) + ", not <playlist> in " +
                              std::string(kXspfNamespace));
                return;
            }
        }
        if (reader.InLocation())
            reader.m_locationHoldsMarkup = true;
        if (reader.m_matched == reader.m_depth && reader.m_depth < kLocationPath.size() &&
            IsElement(name, reader.m_namespace, kLocationPath[reader.m_depth]))
            ++reader.m_matched;
        ++reader.m_depth;
        reader.EnterBase(attributes);
        if (reader.m_matched == kTrackDepth && reader.m_depth == kTrackDepth)
            reader.EnterTrack();
        if (reader.InLocation()) {
            reader.m_locationStart = reader.Position() + static_cast<size_t>(XML_GetCurrentByteCount(reader.m_parser));
            reader.m_locationLine = static_cast<size_t>(XML_GetCurrentLineNumber(reader.m_parser));
            reader.m_locationHoldsMarkup = false;
            reader.m_text.clear();
        }
    }

    static void XMLCALL OnEnd(void *data, const XML_Char *)
    {
        XspfReader &reader = Of(data);
        // An empty element's end comes with its start, even when the start was refused.
        if (!reader.m_refusal.empty())
            return;
        if (reader.InLocation())
            reader.TakeLocation();
        --reader.m_depth;
        reader.m_baseStack.pop_back();
        reader.m_matched = std::min(reader.m_matched, reader.m_depth);
    }

    static void XMLCALL OnText(void *data, const XML_Char *text, int length)
    {
        XspfReader &reader = Of(data);
        if (reader.InLocation())
            reader.m_text.append(text, static_cast<size_t>(length));
    }

    static void XMLCALL OnComment(void *data, const XML_Char *)
    {
        XspfReader &reader = Of(data);
        if (reader.InLocation())
            reader.m_locationHoldsMarkup = true;
    }

    static void XMLCALL OnInstruction(void *data, const XML_Char *, const XML_Char *) { OnComment(data, nullptr); }

    // A namespace declared (`uri` none: the default namespace undeclared), and one that
    // goes out of scope, the latest declared of its prefix (`prefix` none: the default).
    static void XMLCALL OnNamespaceStart(void *data, const XML_Char *prefix, const XML_Char *uri)
    {
        XspfReader &reader = Of(data);
        reader.m_namespaces.emplace_back(prefix ? prefix : "", uri ? uri : "");
        reader.m_namespacesChanged = true;
    }

    static void XMLCALL OnNamespaceEnd(void *data, const XML_Char *prefix)
    {
        XspfReader &reader = Of(data);
        const std::string_view name = prefix ? prefix : "";
        const auto latest = std::find_if(reader.m_namespaces.rbegin(), reader.m_namespaces.rend(),
                                         [&](const auto &declared) { return declared.first == name; });
        if (latest != reader.m_namespaces.rend())
            reader.m_namespaces.erase(std::next(latest).base());
        reader.m_namespacesChanged = true;
    }

    // The base in scope of the element that starts with `attributes`: its own xml:base
    // resolved against the one around it, or the one around it. An empty xml:base names
    // the base around it.
    void EnterBase(const XML_Char **attributes)
    {
        const size_t around = m_baseStack.empty() ? 0 : m_baseStack.back();
        size_t base = around;
        for (const XML_Char **attribute = attributes; attribute[0]; attribute += 2) {
            if (kXmlBase != attribute[0] || attribute[1][0] == '\0')
                continue;
            std::string resolved = ResolvedUriReference(m_bases[around], attribute[1]);
            const auto same = std::find(m_bases.begin(), m_bases.end(), resolved);
            base = static_cast<size_t>(same - m_bases.begin());
            if (same == m_bases.end())
                m_bases.push_back(std::move(resolved));
        }
        m_baseStack.push_back(base);
    }

    // A track starts here: where, and the namespaces declared around it, when they are not
    // those around the track before it.
    void EnterTrack()
    {
        m_trackStart = Position();
        if (!m_namespacesChanged && !m_scopes.empty())
            return;
        m_namespacesChanged = false;
        std::string declarations;
        for (auto declared = m_namespaces.rbegin(); declared != m_namespaces.rend(); ++declared) {
            const auto shadowed = [&](const auto &later) { return later.first == declared->first; };
            if (std::any_of(m_namespaces.rbegin(), declared, shadowed))
                continue;
            declarations += declared->first.empty() ? " xmlns=\"" : " xmlns:" + declared->first + "=\"";
            AppendXmlAttributeValue(declared->second, declarations);
            declarations += '"';
        }
        if (m_scopes.empty() || m_scopes.back().declarations != declarations)
            m_scopes.push_back({m_trackStart, std::move(declarations)});
    }

    // The location that ends here, when it is one to relink.
    void TakeLocation()
    {
        const size_t end = Position();
        // An empty element (<location/>) starts and ends with one tag.
        if (m_locationHoldsMarkup || end <= m_locationStart)
            return;
        const std::string_view raw = m_bytes.substr(m_locationStart, end - m_locationStart);
        const std::string_view text = TrimmedXmlWhitespace(m_text);
        const size_t first = raw.find_first_not_of(kXmlWhitespace);
        if (text.empty() || first == std::string_view::npos)
            return;
        const size_t last = raw.find_last_not_of(kXmlWhitespace);
        const std::optional<PlaylistEntry> entry = EntryAt(m_locationLine, m_locationStart + first, last + 1 - first);
        if (!entry || entry->offset - m_trackStart > UINT32_MAX) {
            Refuse(std::string(kBeyondEntryCounts));
            return;
        }
        m_entries.push_back(*entry);
        const bool spelled = text == raw.substr(first, last + 1 - first);
        if (!spelled)
            m_texts.emplace_back(m_entries.size() - 1, text);
        m_spelled.push_back(spelled);
        // Most lists have no xml:base: their entries' bases are kept once one is under one.
        if (m_baseStack.back() != 0 || !m_baseOf.empty()) {
            m_baseOf.resize(m_entries.size() - 1, 0);
            m_baseOf.push_back(m_baseStack.back());
        }
        m_trackBefore.push_back(static_cast<uint32_t>(entry->offset - m_trackStart));
    }

    XML_Parser m_parser;
    std::string_view m_bytes;
    std::vector<PlaylistEntry> &m_entries;
    std::vector<std::pair<size_t, std::string>> &m_texts;
    std::vector<bool> &m_spelled;
    std::vector<std::string> &m_bases;
    std::vector<size_t> &m_baseOf;
    std::vector<uint32_t> &m_trackBefore;
    std::vector<XspfScope> &m_scopes;
    bool &m_inNoNamespace;
    std::vector<std::string> &m_notes;
    std::string_view m_namespace = kXspfNamespace; // the one that its elements are in; empty: none
    std::vector<size_t> m_baseStack;               // the base in scope of each open element
    // The namespaces declared on the open elements, by prefix ("": the default) and name
    // ("": none), in the order declared.
    std::vector<std::pair<std::string, std::string>> m_namespaces;
    bool m_namespacesChanged = false; // since the last track started
    size_t m_trackStart = 0;          // of the track open now
    std::string m_refusal;
    size_t m_depth = 0;   // of the element open now
    size_t m_matched = 0; // how many of the open elements, from the root, are on kLocationPath
    size_t m_locationStart = 0, m_locationLine = 0;
    bool m_locationHoldsMarkup = false;
    std::string m_text;
};

} // namespace

bool ReadXspfEntries(std::string_view bytes, Playlist &playlist, std::string &problem)
{
    // UTF-8 whatever the document says: Expat then reads no other encoding, and a
    // declaration of another is refused (OnDeclaration).
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreateNS("UTF-8",
                                                                                                 kNamespaceSeparator),
                                                                              &XML_ParserFree);
    if (!parser) {
        problem = "not read (no memory for the XML parser)";
        return false;
    }
    XspfReader reader(parser.get(), bytes, playlist);
    if (ParseXml(parser.get(), bytes, true, kXmlReadPiece) == XML_STATUS_OK)
        return true;
    const std::string line = std::to_string(XML_GetCurrentLineNumber(parser.get()));
    if (!reader.Refusal().empty())
        problem = "not a playlist (" + reader.Refusal() + ", at line " + line + ")";
    else
        problem =
            "not a playlist (XML error at line " + line + ": " + XML_ErrorString(XML_GetErrorCode(parser.get())) + ")";
    playlist.entries.clear();
    playlist.decoded.clear();
    playlist.spelled.clear();
    playlist.bases.clear();
    playlist.baseOf.clear();
    playlist.trackBefore.clear();
    playlist.scopes.clear();
    playlist.inNoNamespace = false;
    playlist.notes.clear();
    return false;
}

void AppendXmlText(std::string_view text, std::string &to, bool quotes)
{
    const auto plain = [quotes](char c) {
        return c != '&' && c != '<' && c != '>' && c != '\t' && c != '\n' && c != '\r' &&
               !(quotes && (c == '"' || c == '\''));
    };
    for (size_t at = 0; at < text.size(); ++at) {
        // The characters that stand for themselves go in at once, as most of a path does.
        const size_t run = at;
        while (at < text.size() && plain(text[at]))
            ++at;
        to.append(text, run, at - run);
        if (at == text.size())
            break;
        const char c = text[at];
        if (quotes && (c == '"' || c == '\'')) {
            to += c == '"' ? "&quot;" : "&apos;";
            continue;
        }
        switch (c) {
        case '&': to += "&amp;"; break;
        case '<': to += "&lt;"; break;
        case '>': to += "&gt;"; break;
        // A parser makes one LF of a CR and of CR LF in the text, and a location's
        // blanks at its ends are not its own; as references they are kept.
        case '\t': to += "&#9;"; break;
        case '\n': to += "&#10;"; break;
        case '\r': to += "&#13;"; break;
        }
    }
}
