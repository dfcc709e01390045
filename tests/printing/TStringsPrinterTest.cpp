/*
 * Tests TStringsPrinter's design values and its serialisation in the class library's binary
 * component stream. A stream starts with a TPF0 signature and the class and component names as
 * length-prefixed strings. Properties follow as name, value-type tag and data, and two zero bytes
 * close the property list and the child list. toStream writes every property in a fixed order.
 * readStream accepts other orders, other value forms and unknown properties; on malformed input it
 * throws ComponentStreamError and keeps the values read before the fault. The helpers build stream
 * pieces by hand so the tests can compare bytes.
 */
#include "printing/TStringsPrinter.h"
#include "printing/ComponentStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace sorvin::printing {
namespace {

using namespace std::string_literals;

// One length byte followed by the bytes; the cast truncates lengths over 255, so only short names
// are passed.
std::string shortString(std::string_view s) {
    return std::string(1, static_cast<char>(s.size())) + std::string(s);
}

// A property as the class library lays it out: name, type tag, data.
std::string property(std::string_view name, ValueType type, const std::string& data = {}) {
    return shortString(name) + static_cast<char>(type) + data;
}

// The header every stream starts with. Tests use substr(4) to swap the signature or reuse the
// names.
const std::string kHead = "TPF0"s + shortString("TStringsPrinter") + shortString("StringsPrinter1");

// Moves every property off its design value, using values that need each encoding: a 300-byte
// footer beyond the short-string limit, integers needing 2 or 4 bytes, a negative line number, and
// a font with several style bits.
TStringsPrinter everyPropertyChanged() {
    TStringsPrinter p;
    p.ColumnCount = 3;
    p.ColumnSpace = 7;
    p.FileName = "C:\\mail\\\x95\x5C.txt"; // a trail byte 0x5C
    p.FirstLineNumber = -40000;
    p.FirstPageNumber = 300;
    p.Font = {0, 0x00123456, 70000, "IPAGothic", settings::kFontBold | settings::kFontStrikeOut};
    p.Footer = std::string(300, 'f'); // beyond a short string
    p.FooterAlign = THeaderAlign::haRight;
    p.Header = "\x83\x79\x81\x5B\x83\x57 %p"; // "ページ %p"
    p.HeaderAlign = THeaderAlign::haCenter;
    p.LastLine = 1000000;
    p.LastPage = 12;
    p.LineNumber = true;
    p.LineRangeOption = TRangeOption::roRange;
    p.MarginBottom = 11;
    p.MarginLeft = 12;
    p.MarginLine = 2;
    p.MarginRight = 13;
    p.MarginTop = 14;
    p.PageOption = TPageOption::poEven;
    p.RangeOption = TRangeOption::roRange;
    p.StartLine = 5;
    p.StartPage = 2;
    p.WordBreak = false;
    return p;
}

// The design values, which the stream test below expects to read back exactly from the design
// stream.
TEST(TStringsPrinterTest, designValues) {
    const TStringsPrinter p;
    EXPECT_EQ(p.ColumnCount, 1);
    EXPECT_EQ(p.ColumnSpace, 4);
    EXPECT_EQ(p.MarginLeft + p.MarginRight + p.MarginTop + p.MarginBottom + p.MarginLine, 0);
    EXPECT_EQ(p.StartPage, 1);
    EXPECT_EQ(p.LastPage, 999999);
    EXPECT_EQ(p.StartLine, 1);
    EXPECT_EQ(p.LastLine, 0);
    EXPECT_TRUE(p.WordBreak);
    EXPECT_FALSE(p.LineNumber);
    EXPECT_EQ(p.Font.Height, -12);
    EXPECT_EQ(p.Font.Charset, SHIFTJIS_CHARSET);
    EXPECT_EQ(p.Font.Color, settings::kClWindowText);
    EXPECT_EQ(p.Font.Name, "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E");
    EXPECT_EQ(p.HeaderAlign, THeaderAlign::haNone);
    EXPECT_EQ(p.PageOption, TPageOption::poBoth);
    EXPECT_TRUE(p.FileName.empty());
}

// Every property is written even at its design value. LastPage 999999 is 0x000F423F and needs four
// little-endian bytes, while Font.Height −12 fits one byte as 0xF4. Reading into a component with
// ColumnCount 2 must restore 1, since the stream states it explicitly.
TEST(TStringsPrinterTest, theDesignStreamInTheLibrarysLayout) {
    const std::string s = TStringsPrinter().toStream();
    ASSERT_EQ(s.substr(0, kHead.size()), kHead);
    EXPECT_EQ(s.substr(s.size() - 2), "\0\0"s);
    // Every property is written, integers in their smallest form, enumerations
    // and named colours as identifiers, the style as an empty set.
    const std::vector<std::string> expected{
        property("ColumnCount", ValueType::vaInt8, "\x01"),
        property("FileName", ValueType::vaString, "\x00"s),
        property("Font.Charset", ValueType::vaIdent, shortString("SHIFTJIS_CHARSET")),
        property("Font.Color", ValueType::vaIdent, shortString("clWindowText")),
        property("Font.Height", ValueType::vaInt8, "\xF4"),
        property("Font.Style", ValueType::vaSet, "\x00"s),
        property("HeaderAlign", ValueType::vaIdent, shortString("haNone")),
        property("LastPage", ValueType::vaInt32, "\x3F\x42\x0F\x00"s),
        property("LineNumber", ValueType::vaFalse),
        property("PageOption", ValueType::vaIdent, shortString("poBoth")),
        property("RangeOption", ValueType::vaIdent, shortString("roWhole")),
        property("WordBreak", ValueType::vaTrue),
    };
    for (const std::string& p : expected)
        EXPECT_NE(s.find(p), std::string::npos) << p.substr(1);
    // The fixed order: ColumnCount first, WordBreak last.
    EXPECT_EQ(s.find(expected.front()), kHead.size());
    // WordBreak's data must end just before the two closing zero bytes.
    EXPECT_EQ(s.find(expected.back()) + expected.back().size(), s.size() - 2);

    TStringsPrinter read;
    read.ColumnCount = 2;
    read.readStream(s);
    EXPECT_EQ(read, TStringsPrinter());
}

TEST(TStringsPrinterTest, everyPropertyRoundTrips) {
    const TStringsPrinter p = everyPropertyChanged();
    TStringsPrinter read;
    read.readStream(p.toStream());
    EXPECT_EQ(read, p);
}

// Each value takes the smallest signed little-endian form, with tag bytes 2, 3 and 4 for one, two
// and four bytes. So 127 fits in one byte, 128 needs 80 00, and −129 is 7F FF. INT32_MIN is
// written as −2147483647 − 1 because the literal 2147483648 does not fit an int.
TEST(TStringsPrinterTest, integersTakeTheirSmallestForm) {
    struct Case {
        std::int32_t value;
        std::string encoded;
    };
    const Case cases[] = {
        {0, "\x02\x00"s},
        {127, "\x02\x7F"},
        {-128, "\x02\x80"},
        {128, "\x03\x80\x00"s},
        {-129, "\x03\x7F\xFF"},
        {32767, "\x03\xFF\x7F"},
        {-32768, "\x03\x00\x80"s},
        {32768, "\x04\x00\x80\x00\x00"s},
        {-2147483647 - 1, "\x04\x00\x00\x00\x80"s},
    };
    for (const Case& c : cases) {
        TStringsPrinter p;
        p.MarginTop = c.value;
        const std::string s = p.toStream();
        EXPECT_NE(s.find(shortString("MarginTop") + c.encoded), std::string::npos) << c.value;
        TStringsPrinter read;
        read.readStream(s);
        EXPECT_EQ(read.MarginTop, c.value);
    }
}

// A stream as the original program writes it, assembled by hand: a subset of
// the properties in another order, the other string and integer forms, and
// properties this component does not know.
TEST(TStringsPrinterTest, readsAHandAssembledStream) {
    // The reader must match property names and identifiers regardless of case (headeralign,
    // HACENTER), and skip the unknown Tag and Strings properties, including Strings' nested list.
    // It must read a four-byte-length string, a style set ended by an empty name, a colour
    // identifier, an integer charset and True as an identifier. A UTF-16 wide string is converted
    // to the component's double-byte text.
    const std::string stream =
        kHead + property("WordBreak", ValueType::vaFalse) +
        property("Tag", ValueType::vaInt16, "\x39\x30") +
        property("Header", ValueType::vaString, shortString("\x88\xF3\x8D\xFC %F")) +
        property("headeralign", ValueType::vaIdent, shortString("HACENTER")) +
        property("Font.Name", ValueType::vaLString, "\x04\x00\x00\x00Mono"s) +
        property("Font.Style", ValueType::vaSet,
                 shortString("fsItalic") + shortString("fsBold") + '\0') +
        property("Font.Color", ValueType::vaIdent, shortString("clRed")) +
        property("Font.Charset", ValueType::vaInt8, "\x00"s) +
        property("Strings", ValueType::vaList, "\x06\x01x\x02\x05\x00"s) +
        property("Footer", ValueType::vaWString, "\x02\x00\x00\x00\x42\x30\x44\x30"s) +
        property("LineNumber", ValueType::vaIdent, shortString("True")) +
        property("LastPage", ValueType::vaInt32, "\x0A\x00\x00\x00"s) +
        property("ColumnCount", ValueType::vaInt8, "\x02") + '\0' + '\0';
    TStringsPrinter p;
    p.readStream(stream);

    TStringsPrinter expected;
    expected.WordBreak = false;
    expected.Header = "\x88\xF3\x8D\xFC %F"; // "印刷 %F"
    expected.HeaderAlign = THeaderAlign::haCenter;
    expected.Font.Name = "Mono";
    expected.Font.Style = settings::kFontBold | settings::kFontItalic;
    expected.Font.Color = 0x000000FF;
    expected.Font.Charset = 0;
    expected.Footer = "\x82\xA0\x82\xA2"; // "あい" from UTF-16
    expected.LineNumber = true;
    expected.LastPage = 10;
    expected.ColumnCount = 2;
    EXPECT_EQ(p, expected);
}

// Every prefix of a valid stream, from empty to one byte short, must throw. Each property must
// then hold either its design value or the streamed one, never a partial value. The prefix one
// byte short lacks only the end of the child list, so every property has been read.
TEST(TStringsPrinterTest, aTruncatedStreamKeepsWhatWasReadBeforeTheCut) {
    const TStringsPrinter changed = everyPropertyChanged();
    const std::string full = changed.toStream();
    for (std::size_t n = 0; n < full.size(); ++n) {
        TStringsPrinter p;
        EXPECT_THROW(p.readStream(full.substr(0, n)), ComponentStreamError) << n;
        // Each property holds its design value or the one of the stream.
        const TStringsPrinter design;
        EXPECT_TRUE(p.ColumnCount == design.ColumnCount || p.ColumnCount == changed.ColumnCount);
        EXPECT_TRUE(p.Footer == design.Footer || p.Footer == changed.Footer) << n;
        EXPECT_TRUE(p.Font.Name == design.Font.Name || p.Font.Name == changed.Font.Name);
        EXPECT_TRUE(p.WordBreak == design.WordBreak || p.WordBreak == changed.WordBreak);
        if (n == full.size() - 1) { // only the end of the child list is missing
            EXPECT_EQ(p, changed);
        }
    }
}

// ColumnCount shows whether the properties before the fault were kept (3) or not (1), and
// ColumnSpace, which no stream sets, must stay 4. The two string cases declare lengths far beyond
// the bytes present, and 5000 list openings never close. A child component is refused, as is an
// Int64 value outside the property's int range.
TEST(TStringsPrinterTest, malformedStreamsAreRejected) {
    const std::string columns = property("ColumnCount", ValueType::vaInt8, "\x03");
    struct Case {
        const char* what;
        std::string stream;
        bool columnsRead; // ColumnCount comes before the fault
    };
    const Case cases[] = {
        {"empty", "", false},
        {"other signature", "TPF1" + kHead.substr(4) + columns + "\0\0"s, false},
        {"string for an integer",
         kHead + columns + property("ColumnSpace", ValueType::vaString, shortString("4")) + "\0\0"s,
         true},
        {"unknown enumeration value",
         kHead + columns + property("PageOption", ValueType::vaIdent, shortString("poAll")) +
             "\0\0"s,
         true},
        {"unknown colour name",
         kHead + columns + property("Font.Color", ValueType::vaIdent, shortString("clPink")) +
             "\0\0"s,
         true},
        {"unknown style",
         kHead + columns +
             property("Font.Style", ValueType::vaSet, shortString("fsShadow") + '\0') + "\0\0"s,
         true},
        {"unknown value tag", kHead + columns + shortString("Tag") + "\x30\x00\x00"s, true},
        {"long string past the end",
         kHead + columns +
             property("Header", ValueType::vaLString,
                      "\xFF\xFF\xFF\x7F"
                      "abc"),
         true},
        {"wide string past the end",
         kHead + columns +
             property("Header", ValueType::vaWString,
                      "\xFF\xFF\xFF\xFF"
                      "ab"),
         true},
        {"nested lists without end",
         kHead + columns + shortString("Items") + std::string(5000, '\x01'), true},
        {"child component", kHead + columns + "\0"s + kHead.substr(4) + "\0\0\0"s, true},
        {"integer too big for a property",
         kHead + columns +
             property("StartPage", ValueType::vaInt64, "\x00\x00\x00\x00\x01\x00\x00\x00"s) +
             "\0\0"s,
         true},
    };
    for (const Case& c : cases) {
        TStringsPrinter p;
        EXPECT_THROW(p.readStream(c.stream), ComponentStreamError) << c.what;
        EXPECT_EQ(p.ColumnCount, c.columnsRead ? 3 : 1) << c.what;
        EXPECT_EQ(p.ColumnSpace, 4) << c.what;
    }
}

TEST(TStringsPrinterTest, randomBytesNeverBreakTheReader) {
    // The fixed seed makes all 20000 cases repeatable.
    std::mt19937 random(13);
    const std::string valid = everyPropertyChanged().toStream();
    for (int i = 0; i < 20000; ++i) {
        std::string s = valid;
        // Flip a few bytes of a valid stream, or append noise to its head.
        if (i % 2 == 0) {
            // Even rounds overwrite 3 random bytes of a valid stream; odd rounds append up to 63
            // bytes, each below 24, to the header.
            for (int k = 0; k < 3; ++k)
                s[random() % s.size()] = static_cast<char>(random());
        } else {
            s = kHead;
            for (std::size_t k = random() % 64; k > 0; --k)
                s += static_cast<char>(random() % 24);
        }
        TStringsPrinter p;
        try {
            p.readStream(s);
        } catch (const ComponentStreamError&) {
        }
        // Whatever was taken in is a state the component can store and read back.
        TStringsPrinter again;
        // Whatever state the read left must write out and read back equal.
        again.readStream(p.toStream());
        ASSERT_EQ(again, p) << i;
    }
}

// Found by fuzzing: a stream whose font name reads as empty once went through the
// codec's scratch wipe with a null pointer (caught by the sanitizer build).
TEST(TStringsPrinterTest, anEmptyNameFromAFuzzedStreamStoresAndReadsBack) {
    // Reading these fixed bytes may throw. What matters is that the state it leaves, including the
    // empty font name, stores and reads back equal.
    const std::string stream = std::string("TPF0\0\0\x0a\xbd" "0\x02\0\0\0\0\0\0\0\x12", 18) +
                               std::string(23, '\0') + std::string("(\0", 2);
    TStringsPrinter p;
    try {
        p.readStream(stream);
    } catch (const ComponentStreamError&) {
    }
    TStringsPrinter again;
    again.readStream(p.toStream());
    EXPECT_EQ(again, p);
}

} // namespace
} // namespace sorvin::printing
