// Tests of many candidates whose first accepted one is the answer, made concurrently where
// each of them waits on a share: Locate's miss among a hundred remembered locations on a
// share then costs a few round trips' time rather than a hundred.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

enum class TestOutcome {
    Accepted, // the candidate is the answer, unless one before it is
    Refused,  // tested, and no answer
    Skipped,  // no candidate at all, so nothing was tested
};

// The first of the candidates 0, 1, ... count - 1 that `test` accepts, in that order: the
// one that testing them one after another would answer; none when it accepts none. The
// first few are tested in turn on the calling thread. When even the quickest of those took
// as long as a round trip to a share, the rest are tested by a few threads at once, the
// calling thread among them, each taking the next candidate in order and none taking one
// past a candidate already accepted; every thread has ended before the answer is given,
// and an exception of `test` is thrown again on the calling thread. `test` is called at
// most once for each candidate, from any of those threads (on a local disk, from the
// calling thread alone), with a text of that thread's own to build the candidate in, so
// that tests in turn reuse one.
using CandidateTest = std::function<TestOutcome(size_t index, std::string &scratch)>;
std::optional<size_t> FirstAccepted(size_t count, const CandidateTest &test);
// The same, with the calling thread's text the caller's: one kept from call to call, for
// a caller that asks for each of many paths.
std::optional<size_t> FirstAccepted(size_t count, const CandidateTest &test, std::string &scratch);
