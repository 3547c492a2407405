#include "tools/relink/folder_evidence.h"

#include <algorithm>

#include "tools/relink/name_words.h"

namespace {

// How many folders of each path are lined up, from their ends: a path of thousands of
// folders is judged by its last ones, as deep as any library's tree goes, and costs no
// more than they do.
constexpr size_t kFoldersLinedUp = 64;

// The last of the candidate's folders, between its shared folders numbered `above` and
// `below`, that holds one of those between them: the one above the last of them, or
// `above` itself when there are none, where the entry's folders would have been.
size_t LastParent(size_t above, size_t below) { return below >= above + 2 ? below - 2 : above; }

} // namespace

FolderEvidence::FolderEvidence(const std::vector<std::string> &searchFolders,
                               std::function<bool(std::string_view)> folderExists,
                               std::function<std::vector<std::string>(const std::string &)> foldersIn)
    : m_searchFolders(searchFolders),
      m_folderExists(std::move(folderExists)),
      m_foldersIn(std::move(foldersIn))
{
    // The searched folders are paths of this system; their views stay in m_searchFolders.
    for (const std::string &folder : m_searchFolders)
        m_searchedSplit.push_back(SplitComponents(folder, kNativePathSyntax));
}

bool FolderEvidence::AnyResembling(const std::string &parent, std::string_view own, std::string_view name,
                                   FileNaming names)
{
    if (!m_foldersIn)
        return false;
    auto listed = m_listed.find(parent);
    if (listed == m_listed.end()) {
        Listed folders{m_foldersIn(parent), {}};
        for (const std::string &folder : folders.names)
            folders.words.push_back(WordsOf(folder));
        listed = m_listed.emplace(parent, std::move(folders)).first;
    }
    const std::vector<std::string> words = WordsOf(name);
    for (size_t i = 0; i < listed->second.names.size(); ++i)
        if (WordsResemble(listed->second.words[i], words) && !SameComponent(listed->second.names[i], own, names))
            return true;
    return false;
}

FolderJudgement FolderEvidence::Judge(std::string_view entryFolder, std::string_view candidateFolder, FileNaming naming)
{
    std::string key;
    key.reserve(entryFolder.size() + candidateFolder.size() + 2);
    key.append(entryFolder).append(1, '\0').append(candidateFolder).append(1, naming.ignoresCase ? 'i' : 's');
    if (const auto known = m_judged.find(key); known != m_judged.end())
        return known->second;
    const FolderJudgement judgement = Weighed(entryFolder, candidateFolder, naming);
    m_judged.emplace(std::move(key), judgement);
    return judgement;
}

std::optional<size_t> FolderEvidence::SearchedFolderEnd(const SplitPath &candidate, FileNaming naming) const
{
    std::optional<size_t> deepest;
    for (const SplitPath &searched : m_searchedSplit) {
        const size_t count = searched.components.size();
        if (count == 0 || count > candidate.components.size() ||
            searched.leadingSeparators != candidate.leadingSeparators)
            continue;
        bool under = true;
        for (size_t i = 0; under && i < count; ++i)
            under = SameComponent(searched.components[i].text, candidate.components[i].text, naming);
        if (under && (!deepest || count - 1 > *deepest))
            deepest = count - 1;
    }
    return deepest;
}

bool FolderEvidence::InsideASearchedFolder(std::string_view folder, FileNaming naming) const
{
    const SplitPath split = SplitComponents(folder, naming.syntax);
    const std::optional<size_t> searchedEnd = SearchedFolderEnd(split, naming);
    return searchedEnd && *searchedEnd + 1 < split.components.size();
}

std::optional<std::string_view> FolderEvidence::AnyExists(const Paths &paths, size_t first, size_t last,
                                                          const std::vector<std::string_view> &unshared)
{
    const std::vector<PathComponent> &now = paths.candidate.components, &old = paths.entry.components;
    for (size_t parent = first; parent <= last; ++parent) {
        // Under a searched folder only what is inside it counts: a library moved to another
        // disk leaves the old disk's folder beside the new one's.
        if (paths.searchedEnd && parent < *paths.searchedEnd)
            continue;
        // Elsewhere the entry's own old tree, still there in part, says nothing of where
        // its file went: only the folders that its old path does not go through count.
        bool onTheOldPath = !paths.searchedEnd && paths.entry.leadingSeparators == paths.candidate.leadingSeparators &&
                            parent + 1 < old.size();
        for (size_t i = 0; onTheOldPath && i <= parent; ++i)
            onTheOldPath = SameComponent(old[i].text, now[i].text, paths.names);
        const std::string_view inside = paths.candidateFolder.substr(0, now[parent].offset + now[parent].text.size());
        for (const std::string_view name : unshared) {
            // The candidate's own folder is no other folder beside it.
            if (parent + 1 < now.size() && SameComponent(now[parent + 1].text, name, paths.names))
                continue;
            if (onTheOldPath && SameComponent(old[parent + 1].text, name, paths.names))
                continue;
            std::string folder(inside);
            folder += paths.names.syntax.Separator();
            folder += name;
            if (m_folderExists(folder))
                return name;
        }
    }
    return std::nullopt;
}

