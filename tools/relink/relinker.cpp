#include "tools/relink/relinker.h"

#include <algorithm>
#include <cmath>

#include "tools/host/case_probe.h"
#include "tools/playlist/ascii_text.h"
#include "tools/host/host_system.h"
#include "tools/host/progress.h"
#include "tools/host/quoted_text.h"
#include "tools/relink/name_words.h"

namespace {

WideString Wide(std::string_view text)
{
    WideString wide;
    ConvertNarrowToWide(text, wide);
    return wide;
}

// Whether `path` names the same file once converted to the component's wide text. Plain
// ASCII always does, on every system, and most paths are.
bool IsText(std::string_view path)
{
    if (IsAscii(path))
        return true;
    WideString wide;
    return ConvertNarrowToWide(path, wide);
}

// The syntax of an entry's path, which a list written on Windows spells in Windows' own.
// Whether it exists is asked of it as a path of this system, whatever it was written in.
PathSyntax Written(std::string_view path) { return WrittenSyntax(path, kFileNaming); }

// The searched folders as the walk lists their files.
std::vector<std::string> AbsolutePaths(const std::vector<std::string> &paths)
{
    std::vector<std::string> absolute;
    absolute.reserve(paths.size());
    for (const std::string &path : paths)
        absolute.push_back(AbsolutePath(path));
    return absolute;
}

bool StartsWithFolder(std::string_view path, std::string_view folder, FileNaming naming)
{
    const FileNaming names = NamingOfWritten(folder, naming);
    return path.size() >= folder.size() &&
           FoldedName(path.substr(0, folder.size()), names) == FoldedName(folder, names);
}

} // namespace

FileNaming RunNaming(const RelinkSettings &settings)
{
    return {kFileNaming.syntax, kFileNaming.ignoresCase || settings.ignoreCase};
}

Relinker::Relinker(ILocateMedia &locator, const RelinkSettings &settings, TreeIndex *index, MovedRoots &roots,
                   ComponentSearch &search)
    : m_naming(RunNaming(settings)),
      m_locator(locator),
      m_index(index),
      m_roots(roots),
      m_search(search),
      m_messagePrefix(settings.messagePrefix),
      m_description(settings.description),
      m_filter(Wide(settings.filter)),
      m_bFollowMoves(settings.followMoves),
      m_bDialogs(settings.dialogs),
      m_bTrustNames(settings.trustNames),
      m_bDeclineDeclaresGone(settings.declineDeclaresGone),
      m_maxDialogs(settings.maxDialogs),
      m_bDryRun(settings.dryRun),
      m_interrupted(settings.interrupted),
      m_chooseFolder(settings.chooseFolder),
      m_evidence(
          AbsolutePaths(settings.searchDirectories), [this](std::string_view folder) { return FolderExists(folder); },
          &FoldersIn),
      m_soundMove([this](const TreeMove &move) { return FollowsMove(move); })
{
    // Without a category the component searches the default category alone.
    if (settings.category)
        m_category = Wide(*settings.category);
}

Relinker::Answer Relinker::Ask(std::string_view path, const WideString &description)
{
    std::vector<WCHAR> result(KORVANE_RESULT_CAPACITY, 0);
    const HRESULT answer = m_locator.Locate(Wide(path).c_str(), 0, m_category ? m_category->c_str() : nullptr,
                                            description.c_str(), m_filter.c_str(), result.data());
    const Resolution resolution = ResolutionOfLocateResult(answer);
    if (resolution == Resolution::Missing)
        return {resolution, std::string(path)};
    std::string resolved;
    ConvertWideToNarrow(WideView(result.data()), resolved);
    return {resolution, resolved};
}

// Whether the component now remembers `directory`: it refuses one that it cannot record
// (a category that the registry cannot hold, no memory left), and does not search there.
bool Relinker::Teach(const std::string &directory)
{
    if (m_bDryRun)
        return false;
    if (m_locator.AddLocation(Wide(directory).c_str(), m_category ? m_category->c_str() : nullptr) != S_OK)
        return false;
    m_search.Added(directory);
    return true;
}

bool Relinker::Interrupted(size_t entry)
{
    if (!m_interruptedAt && m_interrupted && m_interrupted())
        m_interruptedAt = entry;
    return m_interruptedAt.has_value();
}

FolderJudgement Relinker::JudgeFolders(std::string_view path, std::string_view candidate, FileNaming naming)
{
    return m_evidence.Judge(DirectoryPart(path, Written(path)), DirectoryPart(candidate, kFileNaming.syntax), naming);
}

