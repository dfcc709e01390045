#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The binary component stream of the Delphi class library (the form-resource
// format): "TPF0", the class name and the component name as short strings, then
// each property as its name (short string) and a tagged value, a zero byte after
// the last property and a zero byte after the (here always empty) list of child
// components. Integers are little-endian.
namespace sorvin::printing {

enum class ValueType : std::uint8_t {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
    vaDouble = 21,
};

// A stream that cannot be read. what() is the Japanese message for the error box
// (UTF-8).
class ComponentStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Builds a stream of one component without children.
class ComponentWriter {
public:
    ComponentWriter(std::string_view className, std::string_view componentName);

    // Integers take the smallest of vaInt8, vaInt16 and vaInt32 that holds them.
    void writeInteger(std::string_view property, std::int32_t value);
    // vaString up to 255 bytes, vaLString beyond.
    void writeString(std::string_view property, std::string_view bytes);
    void writeIdent(std::string_view property, std::string_view ident);
    void writeBoolean(std::string_view property, bool value);
    void writeSet(std::string_view property, const std::vector<std::string_view>& elements);

    // Ends the property list and the child list, and hands the bytes over.
    std::string finish();

private:
    void writeShortString(std::string_view s);
    void writeName(std::string_view property);

    std::string m_bytes;
};

// One value as read from the stream. Strings of every kind arrive in `text`
// as Shift-JIS bytes; identifiers keep their spelling; vaFalse and vaTrue are
// reported as their own types.
struct StreamValue {
    ValueType type = ValueType::vaNull;
    std::int64_t integer = 0;          // vaInt8, vaInt16, vaInt32, vaInt64
    std::string text;                  // strings and identifiers
    std::vector<std::string> elements; // vaSet
};

// Reads a component stream front to back. Every read checks the bytes left, so a
// truncated or garbled stream throws ComponentStreamError and never reads past
// its end or allocates more than the stream holds.
class ComponentReader {
public:
    explicit ComponentReader(std::string_view bytes) : m_bytes(bytes) {}

    struct Header {
        std::string className;
        std::string componentName;
    };
    // The signature, the optional prefix of inherited or inline components, the
    // class name and the component name.
    Header readHeader();

    // The next property's name, or std::nullopt at the end of the property list.
    std::optional<std::string> nextProperty();
    // The value after a property name. Lists, collections and binary data are
    // read over and reported by their type only.
    StreamValue readValue();
    // The end of the component: the child list must be empty.
    void readEnd();

    bool atEnd() const { return m_pos >= m_bytes.size(); }

private:
    std::uint8_t readByte();
    std::string_view readBytes(std::size_t count);
    std::uint32_t readUint32();
    std::string readShortString();
    void skipValue(ValueType type, int depth);
    void skipProperties(int depth);

    std::string_view m_bytes;
    std::size_t m_pos = 0;
};

} // namespace sorvin::printing
