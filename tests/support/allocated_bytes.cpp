#include "tests/support/allocated_bytes.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> g_allocated{0};
std::atomic<size_t> g_held{0};
std::atomic<size_t> g_peak{0};

// Each block starts with its size, so that a delete knows what it gives back; as much room
// as the most aligned type needs keeps the caller's part aligned as malloc's is.
constexpr size_t kHeader = alignof(std::max_align_t) > sizeof(size_t) ? alignof(std::max_align_t) : sizeof(size_t);

void *Allocate(size_t size) noexcept
{
    char *block = static_cast<char *>(std::malloc(kHeader + size));
    if (!block)
        return nullptr;
    *reinterpret_cast<size_t *>(block) = size;
    g_allocated += size;
    const size_t held = g_held += size;
    for (size_t peak = g_peak.load(); held > peak && !g_peak.compare_exchange_weak(peak, held);) {
    }
    return block + kHeader;
}

void Release(void *memory) noexcept
{
    if (!memory)
        return;
    char *block = static_cast<char *>(memory) - kHeader;
    g_held -= *reinterpret_cast<size_t *>(block);
    std::free(block);
}

} // namespace

size_t AllocatedBytes() { return g_allocated.load(); }

size_t HeldBytes() { return g_held.load(); }

size_t PeakHeldBytesSinceLastCall() { return g_peak.exchange(g_held.load()); }

// Every form of new and delete that the default forms do not reach through these, on
// one allocation and release alike, so that a checker of allocations sees each pair match.
void *operator new(size_t size)
{
    if (void *memory = Allocate(size))
        return memory;
    throw std::bad_alloc();
}
void *operator new[](size_t size) { return operator new(size); }
void *operator new(size_t size, const std::nothrow_t &) noexcept { return Allocate(size); }
void *operator new[](size_t size, const std::nothrow_t &tag) noexcept { return operator new(size, tag); }
void operator delete(void *memory) noexcept { Release(memory); }
void operator delete[](void *memory) noexcept { Release(memory); }
void operator delete(void *memory, size_t) noexcept { Release(memory); }
void operator delete[](void *memory, size_t) noexcept { Release(memory); }
void operator delete(void *memory, const std::nothrow_t &) noexcept { Release(memory); }
void operator delete[](void *memory, const std::nothrow_t &) noexcept { Release(memory); }