MovedRoots::MoveTrust Relinker::FollowsMove(const TreeMove &move)
{
    const FolderJudgement judgement = m_evidence.Judge(move.from, move.to, m_naming);
    if (judgement.contradicted)
        return MovedRoots::MoveTrust::Refused;
    // A tree moved whole (/old/ to /new/), or a folder renamed recognisably ("A" to "A
    // (2019)"), holds the folder's other files too; a folder inside the searched library
    // that became another of no likeness may have been one album regrouped (Artist/Album
    // to Compilations/Album), and the artist's other albums are not there.
    const std::string_view from =
        LastComponent(std::string_view(move.from).substr(0, move.from.size() - 1), Written(move.from));
    const std::string_view to =
        LastComponent(std::string_view(move.to).substr(0, move.to.size() - 1), kFileNaming.syntax);
    if (judgement.sharedFolders > 0 || judgement.resembles || SameComponent(from, to, m_naming) ||
        !m_evidence.InsideASearchedFolder(move.to, m_naming))
        return MovedRoots::MoveTrust::Followed;
    return MovedRoots::MoveTrust::FollowedWhereConfirmed;
}

void Relinker::Learn(std::string_view path, std::string_view answer)
{
    // Not even the user's own pick shows a tree moved onto another that is still there
    // under its own name: the pick is taken, its folders are not taught further.
    if (m_bFollowMoves && !JudgeFolders(path, answer, m_naming).contradicted && m_roots.Learn(path, answer))
        ++m_learnings;
}

bool Relinker::FolderExists(std::string_view folder, bool *tested)
{
    std::unique_lock<std::mutex> held(m_knowledgeLock);
    if (const auto known = m_folderExists.find(folder); known != m_folderExists.end())
        return known->second;
    // A folder whose parent is gone is gone too: a whole old tree costs one test, not
    // one for each of its folders. The folders on the way are tested from the top down,
    // each once in a run, until one is gone. A network path's server (\\server\) is no
    // folder to test: its share is the first. The tests themselves are made without the
    // lock, so that tests from several threads wait on a share together.
    const auto test = [&](std::string_view path) {
        if (tested)
            *tested = true;
        held.unlock();
        const bool exists = m_probe.Exists(path);
        held.lock();
        return exists;
    };
    const PathSyntax &syntax = kFileNaming.syntax;
    size_t start = 0;
    while (start < folder.size() && syntax.IsSeparator(folder[start]))
        ++start;
    const size_t leadingSeparators = start;
    bool exists = start < folder.size() || test(folder);
    FolderTree::Folder at = m_parents.Top(leadingSeparators);
    for (size_t depth = 1; start < folder.size(); ++depth) {
        size_t end = start;
        while (end < folder.size() && !syntax.IsSeparator(folder[end]))
            ++end;
        size_t next = end;
        while (next < folder.size() && syntax.IsSeparator(folder[next]))
            ++next;
        at = m_parents.Inside(at, folder.substr(start, end - start));
        start = next;
        if (next < folder.size() && leadingSeparators >= 2 && depth < 2)
            continue;
        FolderTree::State state = m_parents.StateOf(at);
        if (state == FolderTree::State::Unknown) {
            state = test(folder.substr(0, next)) ? FolderTree::State::Exists : FolderTree::State::Gone;
            m_parents.SetState(at, state);
        }
        if (state == FolderTree::State::Gone) {
            exists = false;
            break;
        }
    }
    // Another thread may have learned it while this one tested.
    if (!m_folderExists.contains(folder))
        m_folderExists.emplace(m_folderNames.Keep(folder), exists);
    return exists;
}

bool Relinker::KnownGone(std::string_view folder)
{
    const std::lock_guard<std::mutex> held(m_knowledgeLock);
    const auto known = m_folderExists.find(folder);
    return known != m_folderExists.end() && !known->second;
}

bool Relinker::Exists(std::string_view path, bool *tested)
{
    // A folder known to be gone answers first: most of a moved list's old paths lie in
    // one, and the walk's files need not be looked through for them.
    const std::string_view folder = DirectoryPart(path, kFileNaming.syntax);
    if (!folder.empty() && KnownGone(folder))
        return false;
    if (m_index && m_index->Holds(path))
        return true;
    if (!folder.empty() && !FolderExists(folder, tested))
        return false;
    if (tested)
        *tested = true;
    return m_probe.Exists(path);
}

