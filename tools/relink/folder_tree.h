// What a run found of the folders above the entries' folders, kept a component at a time:
// a path of a thousand folders costs a thousand short keys, not a thousand copies of
// ever longer leading parts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/relink/kept_texts.h"

class FolderTree {
public:
    using Folder = std::uint32_t;
    enum class State : std::uint8_t { Unknown, Exists, Gone };

    // The tops of paths that start with `leadingSeparators` separators: the root, a
    // network path's beginning, or (none) the working directory.
    Folder Top(size_t leadingSeparators);
    // The folder `name` inside `parent`, known from now on.
    Folder Inside(Folder parent, std::string_view name);

    State StateOf(Folder folder) const { return m_states[folder]; }
    void SetState(Folder folder, State state) { m_states[folder] = state; }

private:
    Folder Add();

    // By the parent's number, then the name; the keys kept in m_keys.
    std::unordered_map<std::string_view, Folder> m_byParentAndName;
    KeptTexts m_keys;
    std::string m_key; // the key looked up, made here
    std::unordered_map<size_t, Folder> m_tops;
    std::vector<State> m_states;
};
