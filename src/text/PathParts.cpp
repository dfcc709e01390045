#include "PathParts.h"

#include "ShiftJis.h"

namespace sorvin::path {
namespace {

bool isSeparator(char c, Style style) {
    if (style == Style::Posix)
        return c == '/';
    return c == '\\' || c == '/' || c == ':';
}

struct Marks {
    std::string_view::size_type nameStart = 0; // first byte after the last separator
    std::string_view::size_type dot = std::string_view::npos;
};

Marks scan(std::string_view path, Style style) {
    Marks m;
    for (std::size_t i = 0; i < path.size(); i += sjis::charLength(path, i)) {
        if (sjis::charLength(path, i) != 1)
            continue;
        if (isSeparator(path[i], style)) {
            m.nameStart = i + 1;
            m.dot = std::string_view::npos;
        } else if (path[i] == '.') {
            m.dot = i;
        }
    }
    return m;
}

} // namespace

std::string_view folderPart(std::string_view path, Style style) {
    return path.substr(0, scan(path, style).nameStart);
}

std::string_view fileName(std::string_view path, Style style) {
    return path.substr(scan(path, style).nameStart);
}

std::string_view extension(std::string_view path, Style style) {
    const Marks m = scan(path, style);
    return m.dot == std::string_view::npos ? std::string_view() : path.substr(m.dot);
}

std::string changeExtension(std::string_view path, std::string_view newExtension, Style style) {
    const Marks m = scan(path, style);
    std::string result(path.substr(0, m.dot == std::string_view::npos ? path.size() : m.dot));
    result.append(newExtension);
    return result;
}

} // namespace sorvin::path
