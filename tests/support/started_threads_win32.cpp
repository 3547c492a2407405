// A test program under Wine does not end while one of its threads is still starting.
//
// googletest starts a thread of its own the first time a thread uses one of its per-thread
// values (a SCOPED_TRACE does): it waits for that thread's end to free them. A case that
// takes a few milliseconds can reach the program's end while that thread is still being set
// up, and Wine, ending a thread caught in its own start, can crash the whole process with
// SIGSEGV after every case passed. So the program's last step waits until every other
// thread of the process has started: the loader tells this program of each thread that
// has (the TLS callback below), and the process's thread list says how many there are.
#include <gtest/gtest.h>

#include <windows.h>

#include <tlhelp32.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Threads of this process that have started and not yet ended, the main thread not counted.
std::atomic<long> g_runningThreads{0};

void NTAPI OnThreadEvent(PVOID, DWORD reason, PVOID)
{
    if (reason == DLL_THREAD_ATTACH)
        ++g_runningThreads;
    else if (reason == DLL_THREAD_DETACH)
        --g_runningThreads;
}

// The threads of this process other than the calling one; -1 when they cannot be listed.
long OtherThreads()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    long count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId() && entry.th32ThreadID != GetCurrentThreadId())
            ++count;
    }
    CloseHandle(snapshot);
    return count;
}

class StartedThreadsEnvironment : public testing::Environment {
public:
    void TearDown() override
    {
        // A thread that is ending has left the count before the list; the wait outlasts it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        long others = OtherThreads();
        while (others > g_runningThreads.load() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
            others = OtherThreads();
        }
        EXPECT_LE(others, g_runningThreads.load()) << "a thread of the test program did not finish starting";
    }
};

const testing::Environment *const g_startedThreads = testing::AddGlobalTestEnvironment(new StartedThreadsEnvironment);

} // namespace

// The loader calls the callbacks of this section for every thread once it has started.
extern "C" {
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the loader reads it where it lies
__attribute__((section(".CRT$XLK"), used)) PIMAGE_TLS_CALLBACK g_korvaneThreadStarts = OnThreadEvent;
}
