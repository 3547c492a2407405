// No test of this program shows a real dialog: unless a test puts a picker of its own in
// place, every locate dialog is cancelled at once.
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/file_dialog_test_hook.h"

namespace {

class NoDialogsEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        m_hook.emplace([](const FileDialogRequest &, std::string &) { return FileDialogOutcome::Cancelled; });
    }
    void TearDown() override { m_hook.reset(); }

private:
    std::optional<FileDialogTestHook> m_hook;
};

const testing::Environment *const g_noDialogs = testing::AddGlobalTestEnvironment(new NoDialogsEnvironment);

} // namespace
