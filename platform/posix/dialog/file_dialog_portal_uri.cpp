/*
 * Checks and cuts off the scheme and authority, then copies the rest byte by byte, decoding
 * escapes into a local string that reaches the caller only on success.
 */
#include "platform/posix/dialog/file_dialog_portal_uri.h"

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

bool DecodeFileUri(std::string_view uri, std::string &path)
{
    constexpr std::string_view scheme = "file://";
    if (uri.substr(0, scheme.size()) != scheme) {
        return false;
    }
    uri.remove_prefix(scheme.size());
    const auto pathStart = uri.find('/');
    if (pathStart == std::string_view::npos) {
        return false;
    }
    const std::string_view authority = uri.substr(0, pathStart);
    if (!authority.empty() && authority != "localhost") {
        return false;
    }
    uri.remove_prefix(pathStart);

    std::string decoded;
    decoded.reserve(uri.size());
    for (size_t i = 0; i < uri.size(); ++i) {
        const char c = uri[i];
        if (c == '?' || c == '#') {
            return false;
        }
        if (c != '%') {
            decoded += c;
            continue;
        }
        // Both digits must lie inside the view: in "/%4", i + 2 is 3, the size, so high is -1 and
        // low is not read.
        const int high = i + 2 < uri.size() ? HexDigit(uri[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(uri[i + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0)) {
            return false;
        }
        // "%2F" gives 2 * 16 + 15 = 47, a slash; the loop's own ++i then passes the third
        // character.
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    path = std::move(decoded);
    return true;
}