RelinkOutcome Relinker::FromMoves(size_t entry, std::string_view path)
{
    if (!m_bFollowMoves)
        return {Resolution::Missing, {}, {}};
    // Where a moved tree puts a path, a searched folder mostly holds it: the walk's files
    // are looked through first.
    // An entry written on Windows names the moved tree's folders whatever their case: where
    // the system tells cases apart, the walk's files say how they are spelled.
    const bool anyCase = m_index && !m_naming.ignoresCase && NamingOfWritten(path, m_naming).ignoresCase;
    // A file of the entry's name where a tree puts it, whose bytes are not those that the
    // project says: another file put in the clip's place, shown but not taken.
    std::vector<std::string> otherBytes;
    const auto there = [&](const std::string &candidate, std::optional<std::string_view> &spelled) {
        if (m_index && m_index->Holds(candidate))
            return TestOutcome::Accepted;
        bool tested = false;
        if (Exists(candidate, &tested))
            return TestOutcome::Accepted;
        spelled = anyCase ? m_index->SpelledIgnoringCase(candidate) : std::nullopt;
        if (spelled)
            return TestOutcome::Accepted;
        // Only a test that waited on the disk tells how long the tests take there.
        return tested ? TestOutcome::Refused : TestOutcome::Skipped;
    };
    const auto confirms = [&](const std::string &answer, bool confirm) {
        if (!m_tags.BytesAllow(entry, answer)) {
            otherBytes.push_back(answer);
            return false;
        }
        return !confirm || m_tags.ConfirmMove(entry, path, answer);
    };
    // By reference: std::functions holding the lambdas themselves would be made anew, on
    // the heap, for every entry.
    std::optional<std::string> moved = m_roots.FirstCandidate(path, std::cref(there), std::cref(confirms), m_soundMove);
    if (!moved)
        return {Resolution::Missing, {}, std::move(otherBytes)};
    return {Resolution::Moved, std::move(*moved), {}};
}

FileNaming Relinker::NamingOfAnswer(const std::string &answer)
{
    if (m_naming.ignoresCase)
        return m_naming;
    const std::string_view folder = DirectoryPart(answer, m_naming.syntax);
    auto known = m_folderIgnoresCase.find(folder);
    if (known == m_folderIgnoresCase.end())
        known = m_folderIgnoresCase.emplace(std::string(folder), IgnoresCaseAt(answer).value_or(false)).first;
    return {m_naming.syntax, known->second};
}

RelinkOutcome Relinker::Judged(size_t entry, std::string_view path, const Answer &answer,
                               const std::vector<std::string> &notTaken)
{
    switch (answer.resolution) {
    case Resolution::Picked:
        // The user's own choice: the component remembered its folder, and it shows where
        // the tree went even when the user picked it under another name.
        m_search.Added(std::string(DirectoryPart(answer.path, kFileNaming.syntax)));
        Learn(path, answer.path);
        return {Resolution::Picked, answer.path, {}};
    case Resolution::Found: {
        // On a file system that ignores case, "homogenic" is the folder "Homogenic".
        const FolderJudgement judgement = JudgeFolders(path, answer.path, NamingOfAnswer(answer.path));
        // A folder that resembles the entry's counts where it was renamed in its own
        // place; an answer whose folder says nothing for it is taken when its tags say
        // enough, and none whose tags say otherwise.
        // Where the search saw other files of the name, the answer is weighed as they
        // were, and one that it did not take is not taken now.
        const bool byFolders = judgement.sharedFolders >= 1 || (judgement.resembles && judgement.aboveShared);
        const bool notTakenBySearch = std::find(notTaken.begin(), notTaken.end(), answer.path) != notTaken.end();
        const bool mustBeConfirmed = !notTaken.empty() || judgement.sharedFolders == 0;
        // A file whose bytes are not those that the project says is not the clip, even
        // where the user trusts names.
        if (!m_tags.BytesAllow(entry, answer.path))
            return {Resolution::Uncertain, std::string(path), {answer.path}};
        if (!judgement.contradicted && !notTakenBySearch &&
            (!mustBeConfirmed || m_tags.ConfirmMove(entry, path, answer.path)) &&
            (byFolders || m_tags.Confirm(entry, answer.path))) {
            Learn(path, answer.path);
            return {Resolution::Found, answer.path, {}};
        }
        // Only the name is the same: another album's "Track 09.flac" as likely as this one.
        if (m_bTrustNames && !judgement.contradicted)
            return {Resolution::Uncertain, answer.path, {}};
        return {Resolution::Uncertain, std::string(path), {answer.path}};
    }
    default:
        if (answer.resolution == Resolution::Valid && answer.path == path)
            return {Resolution::Valid, {}, {}};
        return {answer.resolution, answer.path, {}};
    }
}

