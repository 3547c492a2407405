#include "store/ordered_tests.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>
#include <vector>

namespace {

// How many tests are made in turn before their time tells whether the rest wait on a
// share: a test on a local disk takes microseconds, a round trip to a share a millisecond
// or more. The quickest of them is taken, as a busy machine may hold up any one test.
constexpr size_t kInTurn = 3;
constexpr std::chrono::microseconds kRoundTrip{200};
// How many tests wait on the share at once, the calling thread's included.
constexpr size_t kThreads = 16;

std::optional<size_t> InTurn(size_t from, size_t count, const CandidateTest &test, std::string &scratch)
{
    for (size_t index = from; index < count; ++index)
        if (test(index, scratch) == TestOutcome::Accepted)
            return index;
    return std::nullopt;
}

std::optional<size_t> Concurrently(size_t from, size_t count, const CandidateTest &test)
{
    std::atomic<size_t> next{from};
    std::atomic<size_t> accepted{count}; // the first accepted so far; count while none is
    std::atomic<bool> failed{false};
    std::exception_ptr failure; // written by the first thread that fails alone
    const auto work = [&]() noexcept {
        std::string scratch;
        for (size_t index = next++; index < count && index < accepted; index = next++) {
            try {
                if (test(index, scratch) != TestOutcome::Accepted)
                    continue;
            } catch (...) {
                if (!failed.exchange(true))
                    failure = std::current_exception();
                accepted = 0; // no thread takes another
                return;
            }
            size_t first = accepted;
            while (index < first && !accepted.compare_exchange_weak(first, index)) {
            }
        }
    };
    std::vector<std::thread> helpers;
    try {
        const size_t wanted = std::min(kThreads - 1, count - from - 1);
        helpers.reserve(wanted);
        while (helpers.size() < wanted)
            helpers.emplace_back(work);
    } catch (const std::exception &) {
        // Fewer threads than wanted (none, at worst) test the rest all the same.
    }
    work();
    for (std::thread &helper : helpers)
        helper.join();
    if (failure)
        std::rethrow_exception(failure);
    if (accepted == count)
        return std::nullopt;
    return accepted.load();
}

} // namespace

std::optional<size_t> FirstAccepted(size_t count, const CandidateTest &test)
{
    std::string scratch;
    return FirstAccepted(count, test, scratch);
}

std::optional<size_t> FirstAccepted(size_t count, const CandidateTest &test, std::string &scratch)
{
    auto quickest = std::chrono::steady_clock::duration::max();
    size_t tested = 0;
    size_t index = 0;
    for (; index < count && tested < kInTurn; ++index) {
        const auto start = std::chrono::steady_clock::now();
        const TestOutcome outcome = test(index, scratch);
        if (outcome == TestOutcome::Accepted)
            return index;
        if (outcome == TestOutcome::Skipped)
            continue;
        quickest = std::min(quickest, std::chrono::steady_clock::now() - start);
        ++tested;
    }
    // Threads pay for themselves only on a share, and only for more than a test or two.
    if (quickest < kRoundTrip || count - index < 2)
        return InTurn(index, count, test, scratch);
    return Concurrently(index, count, test);
}
