// The tool's list dialog on Windows, a real window on the Wine desktop's display: a hook of
// the test's thread plays the user, who reads the dialog once it is up and answers it by
// the messages a click or a key would send.
#include "tools/host/list_dialog.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using End = ListDialogAnswer::End;

// What the user saw, and what the user does once the dialog is up.
struct User {
    std::function<void(HWND dialog, HWND list)> act;
    std::string title;
    std::vector<std::string> rows;
};
User *g_user = nullptr;

LRESULT CALLBACK AfterEachMessage(int code, WPARAM wParam, LPARAM lParam)
{
    const auto *message = reinterpret_cast<const CWPRETSTRUCT *>(lParam);
    if (code == HC_ACTION && message->message == WM_INITDIALOG && g_user) {
        HWND dialog = message->hwnd;
        HWND list = FindWindowExA(dialog, nullptr, "ListBox", nullptr);
        char text[512] = {};
        GetWindowTextA(dialog, text, sizeof text);
        g_user->title = text;
        const LRESULT count = list ? SendMessageA(list, LB_GETCOUNT, 0, 0) : 0;
        for (LRESULT i = 0; i < count; ++i) {
            std::string row(static_cast<size_t>(SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)), '\0');
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row.data()));
            g_user->rows.push_back(row);
        }
        g_user->act(dialog, list);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

ListDialogAnswer AskAs(User &user, const ListDialogQuestion &question)
{
    g_user = &user;
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROCRET, AfterEachMessage, nullptr, GetCurrentThreadId());
    EXPECT_NE(hook, nullptr);
    const ListDialogAnswer answer = ShowListDialog(question);
    UnhookWindowsHookEx(hook);
    g_user = nullptr;
    return answer;
}

ListDialogQuestion Question()
{
    return {"korvane relink: where did C:\\old\\A go?",
            "The evidence cannot tell where C:\\old\\A went.",
            "Folder",
            "Tags",
            {{"C:\\new\\one\\A\\", ""}, {"C:\\new\\two\\A\\", "x.wav: \"X\"\tlive"}, {"None of these", ""}}};
}

void Select(HWND list, int row) { SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0); }
void Press(HWND dialog, int button) { PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); }

TEST(ListDialogBox, ShowsTheQuestionAndEachWayOfAnsweringAnswers)
{
    struct Case {
        const char *name;
        std::function<void(HWND, HWND)> act;
        End end;
        std::optional<size_t> chosen;
    };
    const Case cases[] = {
        {"a row and OK",
         [](HWND dialog, HWND list) {
             Select(list, 1);
             Press(dialog, IDOK);
         },
         End::Confirmed, 1},
        {"a double click on a row",
         [](HWND dialog, HWND list) {
             Select(list, 0);
             PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_DBLCLK),
                          reinterpret_cast<LPARAM>(list));
         },
         End::Confirmed, 0},
        {"OK without a row", [](HWND dialog, HWND) { Press(dialog, IDOK); }, End::Confirmed, std::nullopt},
        {"Cancel", [](HWND dialog, HWND) { Press(dialog, IDCANCEL); }, End::Cancelled, std::nullopt},
        // How the run's interruption closes it.
        {"WM_CLOSE", [](HWND dialog, HWND) { PostMessageA(dialog, WM_CLOSE, 0, 0); }, End::Cancelled, std::nullopt},
    };
    for (const Case &c : cases) {
        User user{c.act, {}, {}};
        const ListDialogAnswer answer = AskAs(user, Question());
        EXPECT_EQ(answer.end, c.end) << c.name;
        EXPECT_EQ(answer.chosen, c.chosen) << c.name;
        EXPECT_EQ(user.title, "korvane relink: where did C:\\old\\A go?") << c.name;
        // A tab of a text is escaped: the one tab of a row is its column's.
        EXPECT_EQ(user.rows, (std::vector<std::string>{"C:\\new\\one\\A\\\t", "C:\\new\\two\\A\\\tx.wav: \"X\"\\tlive",
                                                       "None of these\t"}))
            << c.name;
    }
}

} // namespace
