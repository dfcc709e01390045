#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace sorvin {

// A set of Shift-JIS characters (single- and double-byte), tested by table lookup.
class CharSet {
public:
    CharSet() : m_double(std::make_shared<std::bitset<65536>>()) {}
    explicit CharSet(std::string_view characters);

    bool contains(std::string_view character) const {
        if (character.size() == 1)
            return m_single[static_cast<unsigned char>(character[0])];
        return character.size() == 2 &&
               (*m_double)[(static_cast<unsigned char>(character[0]) << 8) |
                           static_cast<unsigned char>(character[1])];
    }

private:
    std::bitset<256> m_single;
    std::shared_ptr<std::bitset<65536>> m_double; // shared: copies of the rules stay cheap
};

// The Japanese line-breaking settings of the editing pane.
struct LineBreakRules {
    int wrapByte = 80;     // kept within kMinWrap..kMaxWrap
    int tabSpaceCount = 8; // tab stops
    bool followPunctuation = true;
    bool leading = true;
    bool followRetMark = true;
    CharSet follow;      // never start a row
    CharSet lead;        // never end a row
    CharSet punctuation; // may hang past the width

    static constexpr int kMinWrap = 20;
    static constexpr int kMaxWrap = 250;
    static int clampWrap(int w) { return w < kMinWrap ? kMinWrap : (w > kMaxWrap ? kMaxWrap : w); }

    // The stored strings, byte for byte.
    static constexpr std::string_view kFollowStr =
        "\x81\x41\x81\x42\x81\x43\x81\x44\x81\x45\x81\x48\x81\x49\x81\x4A\x81\x4B\x81\x52\x81\x53"
        "\x81\x54\x81\x55\x81\x58\x81\x5B\x81\x6A\x81\x6E\x81\x70\x81\x76\x81\x78"
        "!),.:;?]}\xA1\xA3\xA4\xA5\xB0\xDE\xDF";
    static constexpr std::string_view kLeadStr = "\x81\x69\x81\x6D\x81\x6F\x81\x75\x81\x77([{\xA2";
    static constexpr std::string_view kPunctuationStr =
        "\x81\x41\x81\x42\x81\x43\x81\x44,.\xA1\xA4";

    static LineBreakRules defaults();
};

// Number of display rows of a line while wrapping is on (at least 1).
std::size_t countRows(std::string_view line, const LineBreakRules& rules);

// Where the row that starts at `rowStart` (< line.size()) ends: the next row's
// start, or line.size() for the line's last row. `filledToEnd`: the last row
// exactly fills the width (an empty row follows unless followRetMark).
std::size_t nextRowStart(std::string_view line, std::size_t rowStart, const LineBreakRules& rules,
                         bool& filledToEnd);

// Start offsets (within the line) of every row of the line, the first being 0.
void rowStarts(std::string_view line, const LineBreakRules& rules, std::vector<std::int32_t>& out);

// Column (half-width units) reached at `offset` by walking from `rowStart`; tabs
// stop at multiples of tabSpaceCount and, when `rowLimit` > 0, never pass it.
int columnAt(std::string_view line, std::size_t rowStart, std::size_t offset, int tabSpaceCount,
             int rowLimit);
// The same walk resumed: `column` is the column reached at `from`.
int advanceColumn(std::string_view line, std::size_t from, std::size_t offset, int column,
                  int tabSpaceCount, int rowLimit);

} // namespace sorvin
