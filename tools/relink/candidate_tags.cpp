#include "tools/relink/candidate_tags.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/host/path_components.h"
#include "tools/host/host_system.h"
#include "tools/relink/name_words.h"

namespace {

PathSyntax Written(std::string_view path) { return WrittenSyntax(path, kFileNaming); }

// The files of `choice` that its folders refuse, listed as candidates or not.
std::vector<std::string_view> Refused(const SearchChoice &choice)
{
    std::vector<std::string_view> refused(choice.candidates.begin() +
                                              static_cast<std::ptrdiff_t>(choice.uncontradicted),
                                          choice.candidates.end());
    refused.insert(refused.end(), choice.refusedSharingFolders.begin(), choice.refusedSharingFolders.end());
    return refused;
}

} // namespace

bool CandidateTags::ConfirmMove(size_t entry, std::string_view path, const std::string &candidate)
{
    // What the playlist says of the entry, or else the old path's own folders, against
    // what the file says of itself: another artist's file of the same name under a
    // regrouped folder says another artist.
    if (const std::optional<EntryMetadata> said = Said(entry))
        return !Say(*said, candidate).contradicted;
    const std::optional<MediaTags> &tags = TagsOf(candidate);
    if (!tags || tags->artist.empty())
        return true;
    const SplitPath old = SplitComponents(path, Written(path));
    return std::any_of(old.components.begin(), old.components.end(),
                       [&](const PathComponent &folder) { return NamesResemble(folder.text, tags->artist); });
}

std::optional<EntryMetadata> CandidateTags::Said(size_t entry) const
{
    if (!m_metadataOf || !*m_metadataOf)
        return std::nullopt;
    EntryMetadata said = (*m_metadataOf)(entry);
    if (!SaysAnything(said))
        return std::nullopt;
    return said;
}

const std::optional<MediaTags> &CandidateTags::TagsOf(const std::string &candidate)
{
    auto known = m_tags.find(candidate);
    if (known == m_tags.end())
        known = m_tags.emplace(candidate, ReadMediaTags(candidate)).first;
    return known->second;
}

std::optional<HashedFile> &CandidateTags::BytesOf(const std::string &candidate)
{
    auto known = m_bytes.find(candidate);
    if (known == m_bytes.end())
        known = m_bytes.emplace(candidate, ReadContentIdentity(candidate, false)).first;
    return known->second;
}

std::optional<bool> CandidateTags::SameBytes(const ContentIdentity &identity, const std::string &candidate)
{
    std::optional<HashedFile> &file = BytesOf(candidate);
    if (!file)
        return std::nullopt;
    if (identity.size && *identity.size != file->size)
        return false;
    if (!identity.hash)
        return std::nullopt;
    if (!file->hash) {
        file = ReadContentIdentity(candidate, true);
        if (!file || !file->hash)
            return std::nullopt;
    }
    return *file->hash == *identity.hash;
}

bool CandidateTags::BytesAllow(size_t entry, const std::string &candidate)
{
    if (!m_identityOf || !*m_identityOf)
        return true;
    const ContentIdentity said = (*m_identityOf)(entry);
    if (!said.SaysAnything())
        return true;
    // A size that differs says enough, and costs no read; a file that fits is read only
    // where nothing but its hash was kept. The size of a file that no other choice looks
    // at is not kept: most entries ask once.
    if (said.size) {
        const auto known = m_bytes.find(candidate);
        const std::optional<HashedFile> file =
            known != m_bytes.end() ? known->second : ReadContentIdentity(candidate, false);
        return !file || file->size == *said.size;
    }
    return SameBytes(said, candidate).value_or(true);
}