RelinkOutcome Relinker::WithoutDialog(size_t entry, std::string_view path)
{
    // A path that still leads somewhere is left as it is, whatever moved around it. Locate
    // would answer it as it is, without a search, wherever its wide text fits the host's
    // buffer (which narrow text shorter than the buffer always does): asking it would only
    // test the path again, whole, from the root (on a share, a round trip for each of its
    // folders).
    if (Exists(path))
        return path.size() < KORVANE_RESULT_CAPACITY ? RelinkOutcome{Resolution::Valid, {}, {}}
                                                     : Judged(entry, path, Ask(path, {}));
    RelinkOutcome moved = FromMoves(entry, path);
    if (moved.resolution == Resolution::Moved)
        return moved;
    std::vector<std::string> notTaken = std::move(moved.candidates);
    if (m_index) {
        const auto foldersOf = [&](std::string_view candidate) {
            return JudgeFolders(path, candidate, m_index->Naming());
        };
        SearchChoice choice = m_index->Choose(path, foldersOf);
        m_tags.WeighBytes(entry, path, *m_index, choice, foldersOf);
        m_tags.Weigh(entry, path, choice, foldersOf);
        m_tags.ConfirmAlone(entry, choice, foldersOf);
        if (choice.kind == SearchChoice::Kind::Chosen && !m_tags.BytesAllow(entry, choice.chosen)) {
            choice.kind = SearchChoice::Kind::Uncertain;
            choice.candidates = {std::move(choice.chosen)};
        }
        if (choice.kind == SearchChoice::Kind::Ambiguous)
            return {Resolution::Ambiguous, std::string(path), std::move(choice.candidates)};
        if (choice.kind == SearchChoice::Kind::Uncertain)
            for (std::string &candidate : choice.candidates)
                if (std::find(notTaken.begin(), notTaken.end(), candidate) == notTaken.end())
                    notTaken.push_back(std::move(candidate));
        if (choice.kind == SearchChoice::Kind::Chosen) {
            // The component is taught the folder, so that it remembers it for its other
            // hosts. It is not asked: its answer could come from a newer location that
            // holds a file of the same name, and the choice, made on more of the path than
            // the name, stands whatever it says; the question would only cost its tests.
            Teach(std::string(DirectoryPart(choice.chosen, kFileNaming.syntax)));
            Learn(path, choice.chosen);
            return {Resolution::Found, choice.chosen, {}};
        }
    }
    // The name that the component searches for: it reads the path as the tool does.
    const std::string name(LastComponent(path, Written(path)));
    RelinkOutcome outcome{Resolution::Missing, {}, {}};
    if (!name.empty() && m_search.WouldFind(name))
        outcome = Judged(entry, path, Ask(path, {}), notTaken);
    // The search's files that were not taken are shown beside what the component found.
    if (!notTaken.empty() && !IsResolved(outcome.resolution)) {
        outcome.resolution = Resolution::Uncertain;
        for (std::string &candidate : notTaken)
            if (std::find(outcome.candidates.begin(), outcome.candidates.end(), candidate) == outcome.candidates.end())
                outcome.candidates.push_back(std::move(candidate));
    }
    return outcome;
}

void Relinker::Settle(const PathList &paths, RelinkOutcomes &outcomes)
{
    for (size_t before = m_learnings + 1; before != m_learnings;) {
        before = m_learnings;
        for (size_t i = 0; i < paths.size(); ++i) {
            if (m_notAsked[i] || IsResolved(outcomes.ResolutionOf(i)))
                continue;
            if (Interrupted(paths.size()))
                return;
            if (outcomes.ResolutionOf(i) == Resolution::Missing) {
                outcomes.Set(i, WithoutDialog(i, paths[i]), paths[i]);
            } else if (RelinkOutcome moved = FromMoves(i, paths[i]); moved.resolution == Resolution::Moved) {
                // A tree learned from a sure answer beats a doubtful name or a tie.
                outcomes.Set(i, std::move(moved), paths[i]);
            }
        }
    }
}

