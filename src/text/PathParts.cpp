/*
 * Splits a path into folder, file name and extension from one forward scan that records where the
 * name starts and where its last dot lies. Every public function, for byte and UTF-16 paths alike,
 * cuts the path at those two marks. In Windows style the byte scan steps over whole Shift-JIS
 * characters, so a second byte is never taken for a separator or a dot.
 */
#include "PathParts.h"

#include "ShiftJis.h"

namespace sorvin::path {
namespace {

// Windows style counts the drive colon too, so "C:a.txt" has the folder "C:" and the name "a.txt".
template <typename Char> bool isSeparator(Char c, Style style) {
    if (style == Style::Posix)
        return c == '/';
    return c == '\\' || c == '/' || c == ':';
}

struct Marks {
    std::size_t nameStart = 0; // first unit after the last separator
    std::size_t dot = std::string_view::npos;
};

// Walks the path character by character: in Shift-JIS a second byte is never a
// separator or a "."; in native bytes and in UTF-16 every unit stands for itself
// (no byte of a UTF-8 multibyte character is below 0x80).
template <typename Char> Marks scan(std::basic_string_view<Char> path, Style style) {
    Marks m;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t len = 1;
        if constexpr (sizeof(Char) == 1) {
            if (style == Style::Windows)
                len = sjis::charLength(path, i);
        }
        if (len == 1) {
            // A separator clears the dot, so a dot in a folder name never becomes an extension: in
            // "a.b/c" the name is "c" and the extension is empty. The last dot of the name wins,
            // so "x.tar.gz" gives ".gz".
            if (isSeparator(path[i], style)) {
                m.nameStart = i + 1;
                m.dot = std::string_view::npos;
            } else if (path[i] == '.') {
                m.dot = i;
            }
        }
        i += len;
    }
    return m;
}

template <typename Char>
std::basic_string_view<Char> folderOf(std::basic_string_view<Char> path, Style style) {
    return path.substr(0, scan(path, style).nameStart);
}

template <typename Char>
std::basic_string_view<Char> nameOf(std::basic_string_view<Char> path, Style style) {
    return path.substr(scan(path, style).nameStart);
}

template <typename Char>
std::basic_string_view<Char> extensionOf(std::basic_string_view<Char> path, Style style) {
    const Marks m = scan(path, style);
    return m.dot == std::string_view::npos ? std::basic_string_view<Char>() : path.substr(m.dot);
}

} // namespace

std::string_view folderPart(std::string_view path, Style style) {
    return folderOf(path, style);
}
std::string_view fileName(std::string_view path, Style style) {
    return nameOf(path, style);
}
std::string_view extension(std::string_view path, Style style) {
    return extensionOf(path, style);
}
std::u16string_view folderPart(std::u16string_view path, Style style) {
    return folderOf(path, style);
}
std::u16string_view fileName(std::u16string_view path, Style style) {
    return nameOf(path, style);
}
std::u16string_view extension(std::u16string_view path, Style style) {
    return extensionOf(path, style);
}

std::string changeExtension(std::string_view path, std::string_view newExtension, Style style) {
    const Marks m = scan(path, style);
    // Cuts at the dot when there is one and appends `newExtension` as given, adding no dot of its
    // own: "d/a.txt" with ".bak" and "d/a" with ".bak" both give "d/a.bak".
    std::string result(path.substr(0, m.dot == std::string_view::npos ? path.size() : m.dot));
    result.append(newExtension);
    return result;
}

} // namespace sorvin::path
