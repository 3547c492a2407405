// The files inside a title of an editor's project. A title (the service kdenlivetitle)
// keeps its whole design as an XML document of its own, held as the text of its property
// xmldata and so escaped once more in the project: <kdenlivetitle> with an <item> for each
// thing it draws, whose <content> names the file of an image or a drawing (SVG) in its
// url attribute. Such a url, absolute or under the project's root, is a file of the
// project as a clip's resource is; a <content> that holds its image itself (base64) and
// the fonts, which a title names by family, are no files. A url's place in the project is
// its value's, escaped twice: a new path is written there escaped as an attribute's value
// of the title, then as the project's text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TitleFile {
    size_t offset, length; // of its url's value in the property as the project spells it
    std::string path;      // as the title means it
};

// The files of the title whose XML is `text`, as the project means its property, and
// `spelled`, as the project spells it (its references, and each line end as it is). None
// where the text is no title that MLT draws (not well-formed, its root no <kdenlivetitle>,
// an entity declared or referred to), and where it is spelled in a CDATA section, whose
// text a path escaped as XML would not be read back as.
std::vector<TitleFile> TitleFiles(std::string_view spelled, std::string_view text);
