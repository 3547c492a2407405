/*
 * Maps whole pages for the data plus one inaccessible page, and aligns the buffer's end, not its
 * start, with that last page.
 */
#include "tests/support/guarded_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

GuardedWideBuffer::GuardedWideBuffer(size_t characters)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t bytes = characters * sizeof(WCHAR);
    // Rounds up: with 4096-byte pages, 5000 bytes take 2 pages, and the buffer starts at offset
    // 3192.
    const size_t dataPages = (bytes + page - 1) / page;
    m_mappingSize = (dataPages + 1) * page;
    m_mapping = mmap(nullptr, m_mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m_mapping == MAP_FAILED)
        throw std::bad_alloc();
    char *guard = static_cast<char *>(m_mapping) + dataPages * page;
    mprotect(guard, page, PROT_NONE);
    m_buffer = reinterpret_cast<WCHAR *>(guard - bytes);
}

GuardedWideBuffer::~GuardedWideBuffer() { munmap(m_mapping, m_mappingSize); }
