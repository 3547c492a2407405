// Resolving one media path after another: first where the run has learned that its
// tree moved, then through the component's Locate, learning from each path that the
// user picks or that the component finds.
#pragma once

#include <optional>
#include <string>

#include <korvane/korvane.h>
#include "moved_roots.h"
#include "resolution.h"
#include "text_conversion.h"

struct ToolRequest;

struct ResolvedPath {
    // The path that opens now; for a missing one, the path as given.
    std::string path;
    Resolution resolution;
};

class PathResolver {
public:
    // Uses `locator` for as long as it lives, with the category, description, filter and
    // moves setting of `request`.
    PathResolver(ILocateMedia &locator, const ToolRequest &request);

    // `problem` is set when the path could not even be asked for.
    ResolvedPath Resolve(const std::string &path, std::string &problem);

private:
    ILocateMedia &m_locator;
    std::optional<WideString> m_category;
    WideString m_description;
    WideString m_filter;
    bool m_bFollowMoves;
    MovedRoots m_movedRoots;
};
