// Another holder of the registry update lock, as another process saving its own locations
// is: it takes the lock, appends its locations under it, and keeps the lock until told to
// finish, for as long as a person who leaves a pager open would.
//
// Linux: a child process, whose connection's write transaction is the lock. Windows:
// another thread, which owns the session's update mutex as another process's would.
#pragma once

#include <memory>
#include <string>
#include <vector>

class ForeignUpdate {
public:
    // Returns once the holder has the lock and has written `locations` of `category`,
    // not yet committed. REQUIRES (Linux): no registry call is running in this process.
    ForeignUpdate(const std::string &category, const std::vector<std::string> &locations);
    ~ForeignUpdate();
    ForeignUpdate(const ForeignUpdate &) = delete;
    ForeignUpdate &operator=(const ForeignUpdate &) = delete;

    // Whether the holder got the lock and wrote what it was given.
    bool Holding() const { return m_bHolding; }
    // Commits the holder's update and lets the lock go: true when its save succeeded.
    bool Finish();

private:
    struct Holder;
    std::unique_ptr<Holder> m_holder;
    bool m_bHolding = false;
};
