#include "path_resolver.h"

#include <vector>

#include "command_line.h"
#include "host_system.h"

namespace {

WideString Wide(const std::string &text)
{
    WideString wide;
    ConvertNarrowToWide(text, wide);
    return wide;
}

} // namespace

PathResolver::PathResolver(ILocateMedia &locator, const ToolRequest &request)
    : m_locator(locator),
      m_description(Wide(request.description.value_or(""))),
      m_filter(Wide(request.filter.value_or(""))),
      m_bFollowMoves(request.followMoves),
      m_movedRoots(kFileNaming)
{
    // Without --category the component searches the default category alone.
    if (request.category)
        m_category = Wide(*request.category);
}

ResolvedPath PathResolver::Resolve(const std::string &path, std::string &problem)
{
    WideString widePath;
    if (!ConvertNarrowToWide(path, widePath)) {
        // Its wide form would name another file.
        problem = "korvane locate: not a path in the system's text encoding: " + path;
        return {path, Resolution::Missing};
    }

    // A path that still leads somewhere is left as it is, whatever moved around it.
    if (m_bFollowMoves && !PathExists(path))
        for (const std::string &candidate : m_movedRoots.Candidates(path))
            if (PathExists(candidate))
                return {candidate, Resolution::Moved};

    std::vector<WCHAR> result(KORVANE_RESULT_CAPACITY, 0);
    const HRESULT answer = m_locator.Locate(widePath.c_str(), 0, m_category ? m_category->c_str() : nullptr,
                                            m_description.c_str(), m_filter.c_str(), result.data());
    const Resolution resolution = ResolutionOfLocateResult(answer);
    if (resolution == Resolution::Missing)
        return {path, resolution};
    std::string resolved;
    ConvertWideToNarrow(WideView(result.data()), resolved);
    // A file found under a remembered directory shows where its tree went as well as a
    // pick does.
    if ((resolution == Resolution::Picked || resolution == Resolution::Found) && m_bFollowMoves)
        m_movedRoots.Learn(path, resolved);
    return {resolved, resolution};
}
