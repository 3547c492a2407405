/*
 * Pairs CoUninitialize only with a CoInitializeEx that succeeded, S_FALSE included, as COM
 * requires.
 */
#include "tests/support/com_apartment.h"

#include "platform/platform.h"

ScopedComApartment::ScopedComApartment(bool multithreaded)
    : m_bEntered(SUCCEEDED(CoInitializeEx(nullptr, multithreaded ? COINIT_MULTITHREADED : COINIT_APARTMENTTHREADED)))
{
}

ScopedComApartment::~ScopedComApartment()
{
    if (m_bEntered)
        CoUninitialize();
}
