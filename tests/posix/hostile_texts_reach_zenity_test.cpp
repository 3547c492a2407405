// Host texts with shell metacharacters and quotes, passed to Locate, reach the Linux dialog
// program each inside one argument of its own, and nothing runs them. The program is a
// stand-in for zenity on PATH, which records its arguments and cancels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/saved_environment.h"
#include "tests/support/file_dialog_test_hook.h"
#include "tests/support/locator_objects.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

// A file that the texts would create, were they run by a shell in the working directory.
constexpr char kMarker[] = "marker";

struct HostileCase : NamedCase {
    const char *path;
    const char *description;
    const char *filter;
    Arguments received; // after argv[0]
};

const HostileCase kHostileCases[] = {
    {"Description",
     "Z:\\gone\\clip.avi",
     "\"; touch marker; \" $(touch marker) `touch marker` | touch marker & --save",
     "Video|*.avi||",
     {"--file-selection",
      "--title=Locate \"; touch marker; \" $(touch marker) `touch marker` | touch marker & --save [clip.avi]",
      "--filename=clip.avi", "--file-filter=Video | *.avi"}},
    {"FileName",
     "Z:\\gone\\'; touch marker; '$(touch marker)>marker.avi",
     "Intro",
     "Video|*.avi||",
     {"--file-selection", "--title=Locate Intro ['; touch marker; '$(touch marker)>marker.avi]",
      "--filename='; touch marker; '$(touch marker)>marker.avi", "--file-filter=Video | *.avi"}},
    {"Filter",
     "Z:\\gone\\clip.avi",
     "Intro",
     "Run $(touch marker)|*.avi;`touch marker`;\"*.x\"||",
     {"--file-selection", "--title=Locate Intro [clip.avi]", "--filename=clip.avi",
      "--file-filter=Run $(touch marker) | *.avi `touch?marker` \"*.x\""}},
};

class HostileTextsTest : public RegistrySandboxTest, public testing::WithParamInterface<HostileCase> {
protected:
    void SetUp() override
    {
        RegistrySandboxTest::SetUp();
        fs::create_directories(tree.Path("bin"));
        // The stand-in finds the system's tools on a PATH of its own: the test's PATH holds it alone.
        std::ofstream(tree.Path("bin/zenity"))
            << "#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s\\0' \"$@\" > \"" << tree.Path("received") << "\"\nexit 1\n";
        fs::permissions(tree.Path("bin/zenity"), fs::perms::owner_all);
        setenv("PATH", tree.Path("bin").c_str(), 1);
        setenv("DISPLAY", ":99", 1);           // the stand-in draws nothing, but a display must be named
        setenv("KORVANE_DIALOG", "zenity", 1); // the stand-in, not a desktop portal of the machine
        m_workingDirectory = fs::current_path();
        fs::current_path(tree.Path());
    }
    void TearDown() override
    {
        fs::current_path(m_workingDirectory);
        RegistrySandboxTest::TearDown();
    }

    Arguments Received() const
    {
        std::ifstream in(tree.Path("received"), std::ios::binary);
        const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        Arguments arguments;
        for (size_t start = 0; start < all.size();) {
            const size_t end = all.find('\0', start);
            arguments.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        return arguments;
    }

    TempTree tree;

private:
    SavedEnvironment m_saved{"PATH", "DISPLAY", "KORVANE_DIALOG"};
    fs::path m_workingDirectory;
};

TEST_P(HostileTextsTest, ReachTheDialogProgramAsSingleArgumentsAndRunNothing)
{
    const InterfacePtr<ILocateMedia> locator{CreateLocator()};
    ASSERT_TRUE(locator);
    // No picker of the test's own: the platform's dialog, which starts the program.
    const FileDialogTestHook platformDialog{FileDialogPicker()};
    WCHAR result[KORVANE_RESULT_CAPACITY];
    EXPECT_EQ(locator->Locate(Wide(GetParam().path).c_str(), 0, Wide("Video").c_str(),
                              Wide(GetParam().description).c_str(), Wide(GetParam().filter).c_str(), result),
              LOCATE_E_NOT_FOUND);
    EXPECT_EQ(Received(), GetParam().received);
    EXPECT_FALSE(fs::exists(tree.Path(kMarker))) << "a host text was run";
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileTextsTest, testing::ValuesIn(kHostileCases), CaseName());

} // namespace
