/*
 * Checks that AFX_MAINTAIN_STATE makes a module state current for its scope and on its thread
 * only, and that the server lock counts in the current state. Tests declare the states before the
 * guards, so each guard is destroyed while its state still exists.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/classlib/module_state.h"

namespace {

TEST(ModuleState, MaintainStateSwitchesAndRestores)
{
    AFX_MODULE_STATE outer, inner;
    AFX_MAINTAIN_STATE first(&outer);
    {
        AFX_MAINTAIN_STATE second(&inner);
        EXPECT_EQ(AfxGetModuleState(), &inner);
    }
    EXPECT_EQ(AfxGetModuleState(), &outer);
}

TEST(ModuleState, RestoresWhenUnwinding)
{
    AFX_MODULE_STATE before, during;
    AFX_MAINTAIN_STATE first(&before);
    try {
        AFX_MAINTAIN_STATE second(&during);
        // Unwinding destroys the inner guard before the handler runs.
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(AfxGetModuleState(), &before);
}

TEST(ModuleState, SwitchAffectsOnlyTheCallingThread)
{
    AFX_MODULE_STATE mine;
    AFX_MODULE_STATE *otherThreads = nullptr;
    // Records what a new thread sees before the switch, as the value to compare with afterwards.
    std::thread([&] { otherThreads = AfxGetModuleState(); }).join();
    AFX_MAINTAIN_STATE state(&mine);
    AFX_MODULE_STATE *seenElsewhere = nullptr;
    std::thread([&] { seenElsewhere = AfxGetModuleState(); }).join();
    EXPECT_EQ(seenElsewhere, otherThreads);
    EXPECT_NE(seenElsewhere, &mine);
}

TEST(ModuleState, ServerLockCountsInTheCurrentModule)
{
    AFX_MODULE_STATE module;
    AFX_MAINTAIN_STATE state(&module);
    AfxOleLockApp();
    AfxOleLockApp();
    EXPECT_EQ(module.m_nObjectCount, 2);
    AfxOleUnlockApp();
    AfxOleUnlockApp();
    EXPECT_EQ(module.m_nObjectCount, 0);
}

} // namespace
