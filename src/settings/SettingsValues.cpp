/*
 * Converts settings texts to and from integers and colours using the platform's number syntax.
 * parseInt32 does the decimal and "$" hexadecimal parsing that parseIntegerSetting and parseColor
 * build on, and hexDigit serves it as well as the byte-stream reader. Colours are looked up by
 * name first in both directions, and only then handled as numbers. ConversionError carries the
 * rejected bytes together with a UTF-8 message made through Cp932Codec.
 */
#include "SettingsValues.h"
#include "text/ShiftJis.h"

#include "text/Cp932Codec.h"

#include <array>
#include <cstdio>
#include <utility>

namespace sorvin::settings {
namespace {

struct NamedColor {
    std::string_view name;
    Color value;
};

// This is the flag bit of a system colour; the colour's index is added to it.
constexpr std::uint32_t kSystemColor = 0x80000000;

// The system colours must stay in Windows' index order: their value is the index.
constexpr std::array<NamedColor, 42> kNamedColors{{
    {"clBlack", 0x00000000},
    {"clMaroon", 0x00000080},
    {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},
    {"clNavy", 0x00800000},
    {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},
    {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},
    {"clLime", 0x0000FF00},
    {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},
    {"clFuchsia", 0x00FF00FF},
    {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF},
    {"clNone", 0x1FFFFFFF},
    {"clScrollBar", kSystemColor + 0},
    {"clBackground", kSystemColor + 1},
    {"clActiveCaption", kSystemColor + 2},
    {"clInactiveCaption", kSystemColor + 3},
    {"clMenu", kSystemColor + 4},
    {"clWindow", kSystemColor + 5},
    {"clWindowFrame", kSystemColor + 6},
    {"clMenuText", kSystemColor + 7},
    {"clWindowText", kSystemColor + 8},
    {"clCaptionText", kSystemColor + 9},
    {"clActiveBorder", kSystemColor + 10},
    {"clInactiveBorder", kSystemColor + 11},
    {"clAppWorkSpace", kSystemColor + 12},
    {"clHighlight", kSystemColor + 13},
    {"clHighlightText", kSystemColor + 14},
    {"clBtnFace", kSystemColor + 15},
    {"clBtnShadow", kSystemColor + 16},
    {"clGrayText", kSystemColor + 17},
    {"clBtnText", kSystemColor + 18},
    {"clInactiveCaptionText", kSystemColor + 19},
    {"clBtnHighlight", kSystemColor + 20},
    {"cl3DDkShadow", kSystemColor + 21},
    {"cl3DLight", kSystemColor + 22},
    {"clInfoText", kSystemColor + 23},
    {"clInfoBk", kSystemColor + 24},
}};

} // namespace

// Other characters, including signs and blanks, give -1; callers rely on that to reject text or to
// substitute 0.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

namespace {

// Built by appending: `"'" + std::string&&` inserts at the front, where GCC 12
// at -O2 and above reports a false -Wrestrict (its bug 105329).
std::string conversionMessage(std::string_view value) {
    // The value is converted from Shift-JIS so that the message is all UTF-8; bytes with no
    // Unicode form appear as U+FFFD.
    std::string message = "'";
    message += Cp932Codec::toUtf8(value);
    message += "' は整数ではありません";
    return message;
}

} // namespace

// The base class is built before m_value, so `value` is still whole when the message is made from
// it, and only then moved.
ConversionError::ConversionError(std::string value)
    : std::runtime_error(conversionMessage(value)), m_value(std::move(value)) {}

// Only spaces are skipped, not tabs. Nothing after the digits is allowed, so "12 " and "1,000"
// give nullopt.
std::optional<std::int32_t> parseInt32(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // An empty text, one of blanks only or one of a sign only gives nullopt.
    if (i >= text.size())
        return std::nullopt;

    if (text[i] == '$') {
        ++i;
        if (i >= text.size())
            return std::nullopt;
        std::uint64_t value = 0;
        for (; i < text.size(); ++i) {
            const int d = hexDigit(text[i]);
            if (d < 0)
                return std::nullopt;
            value = value * 16 + static_cast<std::uint64_t>(d);
            // The check after each digit keeps the value within 32 bits: "$100000000" is rejected
            // at its ninth digit, while leading zeros never grow the value.
            if (value > 0xFFFFFFFFu)
                return std::nullopt;
        }
        // The hex text is read as 32 raw bits: "$FFFFFFFF" gives -1, "-$1" gives 0xFFFFFFFF, which
        // is -1, and "-$80000000" gives INT32_MIN.
        auto bits = static_cast<std::uint32_t>(value);
        if (negative)
            bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }

    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        // The limit is 2147483648 rather than INT32_MAX, so that "-2147483648" can still be read.
        if (value > 0x80000000u)
            return std::nullopt;
    }
    // The negation is done in unsigned arithmetic to avoid signed overflow: 2147483648 becomes
    // 0x80000000, which is INT32_MIN. "-0" gives 0.
    if (negative)
        return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(value));
    if (value > 0x7FFFFFFFu)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> parseIntegerSetting(std::string_view text) {
    // "0x1F" becomes "$1F", which is 31. "0x" alone falls through and fails on the "x". Because
    // the prefix must be at index 0, " 0x1F" and "-0x1F" are not taken as hexadecimal and fail in
    // parseInt32.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::string hex = "$";
        hex.append(text.substr(2));
        return parseInt32(hex);
    }
    return parseInt32(text);
}

std::string integerToString(std::int32_t value) {
    return std::to_string(value);
}

// This is a linear search over the table, comparing names with ASCII case folding, so "CLGRAY"
// matches "clGray".
std::optional<Color> colorFromName(std::string_view name) {
    for (const NamedColor& c : kNamedColors) {
        if (sjis::equalsNoCase(c.name, name))
            return c.value;
    }
    return std::nullopt;
}

// The first table entry with an equal value wins.
std::optional<std::string_view> colorName(Color value) {
    for (const NamedColor& c : kNamedColors) {
        if (c.value == value)
            return c.name;
    }
    return std::nullopt;
}

// The name is tried first; the empty text matches no name and no number, so it throws.
Color parseColor(std::string_view text) {
    if (const auto named = colorFromName(text))
        return *named;
    if (const auto number = parseInt32(text))
        return static_cast<Color>(*number);
    throw ConversionError(std::string(text));
}

std::string colorToString(Color value) {
    if (const auto name = colorName(value))
        return std::string(*name);
    char buffer[16];
    // 0x00123456 gives "$00123456"; the "$", eight digits and the terminator fit in the 16 bytes.
    std::snprintf(buffer, sizeof buffer, "$%08X", static_cast<unsigned>(value));
    return buffer;
}

} // namespace sorvin::settings
