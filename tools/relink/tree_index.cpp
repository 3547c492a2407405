#include "tools/relink/tree_index.h"

#include <algorithm>

std::string_view TreeIndex::Keep(std::string_view path)
{
    constexpr size_t kBlockSize = size_t{256} * 1024;
    if (m_blocks.empty() || m_blockSize - m_blockUsed < path.size()) {
        m_blockSize = std::max(kBlockSize, path.size());
        m_blocks.push_back(std::make_unique<char[]>(m_blockSize));
        m_blockUsed = 0;
    }
    char *kept = m_blocks.back().get() + m_blockUsed;
    std::copy(path.begin(), path.end(), kept);
    m_blockUsed += path.size();
    return {kept, path.size()};
}

void TreeIndex::Add(std::string_view path)
{
    const std::string_view file = Keep(path);
    // Files are found by their names with letter case folded, even where the system tells
    // cases apart: an entry written on Windows names them whatever their case. The folded
    // name is kept too where it differs from the file's own spelling; otherwise the key is
    // the path's own last component.
    const std::string_view name = LastComponent(file, m_naming.syntax);
    const std::string folded = FoldedName(name, kFolding);
    m_byName[folded == name ? name : Keep(folded)].push_back(file);
    m_paths.Insert(file);
}

std::optional<std::string_view> TreeIndex::SpelledIgnoringCase(std::string_view path) const
{
    const auto found = m_byName.find(FoldedName(LastComponent(path, m_naming.syntax), kFolding));
    if (found == m_byName.end())
        return std::nullopt;
    std::optional<std::string_view> spelled;
    for (const std::string_view file : found->second) {
        if (!SameComponent(file, path, kFolding))
            continue;
        if (spelled)
            return std::nullopt;
        spelled = file;
    }
    return spelled;
}

namespace {

// The name of the folder that holds the file `path` (written in `syntax`) names, whose
// own name is its last `nameLength` bytes; empty when it has none.
std::string_view ParentName(std::string_view path, size_t nameLength, const PathSyntax &syntax)
{
    std::string_view folder = path.substr(0, path.size() - nameLength);
    while (!folder.empty() && syntax.IsSeparator(folder.back()))
        folder.remove_suffix(1);
    return LastComponent(folder, syntax);
}

} // namespace

SearchChoice TreeIndex::Choose(std::string_view missingPath) const
{
    SearchChoice choice;
    // The missing path as its list wrote it; the candidates as the walk listed them.
    const PathSyntax written = WrittenSyntax(missingPath, m_naming);
    const std::string_view name = LastComponent(missingPath, written);
    if (name.empty())
        return choice;
    const auto found = m_byName.find(FoldedName(name, kFolding));
    if (found == m_byName.end())
        return choice;
    const FileNaming naming = NamingOfWritten(missingPath, m_naming);
    size_t best = 0;
    std::vector<std::string_view> fitting;
    // Every candidate has the name: most share nothing more, which their folders' names
    // tell without comparing the whole paths.
    const std::string_view parent = ParentName(missingPath, name.size(), written);
    for (const std::string_view candidate : found->second) {
        // A name folds byte for byte: every candidate's name is as long as this one.
        if (!naming.ignoresCase && LastComponent(candidate, m_naming.syntax) != name)
            continue; // the same name in another case: another file here
        const std::string_view candidateParent = ParentName(candidate, name.size(), m_naming.syntax);
        const size_t shared =
            !parent.empty() && !candidateParent.empty() && !SameComponent(parent, candidateParent, naming)
                ? 1
                : CommonTrailingComponents(missingPath, candidate, m_naming);
        if (shared > best) {
            best = shared;
            fitting.clear();
        }
        if (shared == best)
            fitting.push_back(candidate);
    }
    if (fitting.empty())
        return choice;
    if (fitting.size() == 1) {
        choice.kind = SearchChoice::Kind::Chosen;
        choice.chosen = fitting.front();
        return choice;
    }
    choice.kind = SearchChoice::Kind::Ambiguous;
    for (const std::string_view candidate : fitting)
        choice.candidates.emplace_back(candidate);
    return choice;
}
