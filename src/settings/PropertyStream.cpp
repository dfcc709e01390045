/*
 * Stores a byte stream in an IniFile as numbered lines of upper-case hex digits plus a count key,
 * and reads it back. storeByteStream encodes everything first, deletes line keys left over from a
 * longer earlier stream, and then writes the count before the lines. loadByteStream uses the count
 * only as an upper bound and reads just the line keys that are actually present. Both find those
 * keys through presentLines, which scans the section's key names instead of probing every index up
 * to the count.
 */
#include "PropertyStream.h"

#include "SettingsValues.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace sorvin::settings {
namespace {

// For the prefix "Property" this gives "Property_c".
std::string countKey(std::string_view prefix) {
    std::string key(prefix);
    key += "_c";
    return key;
}

// For the prefix "Property" and index 3 this gives "Property_d3", with no leading zeros.
std::string lineKey(std::string_view prefix, std::int64_t index) {
    std::string key(prefix);
    key += "_d";
    key += std::to_string(index);
    return key;
}

// A count key that is absent, not a number or outside the 32-bit range reads as 0; a negative
// count passes through, and both callers treat it like 0.
std::int32_t storedCount(const IniFile& ini, std::string_view section, std::string_view prefix) {
    return integerOr(ini.readString(section, countKey(prefix), ""), 0);
}

// Indexes k with 0 <= k < limit whose line key is present, ascending. Working from
// the keys present keeps a hand-edited count of millions from costing millions
// of look-ups; the keys that are absent would read as empty or delete nothing.
std::vector<std::int64_t> presentLines(const IniFile& ini, std::string_view section,
                                       std::string_view prefix, std::int64_t limit) {
    // This is the prefix followed by "_d", for example "Property_d", cut from lineKey so that both
    // builders agree on the spelling.
    const std::string head = lineKey(prefix, 0).substr(0, prefix.size() + 2);
    std::vector<std::int64_t> found;
    for (const std::string& name : ini.readSection(section)) {
        // A name of exactly the head's length has no digits. More than 10 digits are skipped, so
        // stoll below always fits in 64 bits.
        if (name.size() <= head.size() || name.size() > head.size() + 10)
            continue;
        const std::string_view digits = std::string_view(name).substr(head.size());
        // Only plain digits are accepted, so stoll never meets a sign, blank or letter.
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const std::int64_t k = std::stoll(std::string(digits));
        // Comparing with the rebuilt key checks the head without regard to letter case and rejects
        // leading zeros: "Property_d007" parses as 7, but lineKey gives "Property_d7", so it is
        // not counted.
        if (k < limit && IniFile::namesEqual(name, lineKey(prefix, k)))
            found.push_back(k);
    }
    // readSection returns file order, which need not be numeric, while callers need ascending
    // indexes.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

void storeByteStream(IniFile& ini, std::string_view section, std::string_view prefix,
                     std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::vector<std::string> lines;
    // For 70 bytes this makes lines of 32, 32 and 6 bytes, that is 64, 64 and 12 hex digits.
    for (std::size_t start = 0; start < bytes.size(); start += kStreamBytesPerLine) {
        std::string line;
        const std::size_t end = std::min(bytes.size(), start + kStreamBytesPerLine);
        line.reserve((end - start) * 2);
        for (std::size_t i = start; i < end; ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            // High nibble first: the byte 0xA5 becomes "A5".
            line += kDigits[b >> 4];
            line += kDigits[b & 0x0F];
        }
        lines.push_back(std::move(line));
    }

    const auto n = static_cast<std::int64_t>(lines.size());
    const std::int64_t oldCount = storedCount(ini, section, prefix);
    if (n < oldCount) {
        std::vector<std::int64_t> surplus = presentLines(ini, section, prefix, oldCount);
        // This walks down from the highest present index and stops at the first one below n,
        // because those keys are overwritten below. With an old count of 5 and n = 2 it deletes
        // _d4, _d3 and _d2.
        for (auto it = surplus.rbegin(); it != surplus.rend() && *it >= n; ++it)
            ini.deleteKey(section, lineKey(prefix, *it));
    }
    // With n = 0 every present line below the old count was deleted above, so only the count key
    // remains to remove.
    if (n == 0) {
        ini.deleteKey(section, countKey(prefix));
        return;
    }
    ini.writeString(section, countKey(prefix), std::to_string(n));
    for (std::int64_t i = 0; i < n; ++i)
        ini.writeString(section, lineKey(prefix, i), lines[static_cast<std::size_t>(i)]);
}

std::string loadByteStream(const IniFile& ini, std::string_view section, std::string_view prefix) {
    const std::int32_t count = storedCount(ini, section, prefix);
    std::string bytes;
    if (count <= 0)
        return bytes;
    // A missing index adds nothing, so the lines after it move up in the result.
    for (const std::int64_t k : presentLines(ini, section, prefix, count)) {
        const std::string line = ini.readString(section, lineKey(prefix, k), "");
        for (std::size_t i = 0; i < line.size(); i += 2) {
            int value = 0;
            // "4G" gives the byte 0, a trailing "7" gives the byte 7, and a trailing "Z" gives 0.
            if (i + 1 < line.size()) {
                const int high = settings::hexDigit(line[i]);
                const int low = settings::hexDigit(line[i + 1]);
                value = (high < 0 || low < 0) ? 0 : high * 16 + low;
            } else {
                value = std::max(settings::hexDigit(line[i]), 0);
            }
            bytes += static_cast<char>(value);
        }
    }
    return bytes;
}

} // namespace sorvin::settings
