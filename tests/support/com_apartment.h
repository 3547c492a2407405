// Makes the calling thread a member of a COM apartment for one scope, as a host's thread
// is when it calls the component: single-threaded, or the multithreaded apartment. Linux
// has no apartments; there the scope does nothing.
#pragma once

class ScopedComApartment {
public:
    explicit ScopedComApartment(bool multithreaded);
    // Windows leaves the apartment here; Linux has nothing to undo.
    ~ScopedComApartment(); // NOLINT(performance-trivially-destructible)
    ScopedComApartment(const ScopedComApartment &) = delete;
    ScopedComApartment &operator=(const ScopedComApartment &) = delete;

private:
    [[maybe_unused]] bool m_bEntered = false; // Linux enters no apartment
};
