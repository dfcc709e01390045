/*
 * Writes and reads a binary component stream: the TPF0 signature, a class name and a component
 * name as length-prefixed short strings, then properties, each a name followed by a type byte and
 * its value, closed by two zero bytes. ComponentWriter builds the stream by appending to m_bytes,
 * and finish() hands the buffer over. ComponentReader walks its bytes with the cursor m_pos and
 * throws ComponentStreamError when it runs past the end or meets an unknown type. Callers take
 * readHeader, then nextProperty and readValue in turn until no name is left, then readEnd. Values
 * it does not keep are passed over by skipValue.
 */
#include "printing/ComponentStream.h"

#include "text/Cp932Codec.h"

#include <algorithm>

namespace sorvin::printing {
namespace {

constexpr std::string_view kSignature = "TPF0";
// Lists and collections nest; a garbled stream must not recurse without end.
constexpr int kMaxNesting = 32;

[[noreturn]] void readError() {
    throw ComponentStreamError("ストリームの読み込みエラー");
}

[[noreturn]] void formatError() {
    throw ComponentStreamError("無効なストリーム形式です");
}

// Least significant byte first, keeping only the low `bytes` bytes: 0x1234 with bytes 2 gives 34
// 12.
void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

ComponentWriter::ComponentWriter(std::string_view className, std::string_view componentName) {
    m_bytes = kSignature;
    writeShortString(className);
    writeShortString(componentName);
}

void ComponentWriter::writeShortString(std::string_view s) {
    // A short string holds at most 255 bytes; names here are far shorter.
    const std::size_t n = std::min<std::size_t>(s.size(), 255);
    // Length byte first, then that many bytes; an empty string is a single zero byte, which
    // readers take as an end marker.
    m_bytes += static_cast<char>(n);
    m_bytes.append(s.substr(0, n));
}

void ComponentWriter::writeName(std::string_view property) {
    writeShortString(property);
}

void ComponentWriter::writeInteger(std::string_view property, std::int32_t value) {
    writeName(property);
    const auto bits = static_cast<std::uint32_t>(value);
    // Picks the smallest type that holds the value: 100 takes vaInt8, 200 takes vaInt16 (C8 00),
    // and -200 also takes vaInt16 (38 FF, the low bytes of its two's complement).
    if (value >= -128 && value <= 127) {
        m_bytes += static_cast<char>(ValueType::vaInt8);
        appendLittleEndian(m_bytes, bits, 1);
    } else if (value >= -32768 && value <= 32767) {
        m_bytes += static_cast<char>(ValueType::vaInt16);
        appendLittleEndian(m_bytes, bits, 2);
    } else {
        m_bytes += static_cast<char>(ValueType::vaInt32);
        appendLittleEndian(m_bytes, bits, 4);
    }
}

void ComponentWriter::writeString(std::string_view property, std::string_view bytes) {
    writeName(property);
    // Up to 255 bytes fit a one-byte length as vaString; longer text becomes vaLString with a
    // four-byte length.
    if (bytes.size() <= 255) {
        m_bytes += static_cast<char>(ValueType::vaString);
        m_bytes += static_cast<char>(bytes.size());
    } else {
        m_bytes += static_cast<char>(ValueType::vaLString);
        appendLittleEndian(m_bytes, static_cast<std::uint32_t>(bytes.size()), 4);
    }
    m_bytes.append(bytes);
}

void ComponentWriter::writeIdent(std::string_view property, std::string_view ident) {
    writeName(property);
    m_bytes += static_cast<char>(ValueType::vaIdent);
    writeShortString(ident);
}

void ComponentWriter::writeBoolean(std::string_view property, bool value) {
    writeName(property);
    m_bytes += static_cast<char>(value ? ValueType::vaTrue : ValueType::vaFalse);
}

void ComponentWriter::writeSet(std::string_view property,
                               const std::vector<std::string_view>& elements) {
    writeName(property);
    m_bytes += static_cast<char>(ValueType::vaSet);
    for (std::string_view e : elements)
        writeShortString(e);
    // A zero-length name ends the set.
    m_bytes += '\0';
}

std::string ComponentWriter::finish() {
    m_bytes += '\0'; // end of the properties
    m_bytes += '\0'; // end of the child components
    // Moves the buffer out, so the writer is spent after this call.
    return std::move(m_bytes);
}

std::uint8_t ComponentReader::readByte() {
    if (m_pos >= m_bytes.size())
        readError();
    return static_cast<std::uint8_t>(m_bytes[m_pos++]);
}

std::string_view ComponentReader::readBytes(std::size_t count) {
    // Compared against the remaining bytes rather than as m_pos + count, so a huge count cannot
    // wrap around; m_pos never passes the size.
    if (count > m_bytes.size() - m_pos)
        readError();
    const std::string_view s = m_bytes.substr(m_pos, count);
    m_pos += count;
    return s;
}

std::uint32_t ComponentReader::readUint32() {
    const std::string_view b = readBytes(4);
    std::uint32_t v = 0;
    // Little-endian: bytes 01 02 00 00 are built up from the last one to 0x0201 = 513.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(b[static_cast<std::size_t>(i)]);
    return v;
}

std::string ComponentReader::readShortString() {
    const std::uint8_t n = readByte();
    return std::string(readBytes(n));
}

ComponentReader::Header ComponentReader::readHeader() {
    if (readBytes(kSignature.size()) != kSignature)
        formatError();
    // Inherited and inline components carry a prefix byte $F0..$FF; with the
    // child-position flag an integer follows it.
    if (m_pos < m_bytes.size() && (static_cast<std::uint8_t>(m_bytes[m_pos]) & 0xF0) == 0xF0) {
        // Peeks without consuming: only a byte whose high four bits are all set is taken as the
        // prefix.
        const std::uint8_t flags = readByte();
        // Only the integer's type is checked; its value is skipped, not kept in the Header.
        if ((flags & 0x02) != 0) {
            const auto type = static_cast<ValueType>(readByte());
            if (type != ValueType::vaInt8 && type != ValueType::vaInt16 &&
                type != ValueType::vaInt32)
                formatError();
            skipValue(type, 0);
        }
    }
    Header header;
    header.className = readShortString();
    header.componentName = readShortString();
    return header;
}

std::optional<std::string> ComponentReader::nextProperty() {
    std::string name = readShortString();
    // A zero length byte ends the property list.
    if (name.empty())
        return std::nullopt;
    return name;
}

StreamValue ComponentReader::readValue() {
    StreamValue value;
    value.type = static_cast<ValueType>(readByte());
    switch (value.type) {
    case ValueType::vaInt8:
        value.integer = static_cast<std::int8_t>(readByte());
        break;
    case ValueType::vaInt16: {
        const std::string_view b = readBytes(2);
        // Low byte first, with the sign taken from the 16-bit cast: 34 12 gives 4660, FF FF gives
        // -1.
        value.integer = static_cast<std::int16_t>(static_cast<std::uint8_t>(b[0]) |
                                                  (static_cast<std::uint8_t>(b[1]) << 8));
        break;
    }
    case ValueType::vaInt32:
        value.integer = static_cast<std::int32_t>(readUint32());
        break;
    case ValueType::vaInt64: {
        // The low word comes first in the stream.
        const std::uint64_t low = readUint32();
        const std::uint64_t high = readUint32();
        value.integer = static_cast<std::int64_t>((high << 32) | low);
        break;
    }
    case ValueType::vaString:
    case ValueType::vaIdent:
        value.text = readShortString();
        break;
    case ValueType::vaLString:
        value.text = std::string(readBytes(readUint32()));
        break;
    case ValueType::vaUTF8String:
        // The four-byte length counts bytes, which go through Cp932Codec::fromUtf8 before landing
        // in text.
        value.text = Cp932Codec::fromUtf8(readBytes(readUint32()));
        break;
    case ValueType::vaWString: {
        const std::uint32_t chars = readUint32();
        // Checked against half the remaining bytes before the multiply, so chars * 2 cannot
        // overflow a 32-bit size_t; each char is two little-endian bytes.
        if (chars > (m_bytes.size() - m_pos) / 2)
            readError();
        const std::string_view b = readBytes(std::size_t{chars} * 2);
        std::u16string text(chars, u'\0');
        for (std::size_t i = 0; i < chars; ++i)
            text[i] = static_cast<char16_t>(static_cast<std::uint8_t>(b[2 * i]) |
                                            (static_cast<std::uint8_t>(b[2 * i + 1]) << 8));
        value.text = Cp932Codec::encode(text).bytes;
        break;
    }
    case ValueType::vaSet:
        // Names are collected until the zero-length one that ends the set.
        for (std::string e = readShortString(); !e.empty(); e = readShortString())
            value.elements.push_back(std::move(e));
        break;
    case ValueType::vaFalse:
    case ValueType::vaTrue:
    case ValueType::vaNil:
    case ValueType::vaNull:
        break;
    case ValueType::vaList:
    case ValueType::vaExtended:
    case ValueType::vaBinary:
    case ValueType::vaCollection:
    case ValueType::vaSingle:
    case ValueType::vaCurrency:
    case ValueType::vaDate:
    case ValueType::vaDouble:
        // These are read past but not decoded: the returned value carries only its type.
        skipValue(value.type, 0);
        break;
    default:
        formatError();
    }
    return value;
}

void ComponentReader::skipValue(ValueType type, int depth) {
    // depth counts list and collection levels; 33 levels, 0 to 32, are allowed before the stream
    // is rejected.
    if (depth > kMaxNesting)
        formatError();
    switch (type) {
    case ValueType::vaNull:
    case ValueType::vaFalse:
    case ValueType::vaTrue:
    case ValueType::vaNil:
        return;
    case ValueType::vaInt8:
        readBytes(1);
        return;
    case ValueType::vaInt16:
        readBytes(2);
        return;
    case ValueType::vaInt32:
    case ValueType::vaSingle:
        readBytes(4);
        return;
    case ValueType::vaInt64:
    case ValueType::vaCurrency:
    case ValueType::vaDate:
    case ValueType::vaDouble:
        readBytes(8);
        return;
    case ValueType::vaExtended:
        readBytes(10);
        return;
    case ValueType::vaString:
    case ValueType::vaIdent:
        readShortString();
        return;
    case ValueType::vaLString:
    case ValueType::vaBinary:
    case ValueType::vaUTF8String:
        readBytes(readUint32());
        return;
    case ValueType::vaWString: {
        const std::uint32_t chars = readUint32();
        if (chars > (m_bytes.size() - m_pos) / 2)
            readError();
        readBytes(std::size_t{chars} * 2);
        return;
    }
    case ValueType::vaSet:
        while (!readShortString().empty()) {
        }
        return;
    case ValueType::vaList:
        // A list holds bare values, each with its own type byte, up to a vaNull byte.
        for (auto t = static_cast<ValueType>(readByte()); t != ValueType::vaNull;
             t = static_cast<ValueType>(readByte()))
            skipValue(t, depth + 1);
        return;
    case ValueType::vaCollection:
        // Items, each an optional integer (its order) then vaList and the
        // item's properties; a zero byte ends the collection.
        for (auto t = static_cast<ValueType>(readByte()); t != ValueType::vaNull;
             t = static_cast<ValueType>(readByte())) {
            if (t == ValueType::vaInt8 || t == ValueType::vaInt16 || t == ValueType::vaInt32) {
                skipValue(t, depth + 1);
                t = static_cast<ValueType>(readByte());
            }
            // Anything but vaList here means the bytes are not a collection item.
            if (t != ValueType::vaList)
                formatError();
            skipProperties(depth + 1);
        }
        return;
    }
    formatError();
}

// Skips name and value pairs until the empty name that closes the item; the depth passed in is
// already one level deeper.
void ComponentReader::skipProperties(int depth) {
    while (nextProperty())
        skipValue(static_cast<ValueType>(readByte()), depth);
}

void ComponentReader::readEnd() {
    // After the property list's own zero, one more zero closes the child list, matching the two
    // bytes finish() writes.
    if (readByte() != 0)
        formatError(); // the print component has no children
}

} // namespace sorvin::printing