void CandidateTags::WeighBytes(size_t entry, std::string_view path, const TreeIndex &index, SearchChoice &choice,
                               const CandidateJudge &foldersOf)
{
    if (choice.namesakes < 2 || choice.kind == SearchChoice::Kind::NoCandidate)
        return;
    const std::optional<EntryMetadata> said = Said(entry);
    if (!said || !said->identity.hash)
        return;
    const ContentIdentity &identity = said->identity;
    if (choice.kind == SearchChoice::Kind::Chosen && SameBytes(identity, choice.chosen).value_or(false))
        return;
    // Sizes first, one look at each file; then the ends of those that fit, as far as the
    // bound allows.
    std::vector<std::string_view> same, unread;
    std::uint64_t read = 0;
    for (const std::string_view namesake : index.Namesakes(path)) {
        const std::string candidate(namesake);
        const std::optional<HashedFile> &file = BytesOf(candidate);
        if (!file || (identity.size && file->size != *identity.size))
            continue;
        if (!file->hash) {
            const std::uint64_t cost = std::min<std::uint64_t>(file->size, 2 * kHashedEnd);
            if (read + cost > kMostBytesRead) {
                unread.push_back(namesake);
                continue;
            }
            read += cost;
        }
        if (SameBytes(identity, candidate).value_or(false) && !foldersOf(namesake).entryFolderStays)
            same.push_back(namesake);
    }
    if (same.size() == 1 && unread.empty()) {
        choice.kind = SearchChoice::Kind::Chosen;
        choice.chosen = std::string(same.front());
        choice.candidates.clear();
        return;
    }
    if (same.empty() && unread.empty()) {
        // Every file of the name holds other bytes: none is the clip, whatever its folders.
        if (choice.kind == SearchChoice::Kind::Chosen)
            choice.candidates = {std::move(choice.chosen)};
        choice.chosen.clear();
        choice.kind = SearchChoice::Kind::Uncertain;
        choice.uncontradicted = 0;
        return;
    }
    // Copies of the clip, or files that fit and were not read: they stay for the user.
    same.insert(same.end(), unread.begin(), unread.end());
    choice.kind = SearchChoice::Kind::Ambiguous;
    choice.chosen.clear();
    choice.candidates.clear();
    for (size_t i = 0; i < same.size() && i < TreeIndex::kCandidatesShown; ++i)
        choice.candidates.emplace_back(same[i]);
    choice.uncontradicted = choice.candidates.size();
    // Nothing more is read for it: the tags are not asked to choose where bytes were not.
    choice.allListed = unread.empty() && same.size() <= TreeIndex::kCandidatesShown;
}

TagJudgement CandidateTags::Say(const EntryMetadata &said, const std::string &candidate)
{
    if (said.identity.SaysAnything()) {
        if (const std::optional<bool> same = SameBytes(said.identity, candidate)) {
            TagJudgement judgement;
            judgement.identical = *same;
            judgement.contradicted = !*same;
            return judgement;
        }
    }
    const std::optional<MediaTags> &tags = TagsOf(candidate);
    if (!tags)
        return {};
    return WeighTags(said, *tags, LastComponent(candidate, kFileNaming.syntax));
}

bool CandidateTags::Confirm(size_t entry, const std::string &candidate)
{
    const std::optional<EntryMetadata> said = Said(entry);
    if (!said)
        return false;
    const TagJudgement judgement = Say(*said, candidate);
    return judgement.identical || (!judgement.contradicted && judgement.agreeing >= 2);
}

void CandidateTags::Weigh(size_t entry, std::string_view path, SearchChoice &choice, const CandidateJudge &foldersOf)
{
    const FolderJudgement folders =
        choice.kind == SearchChoice::Kind::Chosen ? foldersOf(choice.chosen) : FolderJudgement{};
    // Tags are read only where the folders left a choice: the file they chose among
    // others of its name, and the files between which they could not tell.
    // The only file of its name, in folders that share none with the entry's, stands on
    // its name alone, and a file whose folder of the library stands where the entry's was
    // under another name of no likeness stands on the folders below it: what it says of
    // itself must not say another artist.
    if (choice.kind == SearchChoice::Kind::Chosen &&
        ((choice.namesakes == 1 && folders.sharedFolders == 0) || (!folders.resembles && folders.renamedInside)) &&
        !ConfirmMove(entry, path, choice.chosen)) {
        choice.kind = SearchChoice::Kind::Uncertain;
        choice.candidates = {std::move(choice.chosen)};
        choice.chosen.clear();
        return;
    }
    const bool chosenAmongOthers = choice.kind == SearchChoice::Kind::Chosen && choice.namesakes > 1;
    const bool undecided =
        (choice.kind == SearchChoice::Kind::Ambiguous || choice.kind == SearchChoice::Kind::Uncertain) &&
        choice.allListed && choice.uncontradicted > 0;
    if (!chosenAmongOthers && !undecided)
        return;
    const std::optional<EntryMetadata> said = Said(entry);
    if (!said)
        return;
    if (chosenAmongOthers) {
        if (Say(*said, choice.chosen).contradicted) {
            choice.kind = SearchChoice::Kind::Uncertain;
            choice.candidates = {std::move(choice.chosen)};
            choice.chosen.clear();
            choice.uncontradicted = 0;
        }
        return;
    }
    // Between files that the folders tell apart no further, the one file that the tags do
    // not contradict is taken when they agree with it: on one field more where the folders
    // did not even let it fit, and then only where no file that they refused is the same
    // recording by its title and length.
    const int enough = choice.kind == SearchChoice::Kind::Ambiguous ? 1 : 2;
    std::vector<size_t> standing;
    bool agrees = false;
    for (size_t i = 0; i < choice.uncontradicted; ++i) {
        const TagJudgement judgement = Say(*said, choice.candidates[i]);
        if (!judgement.contradicted) {
            standing.push_back(i);
            agrees = judgement.identical || judgement.agreeing >= enough;
        }
    }
    if (standing.size() == 1 && agrees && ByTitleAndLength(*said, Refused(choice), foldersOf).empty()) {
        choice.kind = SearchChoice::Kind::Chosen;
        choice.chosen = std::move(choice.candidates[standing.front()]);
        choice.candidates.clear();
    } else if (standing.empty() && choice.kind == SearchChoice::Kind::Ambiguous) {
        choice.kind = SearchChoice::Kind::Uncertain; // each one's tags say it is not the entry's file
        choice.uncontradicted = 0;
    }
}

