/*
 * Checks the text conversions of settings values: integers, colors, the ON/OFF switch and font
 * styles. parseIntegerSetting takes decimal, "$" hex and "0x" hex within 32 bits, with hex
 * wrapping into negative values, while parseInt32 and color parsing reject "0x". Colors are read
 * from a name in any case or from a number. They are written back as the name when the value has
 * one, else as "$" plus eight upper-case hex digits. A bad color throws ConversionError, which
 * carries the text.
 */
#include "settings/SettingsValues.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace sorvin::settings {
namespace {

struct IntegerCase {
    const char* text;
    std::optional<std::int32_t> expected;
};

class IntegerSettingTest : public ::testing::TestWithParam<IntegerCase> {};

// Streaming the text into the failure message names the failing case in the output.
TEST_P(IntegerSettingTest, readsWhatThePlatformConversionAccepts) {
    EXPECT_EQ(parseIntegerSetting(GetParam().text), GetParam().expected) << GetParam().text;
}

// Hex text wraps into the signed range, so "$FFFFFFFF" gives -1 and "$80000000" gives INT32_MIN.
// "$100000000" needs a ninth significant digit and fails, while "$0000000010" shows that leading
// zeros do not count toward that limit. A leading space is accepted and a trailing one is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerSettingTest,
    ::testing::Values(IntegerCase{"80", 80}, IntegerCase{"-5", -5}, IntegerCase{"+7", 7},
                      IntegerCase{"0", 0}, IntegerCase{"007", 7}, IntegerCase{"$10", 16},
                      IntegerCase{"$ff", 255}, IntegerCase{"-$10", -16}, IntegerCase{"0x10", 16},
                      IntegerCase{"0X1f", 31}, IntegerCase{" 42", 42},
                      IntegerCase{"2147483647", 2147483647}, IntegerCase{"-2147483648", INT32_MIN},
                      IntegerCase{"$FFFFFFFF", -1}, IntegerCase{"$80000000", INT32_MIN},
                      IntegerCase{"$0000000010", 16}, IntegerCase{"2147483648", std::nullopt},
                      IntegerCase{"-2147483649", std::nullopt},
                      IntegerCase{"$100000000", std::nullopt}, IntegerCase{"", std::nullopt},
                      IntegerCase{"abc", std::nullopt}, IntegerCase{"12a", std::nullopt},
                      IntegerCase{"42 ", std::nullopt}, IntegerCase{"1.5", std::nullopt},
                      IntegerCase{"$", std::nullopt}, IntegerCase{"-", std::nullopt},
                      IntegerCase{"0x", std::nullopt}, IntegerCase{"0x-1", std::nullopt},
                      IntegerCase{"$G", std::nullopt}, IntegerCase{"\x82\x4F", std::nullopt}));

TEST(IntegerSettingTest, onlyIntegerSettingsTakeTheCPrefix) {
    // "0x10" fails in parseInt32 yet gives 16 through integerOr, which falls back to its default
    // only when the text does not convert, as with "abc" and "".
    EXPECT_EQ(parseInt32("0x10"), std::nullopt);
    EXPECT_EQ(integerOr("0x10", 1), 16);
    EXPECT_EQ(integerOr("abc", 1), 1);
    EXPECT_EQ(integerOr("", 12), 12);
    EXPECT_EQ(integerToString(-123), "-123");
}

struct NamedColorCase {
    const char* name;
    Color value;
};

// The names and values as the settings file knows them.
const NamedColorCase kNamedColors[] = {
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
    {"clScrollBar", 0x80000000},
    {"clBackground", 0x80000001},
    {"clActiveCaption", 0x80000002},
    {"clInactiveCaption", 0x80000003},
    {"clMenu", 0x80000004},
    {"clWindow", 0x80000005},
    {"clWindowFrame", 0x80000006},
    {"clMenuText", 0x80000007},
    {"clWindowText", 0x80000008},
    {"clCaptionText", 0x80000009},
    {"clActiveBorder", 0x8000000A},
    {"clInactiveBorder", 0x8000000B},
    {"clAppWorkSpace", 0x8000000C},
    {"clHighlight", 0x8000000D},
    {"clHighlightText", 0x8000000E},
    {"clBtnFace", 0x8000000F},
    {"clBtnShadow", 0x80000010},
    {"clGrayText", 0x80000011},
    {"clBtnText", 0x80000012},
    {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014},
    {"cl3DDkShadow", 0x80000015},
    {"cl3DLight", 0x80000016},
    {"clInfoText", 0x80000017},
    {"clInfoBk", 0x80000018},
};

class NamedColorTest : public ::testing::TestWithParam<NamedColorCase> {};

TEST_P(NamedColorTest, readsTheNameInAnyCaseAndWritesItBack) {
    const NamedColorCase& c = GetParam();
    // Lower- and upper-case copies of each name show that names are matched without regard to
    // case.
    std::string lower = c.name;
    std::string upper = c.name;
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(parseColor(c.name), c.value);
    EXPECT_EQ(parseColor(lower), c.value);
    EXPECT_EQ(parseColor(upper), c.value);
    EXPECT_EQ(colorToString(c.value), c.name);
    // The value passes through its signed decimal form, so clScrollBar 0x80000000 becomes
    // "-2147483648". That text must parse back to the same bits and so to the same name.
    EXPECT_EQ(colorToString(parseColor(std::to_string(static_cast<std::int32_t>(c.value)))),
              c.name);
}

