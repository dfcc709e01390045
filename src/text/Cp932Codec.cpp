/*
 * Converts between Shift-JIS (code page 932) bytes and Unicode with iconv. For decoding, a
 * DecodeTable built once on first use holds the UTF-16 unit of every single byte and every
 * lead/trail pair, so decode walks the characters with sjis::CharCursor and only looks each one
 * up. Encoding gathers code points, passes them to iconv as UTF-32LE, and replaces and counts each
 * code point that iconv rejects. fromUtf8 turns UTF-8 into UTF-16 through nextUtf8 before it
 * encodes, and toUtf8 writes the decoded UTF-16 units as UTF-8.
 */
#include "Cp932Codec.h"

#include "ShiftJis.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace sorvin {
namespace {

// This owns one iconv descriptor and closes it on destruction; copying is deleted so that it is
// closed exactly once. The constructor throws when iconv does not support the pair of encodings.
struct IconvHandle {
    iconv_t cd;
    IconvHandle(const char* to, const char* from) : cd(iconv_open(to, from)) {
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~IconvHandle() { iconv_close(cd); }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
};

// Every single byte and every lead/trail pair mapped once; 0 marks "no mapping".
class DecodeTable {
public:
    // The pair table has 65536 entries indexed by (lead << 8) | trail and is kept on the heap
    // because of its size. Entries not filled below stay 0.
    DecodeTable() : m_double(std::make_unique<std::array<char16_t, 65536>>()) {
        m_double->fill(0);
        m_single.fill(0);
        IconvHandle conv("UTF-16LE", "CP932");
        // Lead bytes are skipped here because on their own they are incomplete characters; their
        // single entry stays 0.
        for (int b = 0; b < 256; ++b) {
            if (sjis::isLeadByte(static_cast<unsigned char>(b)))
                continue;
            const char in[1] = {static_cast<char>(b)};
            m_single[b] = convertOne(conv.cd, in, 1);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!sjis::isLeadByte(static_cast<unsigned char>(lead)))
                continue;
            // Only trail bytes 0x40 to 0xFC are tried; pairs outside that range keep 0 and read as
            // undecodable.
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                (*m_double)[(lead << 8) | trail] = convertOne(conv.cd, in, 2);
            }
        }
    }

    char16_t single(unsigned char b) const { return m_single[b]; }
    char16_t pair(unsigned char lead, unsigned char trail) const {
        return (*m_double)[(lead << 8) | trail];
    }

private:
    static char16_t convertOne(iconv_t cd, const char* in, std::size_t len) {
        // Resetting the conversion state first keeps a failed earlier conversion from affecting
        // this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char out[8];
        char* src = const_cast<char*>(in);
        char* dst = out;
        std::size_t inLeft = len, outLeft = sizeof out;
        // Only a result of exactly one UTF-16 unit is stored; a failure, an empty result or a
        // surrogate pair leaves 0.
        if (iconv(cd, &src, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1) ||
            inLeft != 0 || sizeof out - outLeft != 2)
            return 0;
        // The output is little-endian, so the bytes 0x42 0x30 make U+3042.
        return static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                     (static_cast<unsigned char>(out[1]) << 8));
    }

    std::array<char16_t, 256> m_single;
    std::unique_ptr<std::array<char16_t, 65536>> m_double;
};

// One code point of UTF-8 text at `i`, which moves past it. A byte that does not
// start a well-formed sequence (bad continuation, overlong form, surrogate, beyond
// U+10FFFF) yields U+FFFD, which has no Shift-JIS form, and moves one byte on.
char32_t nextUtf8(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    // ASCII stands for itself.
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // Sequence length, payload bits of the lead byte, smallest code point of that length.
    std::size_t len = 0;
    char32_t c = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        len = 2;
        c = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        len = 3;
        c = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        len = 4;
        c = lead & 0x07;
        least = 0x10000;
    }
    // A continuation byte or a byte from 0xF8 up as the lead, or a sequence cut off by the end of
    // the text, gives U+FFFD.
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Moving just one byte on lets the offending byte be read again as a possible lead.
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // C0 80 decodes to 0, which is below the 0x80 minimum for two bytes, so the overlong form is
    // rejected.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return c;
}

