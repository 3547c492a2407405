// A result buffer of exactly the capacity a host passes, placed so that its end touches a
// page that can be neither read nor written: a write past the buffer crashes the test
// instead of passing unseen.
#pragma once

#include <cstddef>

#include "platform/platform.h"

class GuardedWideBuffer {
public:
    explicit GuardedWideBuffer(size_t characters);
    ~GuardedWideBuffer();
    GuardedWideBuffer(const GuardedWideBuffer &) = delete;
    GuardedWideBuffer &operator=(const GuardedWideBuffer &) = delete;

    WCHAR *data() const { return m_buffer; }

private:
    void *m_mapping = nullptr;
    size_t m_mappingSize = 0;
    WCHAR *m_buffer = nullptr;
};
