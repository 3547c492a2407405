// Ends the test program when a piece of work has not finished in time. A deadlock would
// otherwise hold the run until ctest's timeout, saying nothing of what hung; a thread that
// hangs cannot be joined, so failing the test means ending the program.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class Watchdog {
public:
    Watchdog(std::chrono::seconds limit, std::string what)
        : m_thread([this, limit, what = std::move(what)] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_finished.wait_for(lock, limit, [this] { return m_done; })) {
                  std::fprintf(stderr, "%s did not finish within %lld s: a deadlock or a lost wake-up\n", what.c_str(),
                               static_cast<long long>(limit.count()));
                  std::abort();
              }
          })
    {
    }
    // The work finished in time.
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_finished.notify_one();
        m_thread.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    std::thread m_thread;
};
