/*
 * Stores, reads and moves out the outcomes of entries; an entry without a detail reads as an empty
 * path and no candidates.
 */
#include "tools/relink/relink_outcomes.h"

RelinkOutcome RelinkOutcomes::operator[](size_t entry) const
{
    const auto detail = m_details.find(entry);
    if (detail == m_details.end())
        return {m_resolutions[entry], {}, {}};
    return {m_resolutions[entry], detail->second.path, detail->second.candidates};
}

RelinkOutcome RelinkOutcomes::Take(size_t entry)
{
    const auto detail = m_details.find(entry);
    if (detail == m_details.end())
        return {m_resolutions[entry], {}, {}};
    // The resolution stays behind, so taking an entry again gives that alone.
    RelinkOutcome outcome{m_resolutions[entry], std::move(detail->second.path), std::move(detail->second.candidates)};
    m_details.erase(detail);
    return outcome;
}

bool RelinkOutcomes::HasCandidates(size_t entry) const
{
    const auto detail = m_details.find(entry);
    return detail != m_details.end() && !detail->second.candidates.empty();
}

const std::vector<std::string> &RelinkOutcomes::CandidatesOf(size_t entry) const
{
    // Static, so that the reference returned for an entry without a detail stays valid after the
    // call.
    static const std::vector<std::string> kNone;
    const auto detail = m_details.find(entry);
    return detail == m_details.end() ? kNone : detail->second.candidates;
}

void RelinkOutcomes::Set(size_t entry, RelinkOutcome outcome, std::string_view given)
{
    m_resolutions[entry] = outcome.resolution;
    // Nothing is lost by this: PathOf answers the given path for an empty one.
    if (outcome.path == given)
        outcome.path.clear();
    if (outcome.path.empty() && outcome.candidates.empty()) {
        // An earlier outcome may have left a detail, which would otherwise be read with the new
        // resolution.
        m_details.erase(entry);
        return;
    }
    m_details[entry] = {std::move(outcome.path), std::move(outcome.candidates)};
}