void Relinker::AskForFolders(const PathList &paths, RelinkOutcomes &outcomes, Progress &progress)
{
    // The entries of one old folder moved together, mostly: one answer serves them all.
    struct OldFolder {
        std::string folder;
        std::vector<size_t> entries;
    };
    std::vector<OldFolder> folders;
    for (size_t i = 0; i < paths.size(); ++i) {
        const Resolution resolution = outcomes.ResolutionOf(i);
        if (m_notAsked[i] || !outcomes.HasCandidates(i) ||
            (resolution != Resolution::Ambiguous && resolution != Resolution::Uncertain))
            continue;
        const std::string_view folder = DirectoryPart(paths[i], Written(paths[i]));
        auto known = std::find_if(folders.begin(), folders.end(), [&](const OldFolder &old) {
            const FileNaming names = NamingOfWritten(folder, m_naming);
            return FoldedName(old.folder, names) == FoldedName(folder, names);
        });
        if (known == folders.end())
            known = folders.insert(folders.end(), {std::string(folder), {}});
        known->entries.push_back(i);
    }
    for (const OldFolder &old : folders) {
        if (Interrupted(old.entries.front()))
            return;
        FolderQuestion question;
        question.oldFolder = old.folder.size() > 1 ? old.folder.substr(0, old.folder.size() - 1) : old.folder;
        for (const size_t i : old.entries) {
            question.names.emplace_back(LastComponent(paths[i], Written(paths[i])));
            for (const std::string &candidate : outcomes.CandidatesOf(i)) {
                std::string folder(DirectoryPart(candidate, kFileNaming.syntax));
                if (std::none_of(question.options.begin(), question.options.end(),
                                 [&](const FolderQuestion::Option &option) { return option.folder == folder; }))
                    question.options.push_back({std::move(folder), m_tags.Described(candidate)});
            }
        }
        progress.Erase();
        const FolderAnswer answer = m_chooseFolder(question);
        // The interruption ended the question: that is no answer of the user's.
        if (Interrupted(old.entries.front()))
            return;
        if (answer.chosen && *answer.chosen < question.options.size()) {
            const std::string &chosen = question.options[*answer.chosen].folder;
            bool taught = false;
            for (size_t n = 0; n < old.entries.size(); ++n) {
                const size_t i = old.entries[n];
                const std::string file = chosen + question.names[n];
                if (!Exists(file))
                    continue;
                // The user's choice, as a pick in the dialog is: the component remembers
                // the folder, and the tree learned serves the entries of the folders around.
                if (!taught)
                    taught = Teach(chosen);
                Learn(paths[i], file);
                outcomes.Set(i, {Resolution::Picked, file, {}}, paths[i]);
            }
        }
        if (answer.askNoMore)
            return;
    }
}

// The path that the dialog is asked with: where the newest, longest moved tree that the
// run knows puts it, so that the component starts its dialog in the tree's new place
// rather than in the old one, which is gone (nothing exists there, or the entry would
// have been taken). The component searches the same file name either way.
std::string Relinker::DialogPath(std::string_view path) const
{
    if (m_bFollowMoves)
        if (std::vector<std::string> moved = m_roots.Candidates(path, m_soundMove); !moved.empty())
            return std::move(moved.front());
    return std::string(path);
}

WideString Relinker::DialogDescription(std::string_view path, size_t number, size_t count, bool offerToSkipAll) const
{
    std::string folder(DirectoryPart(path, Written(path)));
    if (folder.empty())
        folder = ".";
    else if (folder.size() > 1)
        folder.pop_back();
    std::string description = m_description.empty() ? "" : m_description + ", ";
    description += "was in " + folder + " (" + std::to_string(number) + " of " + std::to_string(count) +
                   (offerToSkipAll ? "; cancel skips all the rest)" : ")");
    return Wide(description);
}

