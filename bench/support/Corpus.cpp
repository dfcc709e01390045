/*
 * Builds the synthetic benchmark corpora and reports the process's resident memory. A seeded
 * Random drives LineWriter, which fills each line to an exact byte count with runs of double-byte
 * and single-byte characters. makeJapaneseCorpus picks line lengths, adds CRLF endings and groups
 * of blank lines, and stops at exactly the requested size. makeSingleLine writes one unbroken line
 * instead. corpusFile maps each of the four known names to a size and reuses a file of that size
 * in the corpus directory, or generates and writes one; readCorpus loads it into a string.
 */
#include "support/Corpus.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace sorvin::bench {
namespace {

// splitmix64: fast, good enough and identical on every machine.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
    // Each call advances the state by a fixed step and scrambles a copy of it, so the whole
    // sequence depends only on the seed.
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi].
    std::uint32_t range(std::uint32_t lo, std::uint32_t hi) {
        // Scales the top 32 bits into the span by multiply and shift instead of modulo: for [0,
        // 99], a top half of 2^31 gives (2^31 * 100) >> 32 = 50.
        return lo + static_cast<std::uint32_t>(((next() >> 32) * (hi - lo + 1ull)) >> 32);
    }
    // For example, chance(8) is true for 8 of the 100 equally likely outcomes.
    bool chance(std::uint32_t percent) { return range(0, 99) < percent; }

private:
    std::uint64_t m_state;
};

constexpr std::array<std::string_view, 16> kWords = {
    "the",  "mail", "Sorvin", "OK",   "PDF",     "data", "file",  "version",
    "test", "Re:",  "CC",     "memo", "meeting", "2024", "10:30", "No.5"};
constexpr std::array<std::string_view, 4> kUrls = {
    "http://www.example.co.jp/", "http://example.com/news/2024/index.html",
    "https://www.example.jp/support/faq.html?id=1234", "http://ftp.example.ne.jp/pub/"};
constexpr std::array<std::string_view, 3> kMails = {"taro.yamada@example.co.jp", "info@example.com",
                                                    "hanako_s@mail.example.ne.jp"};

// Writes characters into a line of a fixed byte length; a double-byte character
// never straddles the end of the line.
class LineWriter {
public:
    LineWriter(std::string& out, Random& random) : m_out(out), m_random(random) {}

    // Every branch below checks m_left before writing, so the line ends with m_left at exactly
    // zero and never underflows the unsigned count. A quote prefix needs 4 bytes so that at least
    // 2 remain, and an indent needs 2.
    void writeLine(std::size_t length) {
        m_left = length;
        if (m_left >= 4 && m_random.chance(8)) {
            // A quoted reply line as in mail.
            put("> ");
        } else if (m_left >= 2 && m_random.chance(15)) {
            putDouble(0x81, 0x40); // full-width space indent
        }
        while (m_left > 0)
            writePhrase();
    }

private:
    // Callers must already know that s fits; m_left is unsigned.
    void put(std::string_view s) {
        m_out.append(s);
        m_left -= s.size();
    }
    void putDouble(unsigned char lead, unsigned char trail) {
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        m_out.append(pair, 2);
        m_left -= 2;
    }
    void putSingle(unsigned char b) {
        m_out.push_back(static_cast<char>(b));
        --m_left;
    }
    bool putIfFits(std::string_view s) {
        if (s.size() > m_left)
            return false;
        put(s);
        return true;
    }

    // Kanji from the level 1 and 2 blocks, avoiding their unassigned starts.
    void putKanji() {
        // A drawn trail of 0x7F becomes 0x80 and 0xFB becomes 0xFC, so trails cover 0x40 to 0x7E
        // and 0x80 to 0xFC.
        const auto lead = static_cast<unsigned char>(m_random.range(0x89, 0x9F));
        auto trail = static_cast<unsigned char>(m_random.range(0x40, 0xFB));
        if (trail >= 0x7F)
            ++trail;                      // 0x7F is never a trail byte
        if (lead == 0x98 && trail < 0x9F) // the gap between the two levels
            trail = static_cast<unsigned char>(m_random.range(0x9F, 0xFC));
        putDouble(lead, trail);
    }
    void putHiragana() { putDouble(0x82, static_cast<unsigned char>(m_random.range(0x9F, 0xF1))); }
    void putKatakana() {
        // The same skip over 0x7F: draws of 0x40 to 0x95 become 0x40 to 0x7E and 0x80 to 0x96.
        auto trail = static_cast<unsigned char>(m_random.range(0x40, 0x95));
        if (trail >= 0x7F)
            ++trail;
        putDouble(0x83, trail);
    }

