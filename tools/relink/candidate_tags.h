// What the candidates of a run's entries say of themselves in their tags, against what
// the playlist says of the entries: read only where a choice needs it, each file's tags
// once in a run. Where a project keeps the size and hash of an entry's file, a candidate's
// bytes say more than any tag: it is the entry's file when they are the same, and not
// when either differs (its size is looked at first, its bytes hashed only when it fits).
// A file that the folders or a moved tree take alone is looked at for its size only (or,
// where a project keeps a hash alone, hashed), so that another file of the same name put
// in the clip's place is not linked; between files of one name that the folders cannot
// tell apart, however many, the sizes narrow them first and only those that fit are read.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/host/content_hash.h"
#include "tools/host/media_tags.h"
#include "tools/playlist/entry_metadata.h"
#include "tools/relink/folder_evidence.h"
#include "tools/relink/tag_evidence.h"
#include "tools/relink/tree_index.h"

class CandidateTags {
public:
    // What the playlist says of each entry of the run that begins: `metadataOf` (none, or
    // one that answers for each entry's index), and `identityOf`, what it keeps of the
    // bytes of each entry's file alone (none where no list of the run keeps any), used
    // until the next call.
    void Begin(const std::function<EntryMetadata(size_t)> *metadataOf,
               const std::function<ContentIdentity(size_t)> *identityOf)
    {
        m_metadataOf = metadataOf;
        m_identityOf = identityOf;
    }

    // Whether the tags of `candidate` agree with what the playlist says of `entry` on two
    // fields and more, and on none disagree.
    bool Confirm(size_t entry, const std::string &candidate);
    // Whether `candidate`, where a move of no likeness puts `path`, is confirmed by what
    // it says of itself.
    bool ConfirmMove(size_t entry, std::string_view path, const std::string &candidate);
    // The search's choice for `entry` (at `path`) with what the candidates' tags say.
    void Weigh(size_t entry, std::string_view path, SearchChoice &choice, const CandidateJudge &foldersOf);
    // An uncertain choice for `entry` taken where one candidate's tags alone say enough.
    void ConfirmAlone(size_t entry, SearchChoice &choice, const CandidateJudge &foldersOf);
    // Whether what the project says of `entry`'s bytes lets `candidate`, which the folders
    // or a moved tree take alone, be its file: its size agrees where a size is said, its
    // hash where a hash alone is. True where nothing is said or the file cannot be looked at.
    bool BytesAllow(size_t entry, const std::string &candidate);
    // Where the project keeps a hash of `entry`'s file (at `path`) and `index` holds more
    // than one file of its name: the choice between them by their bytes, unless the one
    // that the folders chose is the file. The one whose bytes are the file's is chosen, but
    // where the entry's own folder is still there (its file was removed there); none whose
    // bytes differ is taken; past kMostBytesRead bytes hashed for the entry, those not read
    // leave it ambiguous.
    void WeighBytes(size_t entry, std::string_view path, const TreeIndex &index, SearchChoice &choice,
                    const CandidateJudge &foldersOf);
    // What tells `candidate` apart for the user: its name and tags, or nothing when it has none.
    std::string Described(const std::string &candidate);

    // The most bytes read to tell an entry's file among others of its name: the ends of
    // 32 large clips.
    static constexpr std::uint64_t kMostBytesRead = 64 * kHashedEnd;

private:
    // What the playlist says of `entry`, when it says anything.
    std::optional<EntryMetadata> Said(size_t entry) const;
    const std::optional<MediaTags> &TagsOf(const std::string &candidate);
    TagJudgement Say(const EntryMetadata &said, const std::string &candidate);
    // Whether `candidate`'s bytes are those that `identity` says: none when the file cannot
    // be read, or only its size is said and it fits.
    std::optional<bool> SameBytes(const ContentIdentity &identity, const std::string &candidate);
    // The size of `candidate`, and its hash once asked; none when it cannot be looked at.
    std::optional<HashedFile> &BytesOf(const std::string &candidate);
    // The distinct `candidates`, but those in a folder beside the entry's own, whose title
    // and length both agree with `said` and whose tags disagree on nothing, or whose bytes
    // are those that it says.
    std::vector<std::string_view> ByTitleAndLength(const EntryMetadata &said,
                                                   const std::vector<std::string_view> &candidates,
                                                   const CandidateJudge &foldersOf);

    const std::function<EntryMetadata(size_t)> *m_metadataOf = nullptr;
    // Asked by BytesAllow, for every entry that a move or the folders settle: most lists
    // keep nothing of their files' bytes, and what else they say is read only when asked.
    const std::function<ContentIdentity(size_t)> *m_identityOf = nullptr;
    std::unordered_map<std::string, std::optional<MediaTags>> m_tags;   // by path
    std::unordered_map<std::string, std::optional<HashedFile>> m_bytes; // by path; a hash once asked
};
