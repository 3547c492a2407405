/*
 * Asks on standard error and reads the answer from standard input until the typed line can be
 * understood. The list is built as one text and written once; only the short prompt comes again
 * after an answer that fits nothing. Each answer is trimmed, tried as a letter and then as a
 * number, and returned as a choice counted from 0 with a flag that ends all further questions.
 */
#include "tools/cli/terminal_folder_prompt.h"

#include <cstdio>
#include <optional>

#include "tools/cli/folder_question_text.h"
#include "tools/host/host_system.h"
#include "tools/host/quoted_text.h"

namespace {

std::string Trimmed(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The option that `answer` numbers (from 1), when it numbers one.
std::optional<size_t> Numbered(const std::string &answer, size_t options)
{
    // At most nine digits keep the value below 10^9, which std::stoul can hold, so it does not
    // throw; signs and inner spaces are refused as non-digits.
    if (answer.empty() || answer.size() > 9 || answer.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const size_t number = std::stoul(answer);
    // With 3 options, "3" and "03" both give index 2, while "0" and "4" give none.
    if (number < 1 || number > options)
        return std::nullopt;
    return number - 1;
}

} // namespace

bool TerminalCanAsk() { return StandardInputIsTerminal() && StandardErrorIsTerminal(); }

FolderAnswer AskOnTheTerminal(const std::string &messagePrefix, const FolderQuestion &question,
                              const std::function<bool()> &interrupted)
{
    // Names may hold control characters, which must not reach the terminal raw: each
    // line is shown escaped.
    std::string text = EscapedControls(messagePrefix + UndecidedFolderSentence(question)) + "\n";
    for (size_t i = 0; i < question.options.size(); ++i) {
        const FolderQuestion::Option &option = question.options[i];
        text += EscapedControls("  " + std::to_string(i + 1) + ") " + option.folder) + "\n";
        if (!option.described.empty())
            text += EscapedControls("     " + option.described) + "\n";
    }
    text += "  n) none of these   q) skip all the rest\n";
    std::fputs(text.c_str(), stderr);
    for (;;) {
        std::fputs("Which folder? [n] ", stderr);
        std::fflush(stderr);
        const std::optional<std::string> line = ReadTerminalLine(interrupted);
        // The cursor still stands behind the prompt, so a line break is written before leaving.
        if (!line) {
            std::fputs("\n", stderr);
            return {std::nullopt, true};
        }
        const std::string answer = Trimmed(*line);
        if (answer.empty() || answer == "n" || answer == "N")
            return {};
        if (answer == "q" || answer == "Q")
            return {std::nullopt, true};
        if (const std::optional<size_t> chosen = Numbered(answer, question.options.size()))
            return {chosen, false};
        std::fprintf(stderr, "Answer a number from 1 to %zu, n or q.\n", question.options.size());
    }
}
