#pragma once

#include "text/ShiftJis.h"

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sorvin {

// The words the highlighter paints in the reserve colour. Entries are Shift-JIS
// byte strings. The list keeps its entries in the order given and, for lookups,
// a copy sorted without regard to letter case with duplicates dropped.
//
// Letter case is folded per character: only single-byte ASCII letters fold, so a
// trail byte that happens to equal an ASCII letter (8741 against 8761) never does.
class ReserveWordList {
public:
    ReserveWordList() = default;
    explicit ReserveWordList(std::vector<std::string> entries);

    // The machine-dependent characters: 91 entries that garble in other mail readers.
    static const ReserveWordList& machineDependent();

    // Entries in the order given, byte for byte.
    const std::vector<std::string>& storedEntries() const { return m_stored; }
    // Entries sorted by their case-folded form, case-insensitive duplicates dropped
    // (the first of them in stored order stays).
    std::vector<std::string> sortedEntries() const;

    // Whether `token` equals an entry without regard to letter case. Inline: the
    // highlighter asks once per token, and nearly every answer comes from the bitmaps.
    bool contains(std::string_view token) const {
        if (token.empty())
            return m_hasEmpty;
        std::size_t firstLength = 0;
        const unsigned key = firstKey(token, firstLength);
        if (firstLength == token.size())
            return m_single[key];
        if (token.size() >= m_multiLength.size() || !m_multiLength[token.size()] ||
            !m_multiFirst[key])
            return false;
        return containsSlow(token);
    }

private:
    struct Entry {
        std::string folded;
        std::string original;
    };

    // Code of the first character of a non-empty string (a single byte folded to
    // lower case, or lead << 8 | trail), and that character's length.
    static unsigned firstKey(std::string_view s, std::size_t& length) {
        length = sjis::charLength(s, 0);
        const auto b0 = static_cast<unsigned char>(s[0]);
        if (length == 1)
            return (b0 >= 'A' && b0 <= 'Z') ? b0 - 'A' + 'a' : b0;
        return (unsigned{b0} << 8) | static_cast<unsigned char>(s[1]);
    }

    bool containsSlow(std::string_view token) const;

    std::vector<std::string> m_stored;
    std::vector<Entry> m_sorted;
    // Fast paths, keyed by character code (a byte, or lead << 8 | trail):
    // single-character entries, and the first characters and byte lengths of the
    // longer ones, so most tokens are rejected without a search.
    std::bitset<65536> m_single;
    std::bitset<65536> m_multiFirst;
    std::vector<bool> m_multiLength;
    bool m_hasEmpty = false;
};

} // namespace sorvin
