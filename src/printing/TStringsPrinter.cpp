/*
 * Saves and loads the printer settings as a component stream through one table of published
 * properties. Each entry pairs a stream name with a function that writes the field and one that
 * sets the field from a value read. toStream writes every entry in table order between the
 * writer's header and its end markers. readStream reads the header, reads each property's value,
 * hands it to the entry whose name matches, and finally requires the end of the component. A value
 * of the wrong type or an unknown identifier throws ComponentStreamError.
 */
#include "printing/TStringsPrinter.h"

#include "printing/ComponentStream.h"
#include "text/ShiftJis.h"

#include <array>
#include <optional>
#include <type_traits>
#include <utility>

namespace sorvin::printing {
namespace {

// Every conversion below ends here on a value it cannot use, so readStream stops at the first bad
// property.
[[noreturn]] void invalidValue() {
    throw ComponentStreamError("プロパティ値が無効です");
}

// Returns the index of the first matching name, cast to the enumeration, or nothing when no name
// matches.
template <typename Enum, std::size_t N>
std::optional<Enum> enumFromIdent(const std::array<std::string_view, N>& names,
                                  std::string_view ident) {
    // The class library looks enumeration names up without regard to case.
    for (std::size_t i = 0; i < N; ++i)
        if (sjis::equalsNoCase(names[i], ident))
            return static_cast<Enum>(i);
    return std::nullopt;
}

// The position of each name is taken as its enumerator's value, both in reading and in identOf; in
// kStyleNames the position is the style's bit number.
constexpr std::array<std::string_view, 4> kAlignNames{"haNone", "haLeft", "haCenter", "haRight"};
constexpr std::array<std::string_view, 2> kRangeNames{"roWhole", "roRange"};
constexpr std::array<std::string_view, 3> kPageNames{"poBoth", "poOdd", "poEven"};
constexpr std::array<std::string_view, 4> kStyleNames{"fsBold", "fsItalic", "fsUnderline",
                                                      "fsStrikeOut"};

// The character sets that have an identifier in the class library's streams.
constexpr std::array<std::pair<std::string_view, std::int32_t>, 19> kCharsets{{
    {"ANSI_CHARSET", 0},      {"DEFAULT_CHARSET", 1},    {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},      {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},   {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162},  {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},  {"ARABIC_CHARSET", 178},   {"BALTIC_CHARSET", 186},
    {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},     {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255},
}};

// Accepts the three short integer types as they are, and vaInt64 only within the 32-bit range; any
// other type, including booleans and identifiers, throws.
std::int32_t integerValue(const StreamValue& v) {
    switch (v.type) {
    case ValueType::vaInt8:
    case ValueType::vaInt16:
    case ValueType::vaInt32:
        return static_cast<std::int32_t>(v.integer);
    case ValueType::vaInt64:
        if (v.integer < INT32_MIN || v.integer > INT32_MAX)
            invalidValue();
        return static_cast<std::int32_t>(v.integer);
    default:
        invalidValue();
    }
}

// Moves the text out of any of the four string types, because readStream does not use the value
// again; all other types throw.
std::string stringValue(StreamValue&& v) {
    switch (v.type) {
    case ValueType::vaString:
    case ValueType::vaLString:
    case ValueType::vaWString:
    case ValueType::vaUTF8String:
        return std::move(v.text);
    default:
        invalidValue();
    }
}

// Accepts vaTrue and vaFalse, and also the identifiers True and False in any case; anything else
// throws.
bool booleanValue(const StreamValue& v) {
    if (v.type == ValueType::vaTrue)
        return true;
    if (v.type == ValueType::vaFalse)
        return false;
    if (v.type == ValueType::vaIdent) {
        if (sjis::equalsNoCase(v.text, "True"))
            return true;
        if (sjis::equalsNoCase(v.text, "False"))
            return false;
    }
    invalidValue();
}

// An enumeration is stored only as an identifier, so an integer or an unknown name throws.
template <typename Enum, std::size_t N>
Enum enumValue(const StreamValue& v, const std::array<std::string_view, N>& names) {
    if (v.type != ValueType::vaIdent)
        invalidValue();
    const std::optional<Enum> e = enumFromIdent<Enum>(names, v.text);
    if (!e)
        invalidValue();
    return *e;
}

// A charset may be stored as a number or as one of the table's identifiers. A number goes through
// integerValue, so any 32-bit value is kept even when it has no name.
std::int32_t charsetValue(const StreamValue& v) {
    if (v.type != ValueType::vaIdent)
        return integerValue(v);
    for (const auto& [name, number] : kCharsets)
        if (sjis::equalsNoCase(name, v.text))
            return number;
    invalidValue();
}

// Follows the same scheme as charsets, with the names known to settings::colorFromName.
settings::Color colorValue(const StreamValue& v) {
    if (v.type != ValueType::vaIdent)
        return static_cast<settings::Color>(integerValue(v));
    const std::optional<settings::Color> c = settings::colorFromName(v.text);
    if (!c)
        invalidValue();
    return *c;
}

// Each set element sets the bit of its position in kStyleNames: [fsBold, fsUnderline] gives 1 | 4
// = 5. An empty set gives no style, a repeated element changes nothing, and an unknown element
// throws.
settings::FontStyle styleValue(const StreamValue& v) {
    if (v.type != ValueType::vaSet)
        invalidValue();
    settings::FontStyle style = 0;
    for (const std::string& e : v.elements) {
        const std::optional<std::size_t> bit = enumFromIdent<std::size_t>(kStyleNames, e);
        if (!bit)
            invalidValue();
        style = static_cast<settings::FontStyle>(style | (1u << *bit));
    }
    return style;
}

// Writes the first table identifier with the matching number, or else the plain integer: 128
// becomes SHIFTJIS_CHARSET, while 5 stays 5.
void writeCharset(ComponentWriter& w, std::int32_t charset) {
    for (const auto& [name, number] : kCharsets)
        if (number == charset)
            return w.writeIdent("Font.Charset", name);
    w.writeInteger("Font.Charset", charset);
}

// A color that has a name is written as that identifier, and any other color as its integer value.
void writeColor(ComponentWriter& w, settings::Color color) {
    if (const auto name = settings::colorName(color))
        return w.writeIdent("Font.Color", *name);
    w.writeInteger("Font.Color", static_cast<std::int32_t>(color));
}

// Only the four named bits are written; writeSet receives an empty list when none of them is set.
void writeStyle(ComponentWriter& w, settings::FontStyle style) {
    std::vector<std::string_view> elements;
    for (std::size_t bit = 0; bit < kStyleNames.size(); ++bit)
        if ((style & (1u << bit)) != 0)
            elements.push_back(kStyleNames[bit]);
    w.writeSet("Font.Style", elements);
}

// One published property: how it is written and how a value read is set.
struct Property {
    std::string_view name;
    // Receives the entry's own name so generic entries need not repeat it; the Font.Charset,
    // Font.Color and Font.Style entries ignore it because their helpers use fixed names.
    void (*write)(const TStringsPrinter&, ComponentWriter&, std::string_view name);
    // Takes the value as an rvalue so that string entries can move its text.
    void (*read)(TStringsPrinter&, StreamValue&&);
};

using P = TStringsPrinter;

// M is a pointer to a TStringsPrinter member. The lambdas capture nothing, so they convert to the
// plain function pointers that Property holds, giving one pair per member.
template <auto M> constexpr Property integerProperty(std::string_view name) {
    return {name,
            [](const P& c, ComponentWriter& w, std::string_view n) { w.writeInteger(n, c.*M); },
            [](P& c, StreamValue&& v) { c.*M = integerValue(v); }};
}

template <auto M> constexpr Property stringProperty(std::string_view name) {
    return {name,
            [](const P& c, ComponentWriter& w, std::string_view n) { w.writeString(n, c.*M); },
            [](P& c, StreamValue&& v) { c.*M = stringValue(std::move(v)); }};
}

template <auto M> constexpr Property booleanProperty(std::string_view name) {
    return {name,
            [](const P& c, ComponentWriter& w, std::string_view n) { w.writeBoolean(n, c.*M); },
            [](P& c, StreamValue&& v) { c.*M = booleanValue(v); }};
}

// Names refers to a namespace-scope array so the table can keep using it; writing indexes it with
// the enumerator's value.
template <auto M, const auto& Names> constexpr Property enumProperty(std::string_view name) {
    return {name,
            [](const P& c, ComponentWriter& w, std::string_view n) {
                w.writeIdent(n, Names[static_cast<std::size_t>(c.*M)]);
            },
            [](P& c, StreamValue&& v) {
                // c.*M is an lvalue, so decltype yields a reference type; removing the reference
                // gives the enumeration type to convert to.
                c.*M = enumValue<std::remove_reference_t<decltype(c.*M)>>(v, Names);
            }};
}

// In writing order.
const std::array<Property, 28> kProperties{{
    integerProperty<&P::ColumnCount>("ColumnCount"),
    integerProperty<&P::ColumnSpace>("ColumnSpace"),
    stringProperty<&P::FileName>("FileName"),
    integerProperty<&P::FirstLineNumber>("FirstLineNumber"),
    integerProperty<&P::FirstPageNumber>("FirstPageNumber"),
    {"Font.Charset",
     [](const TStringsPrinter& c, ComponentWriter& w, std::string_view) {
         // The Font entries are written out by hand because they reach a nested member, which the
         // single member pointer of the templates above cannot name.
         writeCharset(w, c.Font.Charset);
     },
     [](TStringsPrinter& c, StreamValue&& v) { c.Font.Charset = charsetValue(v); }},
    {"Font.Color",
     [](const TStringsPrinter& c, ComponentWriter& w, std::string_view) {
         writeColor(w, c.Font.Color);
     },
     [](TStringsPrinter& c, StreamValue&& v) { c.Font.Color = colorValue(v); }},
    {"Font.Height",
     [](const TStringsPrinter& c, ComponentWriter& w, std::string_view n) {
         w.writeInteger(n, c.Font.Height);
     },
     [](TStringsPrinter& c, StreamValue&& v) { c.Font.Height = integerValue(v); }},
    {"Font.Name",
     [](const TStringsPrinter& c, ComponentWriter& w, std::string_view n) {
         w.writeString(n, c.Font.Name);
     },
     [](TStringsPrinter& c, StreamValue&& v) { c.Font.Name = stringValue(std::move(v)); }},
    {"Font.Style",
     [](const TStringsPrinter& c, ComponentWriter& w, std::string_view) {
         writeStyle(w, c.Font.Style);
     },
     [](TStringsPrinter& c, StreamValue&& v) { c.Font.Style = styleValue(v); }},
    stringProperty<&P::Footer>("Footer"),
    enumProperty<&P::FooterAlign, kAlignNames>("FooterAlign"),
    stringProperty<&P::Header>("Header"),
    enumProperty<&P::HeaderAlign, kAlignNames>("HeaderAlign"),
    integerProperty<&P::LastLine>("LastLine"),
    integerProperty<&P::LastPage>("LastPage"),
    booleanProperty<&P::LineNumber>("LineNumber"),
    enumProperty<&P::LineRangeOption, kRangeNames>("LineRangeOption"),
    integerProperty<&P::MarginBottom>("MarginBottom"),
    integerProperty<&P::MarginLeft>("MarginLeft"),
    integerProperty<&P::MarginLine>("MarginLine"),
    integerProperty<&P::MarginRight>("MarginRight"),
    integerProperty<&P::MarginTop>("MarginTop"),
    enumProperty<&P::PageOption, kPageNames>("PageOption"),
    enumProperty<&P::RangeOption, kRangeNames>("RangeOption"),
    integerProperty<&P::StartLine>("StartLine"),
    integerProperty<&P::StartPage>("StartPage"),
    booleanProperty<&P::WordBreak>("WordBreak"),
}};

} // namespace

// Maps an enumerator to its stream identifier, using its value as the index into the same array
// that reading uses.
std::string_view identOf(THeaderAlign value) {
    return kAlignNames[static_cast<std::size_t>(value)];
}
std::string_view identOf(TRangeOption value) {
    return kRangeNames[static_cast<std::size_t>(value)];
}
std::string_view identOf(TPageOption value) {
    return kPageNames[static_cast<std::size_t>(value)];
}

// Writes every entry, so each stream made here carries all 28 properties in the table's name
// order.
std::string TStringsPrinter::toStream() const {
    ComponentWriter writer(kClassName, kComponentName);
    for (const Property& p : kProperties)
        p.write(*this, writer, p.name);
    return writer.finish();
}

// Fields whose property the stream lacks keep their current values; if a value throws, the
// properties read before it stay set.
void TStringsPrinter::readStream(std::string_view bytes) {
    ComponentReader reader(bytes);
    // The header's class and component names are discarded; only the properties set fields.
    reader.readHeader();
    while (const std::optional<std::string> name = reader.nextProperty()) {
        // The value is read before its name is looked up, so a property not in the table is
        // consumed and ignored, and a property given twice ends with its last value.
        StreamValue value = reader.readValue();
        for (const Property& p : kProperties) {
            // Property names compare without regard to case, as the class
            // library's reader does.
            if (sjis::equalsNoCase(p.name, *name)) {
                // The first matching entry takes the value; the table's names differ from each
                // other even when case is ignored.
                p.read(*this, std::move(value));
                break;
            }
        }
    }
    reader.readEnd();
}

} // namespace sorvin::printing
