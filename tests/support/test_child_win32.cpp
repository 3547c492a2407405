#include "tests/support/test_child.h"

#include <windows.h>

#include <cstdint>

#include "tests/support/windows_command_line.h"

namespace {

using Clock = std::chrono::steady_clock;

// A handle as the test and its children pass it around: its value, which a child inherits
// unchanged and which fits an int (handles are 32-bit values in every Windows process).
HANDLE AsHandle(int value) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(value)); }
int AsValue(HANDLE handle) { return static_cast<int>(reinterpret_cast<std::intptr_t>(handle)); }

// The status of a process ended by Kill, which no test program exits with by itself.
constexpr UINT kKilledStatus = 0xC0DE0009;

} // namespace

TestChild::TestChild(pid_t pid) : m_pid(pid) {}

TestChild::TestChild(TestChild &&other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)),
      m_processFd(std::exchange(other.m_processFd, -1)),
      m_status(std::exchange(other.m_status, std::nullopt))
{
}

TestChild::~TestChild()
{
    if (m_pid > 0 && !m_status)
        Kill();
    if (m_processFd != -1)
        CloseHandle(AsHandle(m_processFd));
}

TestChild TestChild::Spawn(const std::vector<std::string> &arguments,
                           const std::vector<std::pair<int, int>> &descriptors)
{
    // The listed ends are inheritable only while this child is made; the test has no other
    // thread making children meanwhile.
    for (const auto &[end, childEnd] : descriptors)
        if (end != childEnd)
            return TestChild(-1);
    for (const auto &descriptor : descriptors)
        SetHandleInformation(AsHandle(descriptor.first), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    std::string commandLine = CommandLine(arguments);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const BOOL created = CreateProcessA(arguments[0].c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    for (const auto &descriptor : descriptors)
        SetHandleInformation(AsHandle(descriptor.first), HANDLE_FLAG_INHERIT, 0);
    if (!created)
        return TestChild(-1);
    CloseHandle(process.hThread);
    TestChild child(static_cast<pid_t>(process.dwProcessId));
    child.m_processFd = AsValue(process.hProcess);
    return child;
}

std::optional<int> TestChild::Wait(std::chrono::milliseconds limit)
{
    if (m_status || m_pid <= 0 || m_processFd == -1)
        return m_status;
    if (WaitForSingleObject(AsHandle(m_processFd), static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    if (GetExitCodeProcess(AsHandle(m_processFd), &code))
        m_status = static_cast<int>(code);
    return m_status;
}

int TestChild::Kill()
{
    if (!m_status && m_pid > 0 && m_processFd != -1) {
        TerminateProcess(AsHandle(m_processFd), kKilledStatus);
        Wait(std::chrono::milliseconds(INFINITE));
    }
    return m_status.value_or(-1);
}

TestPipe::TestPipe()
{
    HANDLE read = nullptr, write = nullptr;
    if (CreatePipe(&read, &write, nullptr, 0)) {
        m_ends[0] = AsValue(read);
        m_ends[1] = AsValue(write);
    }
}

TestPipe::~TestPipe()
{
    CloseRead();
    CloseWrite();
}

void TestPipe::CloseRead()
{
    if (m_ends[0] != -1)
        CloseHandle(AsHandle(std::exchange(m_ends[0], -1)));
}

void TestPipe::CloseWrite()
{
    if (m_ends[1] != -1)
        CloseHandle(AsHandle(std::exchange(m_ends[1], -1)));
}

void TestPipe::Send()
{
    const char signal = 1;
    DWORD written = 0;
    WriteFile(AsHandle(m_ends[1]), &signal, 1, &written, nullptr);
}

bool TestPipe::Receive(size_t count, std::chrono::milliseconds limit)
{
    // An anonymous pipe has no timed read: what has come is looked at until enough has, or
    // until every writer has closed its end (the look fails then).
    const auto deadline = Clock::now() + limit;
    while (count > 0) {
        DWORD available = 0;
        if (!PeekNamedPipe(AsHandle(m_ends[0]), nullptr, 0, nullptr, &available, nullptr))
            return false;
        if (available == 0) {
            if (Clock::now() >= deadline)
                return false;
            Sleep(5);
            continue;
        }
        char bytes[64];
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(count < sizeof bytes ? count : sizeof bytes);
        if (!ReadFile(AsHandle(m_ends[0]), bytes, available < wanted ? available : wanted, &got, nullptr) || got == 0)
            return false;
        count -= got;
    }
    return true;
}

bool ExitedWith(int status, int code) { return static_cast<unsigned>(status) != kKilledStatus && status == code; }

bool EndedByKill(int status) { return static_cast<unsigned>(status) == kKilledStatus; }
