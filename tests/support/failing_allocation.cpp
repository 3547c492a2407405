/*
 * Puts a one-shot, per-thread failure in front of the ordinary operator new.
 */
#include "tests/support/failing_allocation.h"

#include <cstddef>
#include <new>
#include <utility>

namespace {

thread_local bool t_bFailNext = false;

} // namespace

void FailNextNothrowAllocation() { t_bFailNext = true; }

void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    if (std::exchange(t_bFailNext, false))
        return nullptr;
    // This operator is noexcept, so an escaping bad_alloc would terminate the program.
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