const DecodeTable& decodeTable() {
    // The table is built on the first call, with thread-safe initialisation. If iconv fails the
    // constructor throws, and the next call tries again.
    static const DecodeTable table;
    return table;
}

} // namespace

char16_t Cp932Codec::decodeChar(std::string_view character) {
    const auto& table = decodeTable();
    char16_t u = 0;
    // Only the first two bytes are used, so longer input is read as its first character.
    if (character.size() >= 2)
        u = table.pair(static_cast<unsigned char>(character[0]),
                       static_cast<unsigned char>(character[1]));
    else if (!character.empty())
        u = table.single(static_cast<unsigned char>(character[0]));
    // 0 marks "no mapping" in the table, except for the single byte 0, which really maps to
    // U+0000. Empty input gives kUndecodable.
    if (u == 0 && !(character.size() == 1 && character[0] == '\0'))
        return kUndecodable;
    return u;
}

std::u16string Cp932Codec::decode(std::string_view bytes) {
    std::u16string out;
    // Each character yields one UTF-16 unit, so the byte count is an upper bound.
    out.reserve(bytes.size());
    for (sjis::CharCursor c(bytes); !c.atEnd(); c.next())
        out.push_back(decodeChar(c.current()));
    return out;
}

Cp932Codec::Encoded Cp932Codec::encode(std::u16string_view text, std::string_view replacement) {
    // Gather code points first so surrogate pairs count as one character.
    std::vector<char32_t> points;
    points.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // D83D followed by DE00 gives 0x1F600. A lone surrogate is kept as its own value and is
        // later rejected by iconv, which replaces it.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        points.push_back(c);
    }

    Encoded result;
    result.bytes.reserve(text.size() * 2);
    // A new iconv descriptor is opened for each call, so calls share no conversion state.
    IconvHandle conv("CP932", "UTF-32LE");
    char* src = reinterpret_cast<char*>(points.data());
    std::size_t inLeft = points.size() * sizeof(char32_t);
    char buffer[4096];
    while (inLeft > 0) {
        char* dst = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = iconv(conv.cd, &src, &inLeft, &dst, &outLeft);
        // Bytes converted before a stop are kept before the stop is handled.
        result.bytes.append(buffer, sizeof buffer - outLeft);
        if (rc != static_cast<std::size_t>(-1))
            break;
        // E2BIG only means the 4096-byte buffer is full; it has been emptied above, so the loop
        // goes on.
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: this code point has no Shift-JIS form.
        result.bytes.append(replacement);
        ++result.unmappable;
        // This skips exactly the one rejected code point (4 bytes) and resets the state before
        // continuing with the rest.
        src += sizeof(char32_t);
        inLeft -= sizeof(char32_t);
        iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    }
    // The text may be a password: the scratch copies go with the call.
    if (!points.empty()) // an empty vector's data() may be null, which explicit_bzero forbids
        explicit_bzero(points.data(), points.size() * sizeof(char32_t));
    explicit_bzero(buffer, sizeof buffer);
    return result;
}

std::string Cp932Codec::fromUtf8(std::string_view utf8, std::size_t* unmappable) {
    std::u16string u16;
    u16.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        // Each malformed byte becomes U+FFFD, which encode then counts as unmappable.
        char32_t c = nextUtf8(utf8, i);
        // Code points from 0x10000 up are split into a surrogate pair, which encode joins again.
        if (c >= 0x10000) {
            c -= 0x10000;
            u16.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            u16.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            u16.push_back(static_cast<char16_t>(c));
        }
    }
    Encoded e = encode(u16);
    if (unmappable)
        *unmappable = e.unmappable;
    return std::move(e.bytes);
}

std::string Cp932Codec::toUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    // Each UTF-16 unit becomes 1 to 3 bytes: U+3042 gives E3 81 82 and U+FFFD gives EF BF BD.
    for (char16_t c : decode(bytes)) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

} // namespace sorvin