INSTANTIATE_TEST_SUITE_P(AllNames, NamedColorTest, ::testing::ValuesIn(kNamedColors),
                         [](const ::testing::TestParamInfo<NamedColorCase>& info) {
                             return std::string(info.param.name);
                         });

// Distinct values leave colorToString only one name to choose for each value.
TEST(ColorTest, everyNamedValueIsDistinctSoTheNameIsUnambiguous) {
    std::set<Color> values;
    for (const NamedColorCase& c : kNamedColors)
        values.insert(c.value);
    EXPECT_EQ(values.size(), std::size(kNamedColors));
    // 0x80000019 lies one past clInfoBk, the last named system color, and has no name; a name
    // missing from the table, like "clDefault", has no value.
    EXPECT_EQ(colorName(0x80000019), std::nullopt);
    EXPECT_EQ(colorFromName("clDefault"), std::nullopt);
}

struct ColorTextCase {
    const char* text;
    Color value;
    const char* written;
};

class ColorTextTest : public ::testing::TestWithParam<ColorTextCase> {};

TEST_P(ColorTextTest, readsNumbersAndWritesUnnamedValuesAsEightHexDigits) {
    EXPECT_EQ(parseColor(GetParam().text), GetParam().value) << GetParam().text;
    EXPECT_EQ(colorToString(GetParam().value), GetParam().written);
}

// "+255" and "8421504" equal named values and so are written as clRed and clGray rather than as
// hex. Negative numbers wrap to the unsigned value, so "-1" becomes $FFFFFFFF.
INSTANTIATE_TEST_SUITE_P(Cases, ColorTextTest,
                         ::testing::Values(ColorTextCase{"12615680", 0x00C08000, "$00C08000"},
                                           ColorTextCase{"$00c08000", 0x00C08000, "$00C08000"},
                                           ColorTextCase{"$4000", 0x00004000, "$00004000"},
                                           ColorTextCase{"$00E1FFFF", 0x00E1FFFF, "$00E1FFFF"},
                                           ColorTextCase{"$abcdef", 0x00ABCDEF, "$00ABCDEF"},
                                           ColorTextCase{"-1", 0xFFFFFFFF, "$FFFFFFFF"},
                                           ColorTextCase{"-$2", 0xFFFFFFFE, "$FFFFFFFE"},
                                           ColorTextCase{"+255", 0x000000FF, "clRed"},
                                           ColorTextCase{"$80000019", 0x80000019, "$80000019"},
                                           ColorTextCase{"8421504", 0x00808080, "clGray"}));

class BadColorTest : public ::testing::TestWithParam<const char*> {};

// The message quotes the text and states that it is not an integer, while value() returns the text
// unchanged.
TEST_P(BadColorTest, failsWithTheConversionMessage) {
    const std::string text = GetParam();
    try {
        parseColor(text);
        FAIL() << "'" << text << "' should not convert";
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()), "'" + text + "' は整数ではありません");
        EXPECT_EQ(e.value(), text);
    }
}

// "0x10" fails for a color even though integer settings accept it. "4294967296" is beyond 32 bits,
// and "clGrey" and "cl Gray" are not names in the table.
INSTANTIATE_TEST_SUITE_P(Cases, BadColorTest,
                         ::testing::Values("", "red", "clGrey", "0x10", "$", "12 34", "4294967296",
                                           "cl Gray"));

// The value is converted from Shift JIS to UTF-8 only inside the message, while value() keeps the
// original bytes.
TEST(ColorTest, theMessageShowsAShiftJisValueInUtf8) {
    try {
        parseColor("\x90\xD4"); // 赤
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'赤' は整数ではありません");
        EXPECT_EQ(e.value(), "\x90\xD4");
    }
}

// Only the exact upper-case text turns the switch on; lower or mixed case, a trailing space and
// other true-looking words all read as off.
TEST(SwitchTest, onlyUpperCaseOnIsOn) {
    EXPECT_TRUE(parseSwitch("ON"));
    for (const char* text : {"on", "On", "oN", "OFF", "", "ON ", "1", "TRUE"})
        EXPECT_FALSE(parseSwitch(text)) << text;
    EXPECT_EQ(switchToString(true), "ON");
    EXPECT_EQ(switchToString(false), "OFF");
}

// Only the low eight bits are kept: 0x103 gives 3, and -1, with every bit set, gives 0xFF.
TEST(FontStyleTest, keepsTheLowEightBits) {
    EXPECT_EQ(fontStyleFromInteger(kFontBold | kFontStrikeOut), 9);
    EXPECT_EQ(fontStyleFromInteger(0x103), 3);
    EXPECT_EQ(fontStyleFromInteger(-1), 0xFF);
    EXPECT_EQ(fontStyleToString(kFontItalic | kFontUnderline), "6");
}

} // namespace
} // namespace sorvin::settings
