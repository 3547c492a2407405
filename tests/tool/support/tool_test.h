// Running the built korvane tool on real files in a temporary tree, with a registry of
// the test's own, as a person runs it.
//
// The locate dialog is the component's real one, and the person at it a stand-in that
// answers from the picks that the test gave and cancels every other dialog. Linux: the
// stand-in is the dialog program found first on PATH. Windows: it is the common dialog
// itself, a comdlg32.dll beside the library that the tool's runs load before Wine's own
// (child_registry.h; the real window is driven in the dialog's end-to-end test); the
// component is registered before each test, as COM needs it to be. The tool's own list
// dialog (the folder question without a terminal) is answered by the Linux stand-in too;
// the Windows runs have no display, where that window cannot open (list_dialog_box_test.cpp
// answers it on the dialog prefix's desktop).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tool/support/child_program.h"
#include "tests/support/temp_tree.h"
#include "tests/tool/support/child_registry.h"

#ifdef _WIN32
inline constexpr bool kWindows = true;
inline constexpr char kSeparator = '\\';
#else
inline constexpr bool kWindows = false;
inline constexpr char kSeparator = '/';
#endif

class ToolTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_registry.Problem(), "");
        std::filesystem::create_directories(m_tree.Path("run"));
        std::ofstream(PicksFile()).close();
        std::ofstream(DialogsFile()).close();
        std::ofstream(DialogStartsFile()).close();
        if (kWindows) {
            const ProgramRun registered = Run({"register"});
            ASSERT_EQ(registered.exitCode, 0) << registered.errorOutput;
        }
    }

    // Runs `korvane ARGUMENTS...` with `input` on its standard input.
    ProgramRun Run(const std::vector<std::string> &arguments, const std::string &input = "")
    {
        return RunProgramAt(KORVANE_TOOL_PATH, arguments, input);
    }

    ProgramRun RunProgramAt(const std::string &program, const std::vector<std::string> &arguments,
                            const std::string &input)
    {
        std::vector<EnvironmentChange> environment = {
            {"KORVANE_TEST_PICKS", PicksFile()},
            {"KORVANE_TEST_DIALOGS", DialogsFile()},
            {"KORVANE_TEST_DIALOG_STARTS", DialogStartsFile()},
        };
        if (!kWindows) {
            const char *path = std::getenv("PATH");
            environment.push_back(
                {"PATH", std::string(KORVANE_DIALOG_STAND_IN_DIRECTORY) + ":" + (path ? path : "/usr/bin:/bin")});
            // The stand-in draws nothing; the component asks only that a display be named.
            environment.push_back({"DISPLAY", ":korvane-test"});
            environment.push_back({"WAYLAND_DISPLAY", std::nullopt});
            // The stand-in is the dialog program; a desktop portal of the machine is not asked.
            environment.push_back({"KORVANE_DIALOG", "zenity"});
            // The disks of a run are mounted below the tree's "media" folder alone, where
            // nothing ever is: a folder there stands for an unplugged disk.
            environment.push_back({"KORVANE_MEDIA_ROOTS", m_tree.Path("media")});
        } else {
            // The folder of the additions that a save could not write is the test's own, as
            // the sandbox's registry database's folder is on Linux.
            environment.push_back({"LOCALAPPDATA", m_tree.Path("local-data")});
        }
        ProgramRun run = RunProgram(program, arguments, input, environment, m_tree.Path("run"));
        EXPECT_TRUE(run.started) << program << run.errorOutput;
        return run;
    }

    // The user answers the dialog for the file `name` with `path`.
    void Pick(const std::string &name, const std::string &path)
    {
        std::ofstream(PicksFile(), std::ios::app) << name << '\t' << path << '\n';
    }

    // The titles of the dialogs that were shown, in order.
    std::vector<std::string> Dialogs() const { return FileLines(DialogsFile()); }
    // The folders that they opened in, in order: empty for one given none.
    std::vector<std::string> DialogStarts() const { return FileLines(DialogStartsFile()); }

    const TempTree &Tree() const { return m_tree; }

    // The folder where the tool's runs keep the additions that a save could not write, with
    // its separator; made when missing.
    std::string KeptAdditionsFolder() const
    {
        // Linux: the registry database's folder, below the sandbox's XDG_CONFIG_HOME,
        // which the runs inherit.
        const char *configHome = std::getenv("XDG_CONFIG_HOME");
        const std::filesystem::path folder = kWindows ? std::filesystem::path(m_tree.Path("local-data")) / "Korvane"
                                                      : std::filesystem::path(configHome ? configHome : "") / "korvane";
        std::filesystem::create_directories(folder);
        return folder.string() + kSeparator;
    }

    // No key can be created below the current user's key `path` any more, in the tool's
    // runs: see ChildRegistry::RefuseNewSubkeys.
    void RefuseNewSubkeys(const std::string &path) { ASSERT_EQ(m_registry.RefuseNewSubkeys(path), ""); }

private:
    std::string PicksFile() const { return m_tree.Path("picks"); }
    std::string DialogsFile() const { return m_tree.Path("dialogs"); }
    std::string DialogStartsFile() const { return m_tree.Path("dialog-starts"); }
    static std::vector<std::string> FileLines(const std::string &path)
    {
        std::ifstream file(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }

    ChildRegistry m_registry;
    TempTree m_tree;
};

// The lines of a program's output.
inline std::vector<std::string> Lines(const std::string &output, char terminator = '\n')
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = output.find(terminator, start)) != std::string::npos; start = end + 1)
        lines.push_back(output.substr(start, end - start));
    if (start < output.size())
        lines.push_back(output.substr(start) + "<no line end>");
    return lines;
}

// How often `what` occurs in `text`, none overlapping.
inline size_t Occurrences(const std::string &text, const std::string &what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// A file's bytes; none when it cannot be read.
inline std::string ReadBytes(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Writes a file, and the folders it is in, with exactly `bytes`.
inline void WriteBytes(const std::string &path, const std::string &bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}
