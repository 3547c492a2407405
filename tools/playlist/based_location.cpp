/*
 * Turns a base into a local folder ending in a separator, which then serves as the prefix that
 * decides between a relative location and a file URI.
 */
#include "tools/playlist/based_location.h"

#include "tools/playlist/uri_reference.h"

bool DependsOnBase(std::string_view text) { return !HasUriScheme(text) && (text.empty() || text.front() != '/'); }

std::string BaseFolder(std::string_view base, std::string_view playlistDirectory, FileNaming naming,
                       const PathExistence &exists)
{
    // A reference merges with what its base's path holds up to its last '/'.
    const size_t slash = base.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : base.substr(0, slash + 1);
    // Without a '/', a base such as "list.xspf" leaves the playlist's own folder in force, while
    // one with a scheme gives none.
    if (folder.empty())
        return HasUriScheme(base) ? std::string() : std::string(playlistDirectory);
    const EntryLocation location =
        ReadEntryLocation(folder, playlistDirectory, naming, exists, LocationSyntax::UriReference);
    if (location.kind == EntryLocation::Kind::Remote || location.path.empty())
        return {};
    std::string path = location.path;
    // Joining drops a trailing separator ("Music/" under "/lists/" gives "/lists/Music"), but a
    // bare root keeps its own.
    if (!naming.syntax.IsSeparator(path.back()))
        path += naming.syntax.Separator();
    return path;
}

std::string WriteUnderBase(std::string newPath, std::string_view baseFolder, FileNaming naming)
{
    EntryLocation form;
    form.percentEncoded = true;
    // The folder's trailing separator keeps "/Music/" from matching "/Music2/x.flac".
    if (!baseFolder.empty() && newPath.size() > baseFolder.size() &&
        FoldedName(std::string_view(newPath).substr(0, baseFolder.size()), naming) == FoldedName(baseFolder, naming)) {
        form.relative = true;
        return WriteEntryLocation(std::move(newPath), form, baseFolder, naming);
    }
    form.kind = EntryLocation::Kind::FileUri;
    return WriteEntryLocation(std::move(newPath), form, baseFolder, naming);
}
