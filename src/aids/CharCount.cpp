#include "aids/CharCount.h"

#include <array>
#include <cstdint>

#include "text/ShiftJis.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// What one part of the scan hands to the next: the double-byte characters and
// CR LF pairs found so far, whether a lead byte waits for its second half, and
// whether the last byte was CR.
struct CountState {
    std::size_t doubles = 0;
    std::size_t pairs = 0;
    unsigned odd = 0;
    unsigned prevCr = 0;
};

// Without branches on the bytes: `odd` says a lead byte is waiting for its second
// half. It takes any next byte except CR and LF, and a lead byte that takes the
// waiting one starts nothing itself. A CR always starts a character, so CR LF pairs
// are plain byte pairs.
void countBytes(const unsigned char* t, std::size_t n, CountState& s) {
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned c = kByteClasses[t[i]];
        s.doubles += s.odd & (c >> 1);
        s.pairs += s.prevCr & (c >> 3);
        s.odd = (c & kLead) & ~s.odd;
        s.prevCr = (c >> 2) & 1;
    }
}

#if defined(__SSE2__)

struct BlockMasks {
    std::uint64_t lead = 0;
    std::uint64_t cr = 0;
    std::uint64_t lf = 0;
};

BlockMasks classify64(const unsigned char* p) {
    // Bytes shifted by 0x80 compare as signed: the lead ranges 81-9F and E0-FC
    // become 01-1F and 60-7C, and every byte below 0x80 turns negative.
    const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i zero = _mm_setzero_si128();
    const __m128i below20 = _mm_set1_epi8(0x20);
    const __m128i above5F = _mm_set1_epi8(0x5F);
    const __m128i below7D = _mm_set1_epi8(0x7D);
    const __m128i cr = _mm_set1_epi8(0x0D);
    const __m128i lf = _mm_set1_epi8(0x0A);
    BlockMasks m;
    for (int k = 0; k < 4; ++k) {
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i x = _mm_xor_si128(raw, bias);
        const __m128i low = _mm_and_si128(_mm_cmpgt_epi8(x, zero), _mm_cmplt_epi8(x, below20));
        const __m128i high = _mm_and_si128(_mm_cmpgt_epi8(x, above5F), _mm_cmplt_epi8(x, below7D));
        const auto shift = 16 * k;
        m.lead |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_or_si128(low, high)))) << shift;
        m.cr |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(raw, cr)))) << shift;
        m.lf |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(raw, lf)))) << shift;
    }
    return m;
}

// Whole blocks of 64 bytes as bit masks. A byte is the second half of a double-byte
// character when it is "pairable" (the byte before is a lead byte and it is no CR or
// LF) and the byte before was not itself a second half. Within a run of pairable
// bytes the second halves therefore alternate, starting with the run's first byte:
// they sit at the run start's parity. Adding the odd run starts to the pairable mask
// carries through exactly the runs that start at odd positions, which singles them
// out. Returns the bytes consumed.
std::size_t countBlocks(const unsigned char* t, std::size_t n, CountState& s) {
    constexpr std::uint64_t kEvenBits = 0x5555555555555555ull;
    constexpr std::uint64_t kOddBits = ~kEvenBits;
    // Carries from the block before: its last byte is a lead byte waiting for its
    // second half, and its last byte was CR.
    std::uint64_t waitingLead = s.odd;
    std::uint64_t prevCr = s.prevCr;
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const BlockMasks m = classify64(t + i);
        const std::uint64_t notLineEnd = ~(m.cr | m.lf);
        // Bit 0 is pairable only when a lead byte waits before it: it is then a second
        // half for certain, the even start of its run.
        const std::uint64_t pairable = ((m.lead << 1) | waitingLead) & notLineEnd;
        const std::uint64_t runStarts = pairable & ~(pairable << 1);
        const std::uint64_t oddStarts = runStarts & kOddBits;
        const std::uint64_t inOddRuns = pairable & ~(pairable + oddStarts);
        const std::uint64_t seconds = (pairable & ~inOddRuns & kEvenBits) | (inOddRuns & kOddBits);
        s.doubles += static_cast<std::size_t>(__builtin_popcountll(seconds));
        s.pairs += static_cast<std::size_t>(__builtin_popcountll(((m.cr << 1) | prevCr) & m.lf));
        // The last byte waits as a lead byte when it is one and not a second half.
        waitingLead = (m.lead >> 63) & ~(seconds >> 63) & 1;
        prevCr = m.cr >> 63;
    }
    s.odd = static_cast<unsigned>(waitingLead);
    s.prevCr = static_cast<unsigned>(prevCr);
    return i;
}

#endif

} // namespace

std::size_t countCharsWithoutLineBreaks(std::string_view text) {
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    CountState s;
    std::size_t done = 0;
#if defined(__SSE2__)
    done = countBlocks(t, n, s);
#endif
    countBytes(t + done, n - done, s);
    return n - s.doubles - 2 * s.pairs;
}

} // namespace sorvin
