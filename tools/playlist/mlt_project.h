// Video editors' projects in MLT XML (.mlt, .kdenlive): UTF-8 XML whose root is <mlt>,
// read with Expat. The files a project uses are named by the properties of its services,
// as <property name="...">text</property> children of the service's element or as its
// attributes (MLT takes each attribute of a service as a property): of producers and
// chains, resource and src, warp_resource (a clip played at another speed),
// kdenlive:originalurl and shotcut:resource (a clip's own file while a proxy stands in
// for it) and kdenlive:proxy (the proxy); of filters, transitions and links, those that
// MLT and the editors take for files (a wipe's luma, a LUT, a mask, subtitles; the list
// is in mlt_project.cpp); of a title, the files of its images inside its own XML
// (mlt_title.h). Each such text is an entry, its span kept with its text as XML means it,
// so that everything else is written back byte for byte. The folder where the editor keeps
// what it makes for the project, a property of its bin (the playlist main_bin), is an entry
// that names a folder (Playlist::folders).
//
// A text is no entry where it names no file: a generator's ("color:red", "noise:", any
// "<name>:" whose name is longer than a drive letter), a producer made of others
// ("<tractor>", "<playlist>"), a text of its own ("+title.txt"), a proxy of "-" (none),
// every property of a producer whose service makes its frames itself (color, noise, tone,
// count, a frei0r generator, xml-string), and MLT's own lumas ("%luma01.pgm", and the
// luma01.pgm to luma22.pgm that it makes where they are not) and the region filter's
// shapes. A clip at another speed (the service timewarp) names its file after its speed
// ("0.5:/clips/a.mp4"), and a resource may name options for its demuxer after its path
// ("a.mp4\?probesize=5000000"): the entry is the path alone. An image sequence's
// pattern ("shot_%05d.png?begin=1", ".all.png") is one entry, as it is spelled
// (image_sequence.h says which file stands for it).
//
// Relative resources are under <mlt root="...">, or the project's own folder where it has
// none; they stay relative to it when written.
#pragma once

#include <string>
#include <string_view>

#include "tools/playlist/playlist.h"

// The entries of the MLT XML document `bytes` into `playlist`: its entries, with
// `decoded[i]` entry i's text, its root, and what its producers say of their files'
// bytes (kdenlive:file_size and kdenlive:file_hash, shotcut:hash), for the entry of the
// file they were computed from. False, with `problem` saying why in a few words, when it
// is not well-formed XML (the error and its line), its root is not <mlt>, it declares an
// encoding other than UTF-8, or it declares an entity.
bool ReadMltEntries(std::string_view bytes, Playlist &playlist, std::string &problem);

// Whether the XML document `bytes` (from `start`, after any byte order mark) has <mlt> as
// its root, by its first start tag.
bool HasMltRoot(std::string_view bytes, size_t start);
