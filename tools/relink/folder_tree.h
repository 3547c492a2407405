// What a run found of the folders above the entries' folders, kept a component at a time:
// a path of a thousand folders costs a thousand short keys, not a thousand copies of
// ever longer leading parts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

    std::unordered_map<std::string, Folder> m_byParentAndName; // the parent's number, then the name
    std::unordered_map<size_t, Folder> m_tops;
    std::vector<State> m_states;
};
