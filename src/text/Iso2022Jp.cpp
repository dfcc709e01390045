/*
 * Converts between Shift-JIS and ISO-2022-JP and guesses whether bytes are ISO-2022-JP.
 * fromShiftJis writes an escape sequence only when the mode changes. It leaves out each character
 * it cannot carry, records that character's byte offset in offenders, and ends the output in ASCII
 * mode. toShiftJis follows the escape sequences it knows and maps JIS X 0208 pairs and half-width
 * katakana back by arithmetic. looksLikeIso2022Jp accepts only 7-bit text that contains a JIS X
 * 0208 designation.
 */
#include "text/Iso2022Jp.h"

#include "text/MailSafeReplacement.h"
#include "text/ShiftJis.h"

#include <cstring>

namespace sorvin::iso2022jp {
namespace {

constexpr char kEsc = '\x1B';
constexpr std::string_view kToAscii = "\x1B(B";
constexpr std::string_view kToJis0208 = "\x1B$B";

enum class Mode { Ascii, Jis0208, Katakana };

} // namespace

Encoded fromShiftJis(std::string_view sjis) {
    Encoded out;
    out.bytes.reserve(sjis.size() + sjis.size() / 4);
    Mode mode = Mode::Ascii;
    // fromShiftJis never enters Katakana mode, so only the two escape sequences for ASCII and JIS
    // X 0208 are written.
    const auto enter = [&](Mode wanted) {
        if (mode != wanted)
            out.bytes += wanted == Mode::Ascii ? kToAscii : kToJis0208;
        mode = wanted;
    };
    for (std::size_t i = 0; i < sjis.size();) {
        const auto b = static_cast<unsigned char>(sjis[i]);
        const std::size_t length = sjis::charLength(sjis, i);
        if (length == 2) {
            const auto t = static_cast<unsigned char>(sjis[i + 1]);
            // A pair rejected by mailsafe::isJisX0208 is left out of the output, and only its
            // offset is recorded.
            if (!mailsafe::isJisX0208(b, t)) {
                out.offenders.push_back(i);
            } else {
                // Lead bytes from 0xE0 are moved down by 0x40 so that they follow 0x9F. For 88 9F:
                // j1 = 7 * 2 + 0x21 = 0x2F; the trail is at least 0x9F, so j1 becomes 0x30 and j2
                // = 0x21, giving JIS 30 21.
                unsigned s1 = b >= 0xE0 ? b - 0x40 : b;
                unsigned j1 = (s1 - 0x81) * 2 + 0x21;
                unsigned j2 = 0;
                if (t >= 0x9F) {
                    ++j1;
                    j2 = t - 0x7E;
                } else {
                    // The trail byte 0x7F is never used, so trails from 0x80 subtract one less: 81
                    // 40 gives 21 21, and 81 80 gives 21 60.
                    j2 = t - (t >= 0x80 ? 0x20 : 0x1F);
                }
                enter(Mode::Jis0208);
                out.bytes += static_cast<char>(j1);
                out.bytes += static_cast<char>(j2);
            }
        } else if (b >= 0x80 || b == static_cast<unsigned char>(kEsc) || b == 0x0E || b == 0x0F) {
            out.offenders.push_back(i);
        } else {
            enter(Mode::Ascii);
            out.bytes += static_cast<char>(b);
        }
        i += length;
    }
    // Empty input writes nothing here, because the mode is already ASCII.
    enter(Mode::Ascii);
    return out;
}

bool looksLikeIso2022Jp(std::string_view bytes) {
    // This is a quick rejection of text without any ESC before the full scan.
    const void* esc = std::memchr(bytes.data(), kEsc, bytes.size());
    if (esc == nullptr)
        return false;
    bool designated = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80)
            return false;
        // substr shortens the result near the end instead of throwing, because i + 1 never exceeds
        // the size.
        if (b == static_cast<unsigned char>(kEsc) && bytes.substr(i + 1, 2) == "$B")
            designated = true;
        if (b == static_cast<unsigned char>(kEsc) && bytes.substr(i + 1, 2) == "$@")
            designated = true;
    }
    return designated;
}

std::string toShiftJis(std::string_view jis) {
    std::string out;
    out.reserve(jis.size());
    Mode mode = Mode::Ascii;
    for (std::size_t i = 0; i < jis.size();) {
        // The sequence is recognised only when both bytes after ESC are present. An unknown
        // sequence falls through, and its ESC is copied as an ordinary byte.
        if (jis[i] == kEsc && i + 2 < jis.size()) {
            const std::string_view seq = jis.substr(i + 1, 2);
            if (seq == "(B" || seq == "(J") {
                mode = Mode::Ascii;
                i += 3;
                continue;
            }
            if (seq == "$B" || seq == "$@") {
                mode = Mode::Jis0208;
                i += 3;
                continue;
            }
            if (seq == "(I") {
                mode = Mode::Katakana;
                i += 3;
                continue;
            }
        }
        const auto b = static_cast<unsigned char>(jis[i]);
        if (b == '\r' || b == '\n') {
            // A line end always stands for itself, whatever the mode.
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        if (mode == Mode::Jis0208 && i + 1 < jis.size() && b >= 0x21 && b <= 0x7E) {
            const auto j2 = static_cast<unsigned char>(jis[i + 1]);
            if (j2 >= 0x21 && j2 <= 0x7E) {
                // This is the inverse of fromShiftJis: JIS 30 21 gives s1 = 0x31 / 2 + 0x70 = 0x88
                // and, for an even first byte, s2 = 0x21 + 0x7E = 0x9F, which is 88 9F. First
                // bytes above 0x5E add 0xB0, which reaches the 0xE0 leads.
                const unsigned s1 = (b + 1) / 2 + (b <= 0x5E ? 0x70 : 0xB0);
                const unsigned s2 = j2 + ((b & 1) ? (j2 >= 0x60 ? 0x20 : 0x1F) : 0x7E);
                out += static_cast<char>(s1);
                out += static_cast<char>(s2);
                i += 2;
                continue;
            }
        }
        // Katakana bytes 0x21 to 0x5F become the single bytes 0xA1 to 0xDF.
        if (mode == Mode::Katakana && b >= 0x21 && b <= 0x5F) {
            out += static_cast<char>(b + 0x80);
            ++i;
            continue;
        }
        // Every other byte is copied unchanged, including ASCII in any mode and a first byte that
        // has no valid second byte.
        out += static_cast<char>(b);
        ++i;
    }
    return out;
}

} // namespace sorvin::iso2022jp