std::vector<std::string_view> CandidateTags::ByTitleAndLength(const EntryMetadata &said,
                                                              const std::vector<std::string_view> &candidates,
                                                              const CandidateJudge &foldersOf)
{
    std::vector<std::string_view> alike;
    for (auto at = candidates.begin(); at != candidates.end(); ++at) {
        const std::string_view candidate = *at;
        // Where the entry's own folder is still there, its file was renamed or removed in
        // it: the same recording on another of the artist's albums is another file.
        if (std::find(candidates.begin(), at, candidate) != at || foldersOf(candidate).entryFolderStays)
            continue;
        const TagJudgement judgement = Say(said, std::string(candidate));
        if ((judgement.titleAndLength || judgement.identical) && !judgement.contradicted)
            alike.push_back(candidate);
    }
    return alike;
}

void CandidateTags::ConfirmAlone(size_t entry, SearchChoice &choice, const CandidateJudge &foldersOf)
{
    // An album regrouped into another folder beside its artist's (Artist X/Album to
    // Compilations/Album) is what the folders refuse; the one file whose title and length
    // both agree with the playlist's, and whose tags disagree on nothing, is the entry's.
    // Two recordings alike: the tags tell them apart no more than the folders.
    if (choice.kind != SearchChoice::Kind::Uncertain || choice.candidates.empty())
        return;
    const std::optional<EntryMetadata> said = Said(entry);
    if (!said)
        return;
    std::vector<std::string_view> all(choice.candidates.begin(), choice.candidates.end());
    all.insert(all.end(), choice.refusedSharingFolders.begin(), choice.refusedSharingFolders.end());
    const std::vector<std::string_view> alike = ByTitleAndLength(*said, all, foldersOf);
    if (alike.size() != 1)
        return;
    std::string chosen(alike.front());
    choice.kind = SearchChoice::Kind::Chosen;
    choice.chosen = std::move(chosen);
    choice.candidates.clear();
}

std::string CandidateTags::Described(const std::string &candidate)
{
    const std::optional<MediaTags> &tags = TagsOf(candidate);
    if (!tags)
        return {};
    std::string described;
    const auto add = [&](const char *label, const std::string &value) {
        if (value.empty())
            return;
        described += (described.empty() ? "" : ", ") + std::string(label) + value;
    };
    add("", tags->title.empty() ? "" : "\"" + tags->title + "\"");
    add("by ", tags->artist);
    add("on ", tags->album);
    if (tags->seconds) {
        const long whole = std::lround(*tags->seconds);
        const std::string seconds = std::to_string(whole % 60);
        add("", std::to_string(whole / 60) + ":" + (seconds.size() < 2 ? "0" : "") + seconds);
    }
    return described.empty() ? described : std::string(LastComponent(candidate, kFileNaming.syntax)) + ": " + described;
}