FolderJudgement FolderEvidence::Weighed(std::string_view entryFolder, std::string_view candidateFolder,
                                        FileNaming naming)
{
    Paths paths{candidateFolder, SplitComponents(entryFolder, WrittenSyntax(entryFolder, naming)),
                SplitComponents(candidateFolder, naming.syntax), NamingOfWritten(entryFolder, naming), std::nullopt};
    paths.searchedEnd = SearchedFolderEnd(paths.candidate, naming);
    const std::vector<PathComponent> &old = paths.entry.components, &now = paths.candidate.components;
    FolderJudgement judgement;
    size_t oldEnd = old.size(), nowEnd = now.size();
    while (oldEnd > 0 && nowEnd > 0 && SameComponent(old[oldEnd - 1].text, now[nowEnd - 1].text, paths.names)) {
        --oldEnd;
        --nowEnd;
    }
    judgement.sharedFolders = old.size() - oldEnd;
    judgement.resembles = oldEnd > 0 && nowEnd > 0 && NamesResemble(old[oldEnd - 1].text, now[nowEnd - 1].text);
    judgement.aboveShared =
        oldEnd > 1 && nowEnd > 1 && SameComponent(old[oldEnd - 2].text, now[nowEnd - 2].text, paths.names);
    judgement.renamedInside = nowEnd > 0 && paths.searchedEnd && nowEnd - 1 > *paths.searchedEnd;
    // A folder of no likeness in the place of the entry's, beside one that resembles it:
    // the entry's folder renamed, and the candidate's another. Looked at only under a
    // searched folder, whose folders the walk has just listed.
    if (!judgement.resembles && oldEnd > 0 && nowEnd > 1 && paths.searchedEnd && nowEnd - 2 >= *paths.searchedEnd) {
        const PathComponent &parent = now[nowEnd - 2];
        const std::string inside(candidateFolder.substr(0, parent.offset + parent.text.size()));
        if (AnyResembling(inside, now[nowEnd - 1].text, old[oldEnd - 1].text, paths.names)) {
            judgement.contradicted = true;
            judgement.entryFolderStays = oldEnd == old.size();
            return judgement;
        }
    }

    // Up the entry's folders: each name that the candidate's path holds above the last
    // shared one is shared too, and the entry's names between them must not exist among
    // the candidate's folders between them. Where the candidate has no folder between
    // two shared ones, the entry's would have been in the upper one.
    const size_t oldTop = oldEnd > kFoldersLinedUp ? oldEnd - kFoldersLinedUp : 0;
    const size_t nowTop = nowEnd > kFoldersLinedUp ? nowEnd - kFoldersLinedUp : 0;
    std::vector<std::string_view> unshared;
    size_t below = nowEnd; // the candidate's shared folder under the names not yet placed
    for (size_t o = oldEnd; o-- > oldTop;) {
        std::optional<size_t> shared;
        for (size_t n = below; !shared && n-- > nowTop;)
            if (SameComponent(old[o].text, now[n].text, paths.names))
                shared = n;
        if (!shared) {
            unshared.push_back(old[o].text);
            continue;
        }
        if (!unshared.empty()) {
            if (const auto there = AnyExists(paths, *shared, LastParent(*shared, below), unshared)) {
                judgement.contradicted = true;
                // The very view of the entry's last component: not another folder of its name.
                judgement.entryFolderStays = oldEnd == old.size() && there->data() == old.back().text.data();
                return judgement;
            }
        }
        unshared.clear();
        below = *shared;
    }
    // Above the highest shared name the trees may have moved anywhere: only a searched
    // folder and what is under it count.
    if (!unshared.empty() && paths.searchedEnd && *paths.searchedEnd < below) {
        if (const auto there = AnyExists(paths, *paths.searchedEnd, LastParent(*paths.searchedEnd, below), unshared)) {
            judgement.contradicted = true;
            judgement.entryFolderStays = oldEnd == old.size() && there->data() == old.back().text.data();
        }
    }
    return judgement;
}
