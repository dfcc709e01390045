#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Text encodings of the values kept in the settings file. Every text is
// Shift-JIS bytes, as it stands in the file.
namespace sorvin::settings {

// A colour: $00BBGGRR for an RGB colour (low byte red), $80000000 + index for a
// system colour, $1FFFFFFF for clNone. Negative numbers in the file wrap to their
// 32-bit two's complement.
using Color = std::uint32_t;

inline constexpr Color kClBlack = 0x00000000;
inline constexpr Color kClGray = 0x00808080;
inline constexpr Color kClSilver = 0x00C0C0C0;
inline constexpr Color kClYellow = 0x0000FFFF;
inline constexpr Color kClNone = 0x1FFFFFFF;
inline constexpr Color kClWindowText = 0x80000008;

// Raised when a colour value is neither a colour name nor a number. what() is
// "'<value>' は整数ではありません" in UTF-8 (the value converted from Shift-JIS), ready
// for the error box; value() keeps the value's bytes as read.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(std::string value);
    const std::string& value() const { return m_value; }

private:
    std::string m_value;
};

// The number conversion of the platform: optional leading blanks, an optional
// sign, then decimal digits (within the signed 32-bit range) or "$" and up to
// 32 bits of hexadecimal digits (read as two's complement). Nothing may follow.
std::optional<std::int32_t> parseInt32(std::string_view text);

// An integer setting: as parseInt32, and a text of more than two characters that
// begins with "0x" or "0X" is hexadecimal too. std::nullopt means "use the default".
std::optional<std::int32_t> parseIntegerSetting(std::string_view text);
inline std::int32_t integerOr(std::string_view text, std::int32_t defaultValue) {
    return parseIntegerSetting(text).value_or(defaultValue);
}
// Decimal, with a minus sign for negative values.
std::string integerToString(std::int32_t value);

// The value of a hexadecimal digit (either case), or -1.
int hexDigit(char c);

// The value of a colour name ("clGray", any ASCII case), or std::nullopt.
std::optional<Color> colorFromName(std::string_view name);
// The name of a colour value ("clGray"), or std::nullopt when it has none.
std::optional<std::string_view> colorName(Color value);
// A colour name, else a number (decimal or "$" hexadecimal, sign allowed).
// Throws ConversionError for any other text, the empty one included.
Color parseColor(std::string_view text);
// The colour's name when it has one, else "$" and eight upper-case hex digits.
std::string colorToString(Color value);

// Only the exact, upper-case "ON" is on.
inline bool parseSwitch(std::string_view text) {
    return text == "ON";
}
inline std::string_view switchToString(bool on) {
    return on ? "ON" : "OFF";
}

// A font style is a set of bits; in the file it is an integer of which only the
// low 8 bits count.
enum FontStyleBit : std::uint8_t {
    kFontBold = 1,
    kFontItalic = 2,
    kFontUnderline = 4,
    kFontStrikeOut = 8,
};
using FontStyle = std::uint8_t;
inline FontStyle fontStyleFromInteger(std::int32_t value) {
    return static_cast<FontStyle>(static_cast<std::uint32_t>(value) & 0xFFu);
}
inline std::string fontStyleToString(FontStyle style) {
    return integerToString(style);
}

} // namespace sorvin::settings
