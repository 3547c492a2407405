/*
 * Commits whole pages for the data and one more that is then closed to access, with the buffer
 * ending where that page begins.
 */
#include "tests/support/guarded_buffer.h"

#include <new>

GuardedWideBuffer::GuardedWideBuffer(size_t characters)
{
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const size_t page = system.dwPageSize;
    const size_t bytes = characters * sizeof(WCHAR);
    const size_t dataPages = (bytes + page - 1) / page;
    m_mappingSize = (dataPages + 1) * page;
    m_mapping = VirtualAlloc(nullptr, m_mappingSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!m_mapping)
        throw std::bad_alloc();
    char *guard = static_cast<char *>(m_mapping) + dataPages * page;
    DWORD previous = 0;
    VirtualProtect(guard, page, PAGE_NOACCESS, &previous);
    m_buffer = reinterpret_cast<WCHAR *>(guard - bytes);
}

// MEM_RELEASE requires a size of 0 and frees the whole reservation, guard page included.
GuardedWideBuffer::~GuardedWideBuffer() { VirtualFree(m_mapping, 0, MEM_RELEASE); }
