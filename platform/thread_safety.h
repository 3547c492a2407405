// Lock contracts that the compiler checks: which lock guards a variable, which lock a
// function needs or must not hold, and what takes and gives back a lock. Clang checks them
// (-Wthread-safety); other compilers read them as nothing.
#pragma once

#if defined(__clang__)
#define KORVANE_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define KORVANE_THREAD_ANNOTATION(x)
#endif

// A class whose objects are locks.
#define KORVANE_CAPABILITY(kind) KORVANE_THREAD_ANNOTATION(capability(kind))
// A class whose objects hold a lock for their scope.
#define KORVANE_SCOPED_CAPABILITY KORVANE_THREAD_ANNOTATION(scoped_lockable)
// Read and written only with `lock` held.
#define KORVANE_GUARDED_BY(lock) KORVANE_THREAD_ANNOTATION(guarded_by(lock))
// Called only with the locks held.
#define KORVANE_REQUIRES(...) KORVANE_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
// Never called with the locks held.
#define KORVANE_EXCLUDES(...) KORVANE_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
// Takes the locks (none named: the object's own), and keeps them when it returns.
#define KORVANE_ACQUIRE(...) KORVANE_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
// Gives back the locks (none named: the object's own, or those a scoped holder holds).
#define KORVANE_RELEASE(...) KORVANE_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
// Not checked: the function keeps or gives back a lock in a way the checker cannot follow
// (the reason stands beside it).
#define KORVANE_NO_THREAD_SAFETY_ANALYSIS KORVANE_THREAD_ANNOTATION(no_thread_safety_analysis)
