/*
 * Runs the other holder as a thread that takes the lock, writes its locations and waits. The
 * constructor blocks on `held` until the write has been tried, and Finish releases the thread and
 * collects the result of its commit through `committed`.
 */
#include "tests/support/foreign_update.h"

#include <future>
#include <thread>

#include "platform/registry_update_lock.h"
#include "store/location_layout.h"
#include "store/registry_access.h"

struct ForeignUpdate::Holder {
    std::promise<bool> held;
    std::promise<void> finish;
    std::future<bool> committed;
};

ForeignUpdate::ForeignUpdate(const std::string &category, const std::vector<std::string> &locations)
    : m_holder(std::make_unique<Holder>())
{
    Holder &holder = *m_holder;
    std::future<bool> held = holder.held.get_future();
    // A deferred launch would not start until `committed` is read, and held.get() below would wait
    // forever.
    holder.committed = std::async(std::launch::async, [&holder, category, locations] {
        SetRegistryRoot(HKEY_CURRENT_USER);
        RegistryUpdateLock exclusive;
        LocationList list;
        for (const std::string &location : locations)
            list.Append(location);
        const bool wrote = exclusive.IsHeld() && AppendMissingLocations(category, list) == ERROR_SUCCESS;
        holder.held.set_value(wrote);
        holder.finish.get_future().wait();
        return wrote && exclusive.Commit() == ERROR_SUCCESS;
    });
    m_bHolding = held.get();
}

ForeignUpdate::~ForeignUpdate()
{
    // get() leaves the future invalid, so an update already finished is not finished again.
    if (m_holder->committed.valid())
        Finish();
}

bool ForeignUpdate::Finish()
{
    m_holder->finish.set_value();
    return m_holder->committed.get();
}
