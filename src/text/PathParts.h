#pragma once

#include <string>
#include <string_view>

// Splitting of file paths into folder, file name and extension.
namespace sorvin::path {

enum class Style {
    // The file system's bytes, whatever their encoding (UTF-8 as a rule):
    // separated at "/" bytes only, the extension after the last "." byte.
    Posix,
    // Shift-JIS text (the ANSI code page) with the separators "\", "/" and the
    // drive colon. The second byte of a double-byte character may have the value
    // of "\" or "." and is never taken for one.
    Windows
};

#ifdef _WIN32
inline constexpr Style kNative = Style::Windows;
#else
inline constexpr Style kNative = Style::Posix;
#endif

// The same splitting for paths as the window system gives them (UTF-16), where
// every code unit stands for itself.
std::u16string_view folderPart(std::u16string_view path, Style style = kNative);
std::u16string_view fileName(std::u16string_view path, Style style = kNative);
std::u16string_view extension(std::u16string_view path, Style style = kNative);

// Folder part including its trailing separator; empty when there is no separator.
std::string_view folderPart(std::string_view path, Style style = kNative);
// File name without folder.
std::string_view fileName(std::string_view path, Style style = kNative);
// Extension from the last "." of the file name, the "." included; empty when none.
std::string_view extension(std::string_view path, Style style = kNative);
// The path with its extension replaced by `newExtension` (or appended when it has none).
std::string changeExtension(std::string_view path, std::string_view newExtension,
                            Style style = kNative);

} // namespace sorvin::path
