#include "aids/CharCount.h"

#include <array>
#include <cstdint>

#include "text/ShiftJis.h"

namespace sorvin {
namespace {

constexpr std::uint8_t kLead = 1;
constexpr std::uint8_t kNotLineEnd = 2;
constexpr std::uint8_t kCrFlag = 4;
constexpr std::uint8_t kLfFlag = 8;

constexpr std::array<std::uint8_t, 256> makeByteClasses() {
    std::array<std::uint8_t, 256> classes{};
    for (unsigned b = 0; b < 256; ++b) {
        std::uint8_t c = 0;
        if (sjis::isLeadByte(static_cast<unsigned char>(b)))
            c |= kLead;
        if (b == sjis::kCr)
            c |= kCrFlag;
        else if (b == sjis::kLf)
            c |= kLfFlag;
        else
            c |= kNotLineEnd;
        classes[b] = c;
    }
    return classes;
}

constexpr std::array<std::uint8_t, 256> kByteClasses = makeByteClasses();

} // namespace

std::size_t countCharsWithoutLineBreaks(std::string_view text) {
    // Without branches on the bytes: `odd` says a lead byte is waiting for its second
    // half. It takes any next byte except CR and LF, and a lead byte that takes the
    // waiting one starts nothing itself. A CR always starts a character, so CR LF pairs
    // are plain byte pairs.
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t doubles = 0;
    std::size_t pairs = 0;
    unsigned odd = 0;
    unsigned prevCr = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned c = kByteClasses[t[i]];
        doubles += odd & (c >> 1);
        pairs += prevCr & (c >> 3);
        odd = (c & kLead) & ~odd;
        prevCr = (c >> 2) & 1;
    }
    return n - doubles - 2 * pairs;
}

} // namespace sorvin
