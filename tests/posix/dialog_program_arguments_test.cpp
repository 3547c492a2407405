/*
 * Checks the command lines built for zenity and kdialog as plain lists of strings, without
 * starting either program. Requests are filled in by hand or by two helper functions, whose
 * filters go through ParseDialogFilter first. The whole list is then compared, so the order and
 * any missing or extra argument count too. The programs want the same facts in different shapes,
 * and some cases therefore put one request through both builders.
 */
#include "platform/posix/dialog/dialog_program_arguments.h"

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::string>;

FileDialogRequest LocateRequest()
{
    FileDialogRequest request;
    request.title = "Locate Intro [intro.avi]";
    request.initialFileName = "intro.avi";
    // The flags are set as a host might set them, yet neither program's expected list has an
    // argument for them.
    request.flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    request.filters = ParseDialogFilter("Video (*.avi;*.mpg)|*.avi;*.mpg|All files|*||");
    return request;
}

// Texts a host might pass that a shell, or an option parser, would act on.
FileDialogRequest HostileRequest()
{
    FileDialogRequest request;
    request.title = "Locate \"; touch /tmp/x; \" $(id) `id` 'q' --save [a.avi]";
    request.initialFileName = "--help $HOME 'it''s'.avi";
    request.filters = ParseDialogFilter("Run `id`; $(id) \"x\"|*.a\\vi;-x*||");
    return request;
}

TEST(ZenityArguments, CarryTitleFileNameAndOneFilterPerChoice)
{
    // Each filter becomes one argument: the name, a bar, then the patterns parted by spaces, so
    // "*.avi;*.mpg" turns into "*.avi *.mpg".
    EXPECT_EQ(BuildZenityArguments(LocateRequest()),
              (Arguments{"zenity", "--file-selection", "--title=Locate Intro [intro.avi]", "--filename=intro.avi",
                         "--file-filter=Video (*.avi;*.mpg) | *.avi *.mpg", "--file-filter=All files | *"}));
}

TEST(ZenityArguments, LeaveOutWhatIsEmpty)
{
    EXPECT_EQ(BuildZenityArguments(FileDialogRequest{}), (Arguments{"zenity", "--file-selection"}));

    FileDialogRequest save;
    save.openFileDialog = false;
    EXPECT_EQ(BuildZenityArguments(save), (Arguments{"zenity", "--file-selection", "--save"}));
}

TEST(ZenityArguments, PassHostTextsUntouchedInsideSingleArguments)
{
    // Quotes and backslashes stay as they are, since an argument list needs no quoting. The
    // "--filename=" in front keeps a name that starts with "--help" from being read as an option.
    EXPECT_EQ(BuildZenityArguments(HostileRequest()),
              (Arguments{"zenity", "--file-selection",
                         "--title=Locate \"; touch /tmp/x; \" $(id) `id` 'q' --save [a.avi]",
                         "--filename=--help $HOME 'it''s'.avi", "--file-filter=Run `id`; $(id) \"x\" | *.a\\vi -x*"}));
}

TEST(ZenityArguments, KeepNamesAndPatternsWhole)
{
    FileDialogRequest request;
    // Bars, spaces and line breaks have a meaning in the filter syntax. In the name the bar and
    // the break become spaces, so "Odd | name" ends up with three in a row; in a pattern a space
    // or break becomes '?', which still matches the character it replaces.
    request.filters = {{"Odd | name\nwith breaks", {"my file.*", "*.avi", "line\nbreak\r.*"}}};
    EXPECT_EQ(BuildZenityArguments(request),
              (Arguments{"zenity", "--file-selection",
                         "--file-filter=Odd   name with breaks | my?file.* *.avi line?break?.*"}));
    EXPECT_EQ(BuildKdialogArguments(request), (Arguments{"kdialog", "--getopenfilename", "--", ".",
                                                         "my?file.* *.avi line?break?.*|Odd   name with breaks"}));
}

TEST(KdialogArguments, CarryTitleStartAndFilterLines)
{
    // kdialog takes the filters as one last argument, a line for each, with the patterns ahead of
    // the name. The "--" ends the options before the start path.
    EXPECT_EQ(BuildKdialogArguments(LocateRequest()),
              (Arguments{"kdialog", "--title", "Locate Intro [intro.avi]", "--getopenfilename", "--", "./intro.avi",
                         "*.avi *.mpg|Video (*.avi;*.mpg)\n*|All files"}));
}

// With no name the start is "."; ":recent" gets "./" in front, so that it isn't taken for a
// keyword.
TEST(KdialogArguments, StartIsAlwaysAPath)
{
    EXPECT_EQ(BuildKdialogArguments(FileDialogRequest{}), (Arguments{"kdialog", "--getopenfilename", "--", "."}));

    FileDialogRequest request;
    request.openFileDialog = false;
    request.initialFileName = ":recent";
    EXPECT_EQ(BuildKdialogArguments(request), (Arguments{"kdialog", "--getsavefilename", "--", "./:recent"}));
}

TEST(KdialogArguments, PassHostTextsUntouchedInsideSingleArguments)
{
    EXPECT_EQ(BuildKdialogArguments(HostileRequest()),
              (Arguments{"kdialog", "--title", "Locate \"; touch /tmp/x; \" $(id) `id` 'q' --save [a.avi]",
                         "--getopenfilename", "--", "./--help $HOME 'it''s'.avi",
                         "*.a\\vi -x*|Run `id`; $(id) \"x\""}));
}

TEST(DialogProgramArguments, OpenInTheStartDirectoryWithTheNameKept)
{
    struct Case {
        const char *startDirectory;
        const char *fileName;
        const char *zenityFileName;
        const char *kdialogStart;
    };
    // The first two rows differ only in a trailing slash and must give the same path, without a
    // doubled slash.
    const Case cases[] = {
        {"/media/clips", "intro.avi", "--filename=/media/clips/intro.avi", "/media/clips/intro.avi"},
        {"/media/clips/", "intro.avi", "--filename=/media/clips/intro.avi", "/media/clips/intro.avi"},
        // A directory alone must end in '/', or zenity takes its last part for a file name.
        {"/media/clips", "", "--filename=/media/clips/", "/media/clips"},
        // A remembered location may be relative; kdialog would read ":x" as a keyword.
        {":x", "intro.avi", "--filename=./:x/intro.avi", "./:x/intro.avi"},
    };
    for (const Case &c : cases) {
        FileDialogRequest request;
        request.startDirectory = c.startDirectory;
        request.initialFileName = c.fileName;
        EXPECT_EQ(BuildZenityArguments(request), (Arguments{"zenity", "--file-selection", c.zenityFileName}))
            << c.startDirectory << " " << c.fileName;
        EXPECT_EQ(BuildKdialogArguments(request), (Arguments{"kdialog", "--getopenfilename", "--", c.kdialogStart}))
            << c.startDirectory << " " << c.fileName;
    }
}

} // namespace
