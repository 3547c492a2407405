/*
 * Folds a name's letter case and cuts it into words, then compares two names word by word, so that
 * punctuation and spacing count for nothing.
 */
#include "tools/relink/name_words.h"

#include <algorithm>

#include "tools/host/path_components.h"

std::vector<std::string> WordsOf(std::string_view name)
{
    const std::string folded = FoldedName(name, {kNativePathSyntax, true});
    std::vector<std::string> words;
    std::string word;
    for (const char c : folded) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // A moved-from string may hold anything, so it is emptied before the next word grows
            // in it.
            word.clear();
        }
    }
    // A name that ends in a letter or digit has no separator after its last word to push it.
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

bool IsNumberWord(const std::string &word)
{
    return std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool WordsResemble(const std::vector<std::string> &a, const std::vector<std::string> &b)
{
    const std::vector<std::string> &fewer = a.size() <= b.size() ? a : b, &more = a.size() <= b.size() ? b : a;
    // This also refuses a name without words: all_of is true of an empty list.
    if (std::all_of(fewer.begin(), fewer.end(), IsNumberWord))
        return false;
    // The fewer words, in their order, among the more: a name added to, not one whose
    // words were shuffled into another's ("Iron Ocean" is not "Ocean Iron").
    auto next = more.begin();
    for (const std::string &word : fewer) {
        next = std::find(next, more.end(), word);
        if (next == more.end())
            return false;
        // Each word found is used up, so a word that comes twice must be there twice.
        ++next;
    }
    return true;
}

bool NamesResemble(std::string_view a, std::string_view b) { return WordsResemble(WordsOf(a), WordsOf(b)); }