    // Fills the rest of a line with something when only one byte is left.
    void putFiller() {
        if (m_random.chance(50))
            putSingle(static_cast<unsigned char>(m_random.range(0xA1, 0xDF)));
        else
            putSingle('.');
    }

    // A draw from 0 to 999 picks the phrase: 60% prose, 10% katakana, 10% ASCII words, 8%
    // brackets, 5% half-width kana, 3% circled numbers, 1.5% URLs, 1% mail addresses, 1.5% digits.
    // When only one byte is left, a single-byte filler keeps double-byte characters from being
    // split.
    void writePhrase() {
        if (m_left == 1) {
            putFiller();
            return;
        }
        const std::uint32_t kind = m_random.range(0, 999);
        if (kind < 600) {
            // Mixed kanji and hiragana, as most running prose is.
            const std::uint32_t count = m_random.range(2, 12);
            // The run may stop early when fewer than 2 bytes remain; the next phrase or the filler
            // uses them.
            for (std::uint32_t i = 0; i < count && m_left >= 2; ++i) {
                if (m_random.chance(45))
                    putKanji();
                else
                    putHiragana();
            }
            if (m_left >= 2) {
                const std::uint32_t p = m_random.range(0, 9);
                if (p < 3)
                    putDouble(0x81, 0x41); // 、
                else if (p < 5)
                    putDouble(0x81, 0x42); // 。
            }
        } else if (kind < 700) {
            const std::uint32_t count = m_random.range(2, 8);
            for (std::uint32_t i = 0; i < count && m_left >= 2; ++i)
                putKatakana();
        } else if (kind < 800) {
            // An ASCII word between spaces.
            const auto word = kWords[m_random.range(0, kWords.size() - 1)];
            if (word.size() + 2 <= m_left) {
                putSingle(' ');
                put(word);
                putSingle(' ');
            } else {
                putFiller();
            }
        } else if (kind < 880) {
            // A quotation or an aside in brackets.
            if (m_left < 8) {
                putHiragana();
                return;
            }
            const bool quote = m_random.chance(60);
            putDouble(0x81, quote ? 0x75 : 0x69); // 「 or （
            const std::uint32_t count = m_random.range(1, 6);
            // At least 8 bytes were left; the opening bracket takes 2, and the loop stops while 4
            // remain, so the 2-byte closing bracket always fits.
            for (std::uint32_t i = 0; i < count && m_left >= 4; ++i)
                putKanji();
            putDouble(0x81, quote ? 0x76 : 0x6A); // 」 or ）
        } else if (kind < 930) {
            // Half-width kana, as some mail programs still send.
            const std::uint32_t count = m_random.range(2, 10);
            for (std::uint32_t i = 0; i < count && m_left >= 1; ++i)
                putSingle(static_cast<unsigned char>(m_random.range(0xA1, 0xDF)));
        } else if (kind < 960) {
            // Machine-dependent characters: circled numbers ① to ⑳.
            putDouble(0x87, static_cast<unsigned char>(m_random.range(0x40, 0x53)));
        } else if (kind < 975) {
            // An item that does not fit costs one filler byte, and later phrases fill the rest of
            // the line.
            if (!putIfFits(kUrls[m_random.range(0, kUrls.size() - 1)]))
                putFiller();
        } else if (kind < 985) {
            if (!putIfFits(kMails[m_random.range(0, kMails.size() - 1)]))
                putFiller();
        } else {
            // Digits and ASCII punctuation.
            const std::uint32_t count = m_random.range(1, 4);
            for (std::uint32_t i = 0; i < count && m_left >= 1; ++i)
                putSingle(static_cast<unsigned char>('0' + m_random.range(0, 9)));
        }
    }

    std::string& m_out;
    Random& m_random;
    // Bytes still to write on the current line; reset by each writeLine.
    std::size_t m_left = 0;
};

