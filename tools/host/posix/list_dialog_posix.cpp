// The list as zenity's or kdialog's radio list. Each row goes to the program with its
// number, which is what the program prints back: a folder's name may hold anything that a
// printed name could not be told apart by.
#include "tools/host/list_dialog.h"

#include <cstdlib>
#include <string_view>

#include "platform/posix/dialog/child_process.h"
#include "platform/posix/dialog/program_on_path.h"
#include "tools/host/host_system.h"
#include "tools/host/quoted_text.h"

namespace {

// A row's number and its line end: what a program that goes astray prints past this is
// not waited for.
constexpr size_t kOutputLimit = 64;

// zenity reads the text above the list as Pango markup.
std::string Markup(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::vector<std::string> ZenityArguments(const ListDialogQuestion &question)
{
    // The number's column is hidden: it is what the program prints. "--" ends the options,
    // so that no row is read as one.
    std::vector<std::string> arguments = {"zenity",
                                          "--list",
                                          "--radiolist",
                                          "--title=" + EscapedControls(question.title),
                                          "--text=" + Markup(EscapedControls(question.text)),
                                          "--column=",
                                          "--column=#",
                                          "--column=" + EscapedControls(question.itemHeading),
                                          "--column=" + EscapedControls(question.describedHeading),
                                          "--hide-column=2",
                                          "--print-column=2",
                                          "--"};
    for (size_t i = 0; i < question.rows.size(); ++i)
        arguments.insert(arguments.end(), {"FALSE", std::to_string(i + 1), EscapedControls(question.rows[i].item),
                                           EscapedControls(question.rows[i].described)});
    return arguments;
}

std::vector<std::string> KdialogArguments(const ListDialogQuestion &question)
{
    // kdialog's list has one column: what tells a row apart follows its item.
    std::vector<std::string> arguments = {"kdialog", "--title", EscapedControls(question.title), "--radiolist",
                                          EscapedControls(question.text)};
    for (size_t i = 0; i < question.rows.size(); ++i) {
        const ListDialogQuestion::Row &row = question.rows[i];
        arguments.insert(arguments.end(),
                         {std::to_string(i + 1),
                          EscapedControls(row.described.empty() ? row.item : row.item + "  (" + row.described + ")"),
                          "off"});
    }
    return arguments;
}

// Both programs exit with 0 when the user confirmed, printing the number of the row taken
// (nothing when none was) and a line end, and with 1 when the user cancelled or closed the
// dialog. Any other end, and a confirmation that prints anything but a row's number, is a
// failure.
ListDialogAnswer AnswerOf(const ChildProcessResult &run, size_t rows)
{
    if (!run.started || !run.exited || run.outputTooLong)
        return {};
    if (run.exitCode == 1)
        return {ListDialogAnswer::End::Cancelled, std::nullopt};
    if (run.exitCode != 0)
        return {};
    std::string_view printed = run.output;
    if (!printed.empty() && printed.back() == '\n')
        printed.remove_suffix(1);
    if (printed.empty())
        return {ListDialogAnswer::End::Confirmed, std::nullopt};
    if (printed.size() > 9 || printed.find_first_not_of("0123456789") != std::string_view::npos)
        return {};
    const size_t number = std::stoul(std::string(printed));
    if (number < 1 || number > rows)
        return {};
    return {ListDialogAnswer::End::Confirmed, number - 1};
}

ListDialogAnswer RunListProgram(std::string_view name, const ListDialogQuestion &question)
{
    const std::string path = FindProgramOnPath(name);
    if (path.empty())
        return {};
    const std::vector<std::string> arguments =
        name == "zenity" ? ZenityArguments(question) : KdialogArguments(question);
    return AnswerOf(RunProgramCapturingOutput(path, arguments, kOutputLimit), question.rows.size());
}

} // namespace

ListDialogAnswer ShowListDialog(const ListDialogQuestion &question)
{
    if (!DialogsCanReachTheUser())
        return {};
    const char *forced = std::getenv("KORVANE_DIALOG");
    const std::string_view choice = forced ? forced : "";
    if (choice == "zenity" || choice == "kdialog")
        return RunListProgram(choice, question);
    if (!choice.empty() && choice != "portal")
        return {};
    if (!FindProgramOnPath("zenity").empty())
        return RunListProgram("zenity", question);
    return RunListProgram("kdialog", question);
}
