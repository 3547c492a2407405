// The first accepted of many candidates, tested in turn on a local disk and by several
// threads at once where each test waits as a share's round trip does: the answer is always
// the one that testing in turn gives.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "store/ordered_tests.h"
#include "tests/support/case_name.h"

namespace {

// Valid indexes run from 0 to 99.
constexpr size_t kCandidates = 100;

// One row of the table: how each candidate answers, and the index FirstAccepted must return, or
// nullopt when none is accepted.
struct OrderCase : NamedCase {
    bool onAShare;                // each test takes a millisecond
    std::vector<size_t> accepted; // in no order
    std::vector<size_t> skipped;  // no candidates
    std::optional<size_t> answer;
};

class OrderedTestsTest : public testing::TestWithParam<OrderCase> {};

TEST_P(OrderedTestsTest, TheAnswerIsTheFirstAcceptedInOrder)
{
    const OrderCase &c = GetParam();
    // Atomic because several threads may count at once; each entry starts at zero.
    std::vector<std::atomic<int>> calls(kCandidates);
    std::mutex threadsMutex;
    std::set<std::thread::id> threads;
    const std::optional<size_t> answer = FirstAccepted(kCandidates, [&](size_t index, std::string &) {
        ++calls[index];
        {
            // Guards the set alone and is released before the sleep, so that waiting tests can
            // overlap.
            const std::lock_guard<std::mutex> hold(threadsMutex);
            threads.insert(std::this_thread::get_id());
        }
        // Skipped candidates return before the wait, but their calls are counted like the others.
        for (const size_t skipped : c.skipped)
            if (index == skipped)
                return TestOutcome::Skipped;
        if (c.onAShare)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (const size_t accepted : c.accepted)
            if (index == accepted)
                return TestOutcome::Accepted;
        return TestOutcome::Refused;
    });
    EXPECT_EQ(answer, c.answer);
    // With answer 57, candidates 0 to 57 must be tested exactly once and 58 to 99 at most once.
    // Without an answer this is 100, so every candidate falls under the first rule.
    const size_t before = c.answer.value_or(kCandidates);
    // Every candidate up to the answer tested once; those after it once at most.
    for (size_t index = 0; index < kCandidates; ++index) {
        if (index <= before)
            EXPECT_EQ(calls[index], 1) << "candidate " << index;
        else
            EXPECT_LE(calls[index], 1) << "candidate " << index;
    }
    // On a local disk all the tests must run on the calling thread.
    if (!c.onAShare) {
        EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()}) << "threads on a local disk";
    } else if (before > 10) {
        // Asked only when the answer lies beyond index 10 or is missing: with an early one, such
        // as 0, a single thread may be enough.
        EXPECT_GT(threads.size(), 1u) << "the share's tests were made in turn";
    }
}

// Some rows list a later index before the answer, as in 80 before 57, or a close rival such as 58,
// so neither list order nor the first thread to finish may decide. The last row skips 60 on the
// way to 70, which must not end the search.
INSTANTIATE_TEST_SUITE_P(Candidates, OrderedTestsTest,
                         testing::Values(OrderCase{{"LocalNone"}, false, {}, {}, std::nullopt},
                                         OrderCase{{"LocalLateAndLater"}, false, {80, 57}, {}, 57},
                                         OrderCase{{"ShareNone"}, true, {}, {}, std::nullopt},
                                         OrderCase{{"ShareFirst"}, true, {0, 50}, {}, 0},
                                         OrderCase{{"ShareLateAndLater"}, true, {99, 80, 57, 58}, {}, 57},
                                         OrderCase{{"ShareLast"}, true, {99}, {}, 99},
                                         OrderCase{{"ShareAfterCandidatesSkipped"}, true, {70}, {0, 1, 2, 3, 60}, 70}),
                         CaseName());

TEST(OrderedTestsFailureTest, ATestsExceptionReachesTheCallerOnceEveryThreadEnded)
{
    // Number of tests in progress. It is lowered before the throw, so the throwing test does not
    // count as still running.
    std::atomic<int> running{0};
    EXPECT_THROW(FirstAccepted(kCandidates,
                               [&](size_t index, std::string &) {
                                   ++running;
                                   std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                   --running;
                                   // No candidate is accepted, so nothing ends the search before
                                   // this one is tested.
                                   if (index == 40)
                                       throw std::runtime_error("no memory for the candidate");
                                   return TestOutcome::Refused;
                               }),
                 std::runtime_error);
    // Anything above zero would mean that a thread was still inside a test, using this local
    // variable, after the exception had reached the caller.
    EXPECT_EQ(running, 0);
}

} // namespace