std::size_t pickLineLength(Random& random) {
    // About 5% of lines are 1 to 19 bytes, 75% are 20 to 78, 15% are 81 to 160 and 5% are 161 to
    // 400.
    const std::uint32_t r = random.range(0, 99);
    if (r < 5)
        return random.range(1, 19);
    if (r < 80)
        return random.range(20, 78);
    if (r < 95)
        return random.range(81, 160);
    return random.range(161, 400);
}

} // namespace

std::string makeJapaneseCorpus(std::size_t bytes, std::uint32_t seed) {
    std::string out;
    out.reserve(bytes);
    Random random(seed);
    LineWriter writer(out, random);
    // Every 20 to 60 lines, a group of three CRLF pairs makes blank lines between paragraphs.
    std::uint32_t linesToBreak = random.range(20, 60);
    while (out.size() < bytes) {
        const std::size_t left = bytes - out.size();
        // A single leftover byte can occur only when bytes is 1: the blank-line group leaves at
        // least 2, and each line leaves 0 or at least 2.
        if (left < 2) {
            out.push_back('.');
            break;
        }
        if (linesToBreak == 0) {
            linesToBreak = random.range(20, 60);
            // The 6-byte group goes in only if at least 2 bytes remain after it for a last line.
            if (left >= 6 + 2) {
                out.append("\r\n\r\n\r\n");
                continue;
            }
        }
        --linesToBreak;
        // Example: 50 bytes left and a pick of 47 would leave 1 byte after its CRLF, so the line
        // takes 48 bytes and fills the 50 exactly.
        std::size_t length = pickLineLength(random);
        // The last line takes exactly what is left, so the size comes out exact.
        if (length + 2 > left || left - (length + 2) < 2)
            length = left - 2;
        writer.writeLine(length);
        out.append("\r\n");
    }
    return out;
}

// A fixed seed makes the line byte for byte the same on every run, with no line break at all.
std::string makeSingleLine(std::size_t bytes) {
    std::string out;
    out.reserve(bytes);
    Random random(7);
    LineWriter writer(out, random);
    writer.writeLine(bytes);
    return out;
}

// Any name other than the four known ones throws invalid_argument.
std::string corpusFile(const std::string& name) {
    std::string content;
    constexpr std::size_t kMiB = 1024 * 1024;
    std::size_t size = 0;
    bool singleLine = false;
    if (name == "1mb.txt")
        size = kMiB;
    else if (name == "10mb.txt")
        size = 10 * kMiB;
    else if (name == "100mb.txt")
        size = 100 * kMiB;
    else if (name == "line10mb.txt")
        size = 10 * kMiB, singleLine = true;
    else
        throw std::invalid_argument("unknown corpus file: " + name);

    // An empty variable counts as unset.
    const char* env = std::getenv("SORVIN_CORPUS_DIR");
    const std::filesystem::path dir = (env && *env) ? env : "/tmp/sorvin-corpus";
    const std::filesystem::path path = dir / name;
    std::error_code error;
    // Only a file of exactly the expected size is reused; when the size cannot be read, the error
    // code is set and the file is regenerated.
    if (std::filesystem::file_size(path, error) == size && !error)
        return path.string();

    std::filesystem::create_directories(dir);
    content = singleLine ? makeSingleLine(size) : makeJapaneseCorpus(size);
    // A temporary name per process, so concurrent benchmarks never see half a file.
    const std::filesystem::path temp =
        dir / (name + ".tmp." + std::to_string(static_cast<long>(::getpid())));
    // The whole corpus is built in memory before it is written.
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot create " + temp.string());
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    const bool closed = std::fclose(file) == 0;
    // A failed write or close removes the partial temporary file before throwing.
    if (!written || !closed) {
        std::filesystem::remove(temp, error);
        throw std::runtime_error("cannot write " + temp.string());
    }
    // The file appears under its final name only after it has been written in full.
    std::filesystem::rename(temp, path);
    return path.string();
}

} // namespace sorvin::bench

namespace sorvin::bench {

// May generate the file first through corpusFile, then reads all of its bytes unchanged.
std::string readCorpus(const std::string& name) {
    std::ifstream in(corpusFile(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads the VmRSS value of /proc/self/status in KiB and returns 0 when the file cannot be read or
// has no such line.
long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        // Skips the rest of a line whose key does not match, so only the first word of each line
        // is compared.
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

} // namespace sorvin::bench
