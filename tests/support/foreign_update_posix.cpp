/*
 * Hands the update lock to a forked child and steers it through two pipes. The child signals
 * `held` once its locations are written under the lock, then blocks on `finish` before committing.
 * Its exit code brings the outcome back to Finish.
 */
#include "tests/support/foreign_update.h"

#include <chrono>

#include "platform/posix/registry/registry_database_test_helper.h"
#include "platform/registry_update_lock.h"
#include "store/location_layout.h"
#include "store/registry_access.h"
#include "tests/support/test_child.h"

namespace {

constexpr auto kHolderLimit = std::chrono::seconds(60);

} // namespace

struct ForeignUpdate::Holder {
    TestPipe held, finish;
    std::unique_ptr<TestChild> child;
};

ForeignUpdate::ForeignUpdate(const std::string &category, const std::vector<std::string> &locations)
    : m_holder(std::make_unique<Holder>())
{
    // A connection must not cross the fork; the next call of this process opens its own.
    RegistryDatabaseTestHelper::CloseDatabase();
    Holder &holder = *m_holder;
    holder.child = std::make_unique<TestChild>(TestChild::Fork([&holder, &category, &locations] {
        SetRegistryRoot(HKEY_CURRENT_USER);
        RegistryUpdateLock exclusive;
        LocationList list;
        for (const std::string &location : locations)
            list.Append(location);
        // Exiting here sends nothing on `held`, so the constructor ends with Holding() false.
        if (!exclusive.IsHeld() || AppendMissingLocations(category, list) != ERROR_SUCCESS)
            return 1;
        holder.held.Send();
        if (!holder.finish.Receive(1, kHolderLimit))
            return 2;
        return exclusive.Commit() == ERROR_SUCCESS ? 0 : 3;
    }));
    // With the parent's copy of the write end closed, a child that exits early leaves the pipe at
    // end of file.
    holder.held.CloseWrite();
    m_bHolding = holder.held.Receive(1, kHolderLimit);
}

ForeignUpdate::~ForeignUpdate()
{
    if (m_holder->child)
        Finish();
}

bool ForeignUpdate::Finish()
{
    m_holder->finish.Send();
    const auto status = m_holder->child->Wait(kHolderLimit);
    // Clearing the child keeps the destructor from finishing a second time.
    m_holder->child.reset();
    return m_bHolding && status && ExitedWith(*status, 0);
}
