#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvin {

// Code page 932 conversion for the edges of the program (display, clipboard,
// input method, file names). The document itself is never converted.
class Cp932Codec {
public:
    // Shown for bytes that have no Unicode form in code page 932.
    static constexpr char16_t kUndecodable = u'\uFFFD';
    // "〓": stands in for a character that has no Shift-JIS form.
    static constexpr std::string_view kGetaMark = "\x81\xAC";

    // Unicode character of one Shift-JIS character (1 or 2 bytes), by table lookup.
    static char16_t decodeChar(std::string_view character);
    // Decodes bytes character by character; line-end bytes pass through unchanged.
    static std::u16string decode(std::string_view bytes);

    struct Encoded {
        std::string bytes;
        std::size_t unmappable = 0; // characters replaced because they have no Shift-JIS form
    };
    // Encodes UTF-16 text; every character without a Shift-JIS form becomes `replacement`.
    static Encoded encode(std::u16string_view text, std::string_view replacement = kGetaMark);

    // Encodes UTF-8 text. Bytes that are not well-formed UTF-8 count as characters
    // without a Shift-JIS form, one for each such byte.
    static std::string fromUtf8(std::string_view utf8, std::size_t* unmappable = nullptr);
    static std::string toUtf8(std::string_view bytes);
};

} // namespace sorvin
