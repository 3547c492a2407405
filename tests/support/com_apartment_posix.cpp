/*
 * Gives the scope empty bodies, so the requested kind of apartment is ignored.
 */
#include "tests/support/com_apartment.h"

ScopedComApartment::ScopedComApartment(bool) {}

ScopedComApartment::~ScopedComApartment() = default;