std::vector<size_t> Relinker::AskTheUser(const PathList &paths, const std::vector<bool> &declinedBefore,
                                         RelinkOutcomes &outcomes)
{
    std::vector<size_t> pending;
    for (size_t i = 0; i < paths.size(); ++i)
        if (!m_notAsked[i] && outcomes.ResolutionOf(i) == Resolution::Missing && !declinedBefore[i] &&
            !LastComponent(paths[i], Written(paths[i])).empty())
            pending.push_back(i);
    std::vector<std::string> cancelledFolders;
    std::vector<size_t> declined;
    size_t asked = 0;
    // A cancel right after a cancel declines every entry left: the dialog says so.
    bool lastCancelled = false, skipAll = false;
    for (size_t number = 0; number < pending.size(); ++number) {
        const size_t i = pending[number];
        const std::string_view path = paths[i];
        if (skipAll) {
            declined.push_back(i);
            continue;
        }
        if (m_maxDialogs && asked >= *m_maxDialogs)
            break;
        if (Interrupted(i))
            break;
        bool cancelledThere = false;
        for (const std::string &folder : cancelledFolders)
            cancelledThere = cancelledThere || StartsWithFolder(path, folder, m_naming);
        if (cancelledThere) {
            declined.push_back(i);
            continue;
        }
        // An earlier pick may have taught what serves this one.
        outcomes.Set(i, WithoutDialog(i, path), paths[i]);
        if (outcomes.ResolutionOf(i) != Resolution::Missing)
            continue;
        ++asked;
        const Answer answer = Ask(DialogPath(path), DialogDescription(path, number + 1, pending.size(), lastCancelled));
        // The interruption ended the dialog: that is no answer of the user's.
        if (answer.resolution == Resolution::Missing && Interrupted(i)) {
            outcomes.Set(i, {Resolution::Missing, {}, {}}, paths[i]);
            break;
        }
        if (answer.resolution == Resolution::Missing) {
            outcomes.Set(i, {Resolution::Missing, {}, {}}, paths[i]);
            declined.push_back(i);
            cancelledFolders.emplace_back(DirectoryPart(path, Written(path)));
            skipAll = lastCancelled;
            lastCancelled = true;
        } else {
            outcomes.Set(i, Judged(i, path, answer), paths[i]);
            lastCancelled = false;
        }
    }
    return declined;
}

RelinkOutcomes Relinker::Run(const PathList &paths, Progress &progress, const std::vector<bool> &declinedBefore,
                             const std::function<EntryMetadata(size_t)> &metadataOf,
                             const std::function<ContentIdentity(size_t)> &identityOf)
{
    m_tags.Begin(&metadataOf, &identityOf);
    const std::vector<bool> before = declinedBefore.empty() ? std::vector<bool>(paths.size(), false) : declinedBefore;
    RelinkOutcomes outcomes(paths.size());
    m_notAsked.assign(paths.size(), false);
    m_interruptedAt.reset();
    for (size_t i = 0; i < paths.size(); ++i) {
        if (Interrupted(i)) {
            outcomes.Set(i, {Resolution::Missing, {}, {}}, paths[i]);
            continue;
        }
        if (!IsText(paths[i])) {
            // Its wide form would name another file.
            progress.Message(m_messagePrefix + "not a path in the system's text encoding: " + QuotedText(paths[i]));
            m_notAsked[i] = true;
            outcomes.Set(i, {Resolution::Missing, {}, {}}, paths[i]);
        } else if (!FitsThePathLimit(paths[i])) {
            // No file has such a name here, and the search would only spend time and
            // memory on it. The message shows how it begins: it may be megabytes long.
            size_t shown = 60;
            while (shown > 0 && (static_cast<unsigned char>(paths[i][shown]) & 0xC0) == 0x80)
                --shown; // not into a character's UTF-8 bytes
            progress.Message(m_messagePrefix + "longer than the longest path that the system takes (" +
                             std::to_string(paths[i].size()) + " bytes; at most " + std::to_string(kLongestPath) +
                             "), not searched: " + QuotedText(paths[i].substr(0, shown)) + "...");
            m_notAsked[i] = true;
            outcomes.Set(i, {Resolution::Missing, {}, {}}, paths[i]);
        } else {
            outcomes.Set(i, WithoutDialog(i, paths[i]), paths[i]);
        }
        progress.Advance(IsResolved(outcomes.ResolutionOf(i)));
    }
    Settle(paths, outcomes);
    if (m_chooseFolder && !Interrupted(paths.size())) {
        AskForFolders(paths, outcomes, progress);
        Settle(paths, outcomes);
    }
    std::vector<size_t> declined;
    if (m_bDialogs && !Interrupted(paths.size())) {
        declined = AskTheUser(paths, before, outcomes);
        Settle(paths, outcomes);
    }
    // What a later pick or tree did not find after all stays as the user declared it.
    for (size_t i = 0; i < paths.size(); ++i)
        if (before[i] && outcomes.ResolutionOf(i) == Resolution::Missing)
            outcomes.SetResolution(i, Resolution::Gone);
    if (m_bDeclineDeclaresGone)
        for (const size_t i : declined)
            if (outcomes.ResolutionOf(i) == Resolution::Missing)
                outcomes.SetResolution(i, Resolution::Gone);
    m_tags.Begin(nullptr, nullptr);
    return outcomes;
}
