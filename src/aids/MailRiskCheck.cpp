/*
 * Finds and rewrites the places of Shift-JIS text that may not survive mail. findMailRisks splits
 * the text at CR LF, CR or LF and flags over-long lines. It walks each line's characters once, and
 * tokenises the line with the highlighter only when some character there could begin a reserve
 * word; its entries carry byte offset, line and tab-expanded column, in text order.
 * mailRiskReplacement reads an entry's bytes back from the same text and builds the replacement
 * from mailsafe units, and replaceMailRisks splices those replacements into a copy, so entries
 * must come from the text they are applied to.
 */
#include "aids/MailRiskCheck.h"

#include "editor/Highlighter.h"
#include "text/MailSafeReplacement.h"
#include "text/ShiftJis.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <cstring>

namespace sorvin {
namespace {

// The end of the line that starts at `from`: its CR or LF, or the text's end.
std::size_t lineEndAt(std::string_view text, std::size_t from) {
    const char* begin = text.data() + from;
    const std::size_t rest = text.size() - from;
    // The CR search below only covers the bytes before the first LF, so together the two searches
    // give whichever line ending comes first and never scan past it.
    const void* lf = std::memchr(begin, '\n', rest);
    const std::size_t lfAt =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : rest;
    const void* cr = std::memchr(begin, '\r', lfAt);
    return from + (cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - begin) : lfAt);
}

} // namespace

std::vector<MailRiskEntry> findMailRisks(std::string_view text, const Highlighter& highlighter,
                                         const MailRiskOptions& options) {
    // The characters a reserve word can begin with: a line without one of them
    // holds no reserve word and needs no tokenising.
    std::bitset<256> singleStarts;
    std::bitset<65536> doubleStarts;
    // A single-byte first character is recorded as written and in both ASCII cases; a double-byte
    // one is keyed by both its bytes, exactly as the walk looks them up.
    for (const std::string& word : highlighter.reserveWords().storedEntries()) {
        if (word.empty())
            continue;
        const auto b = static_cast<unsigned char>(word[0]);
        if (sjis::charLength(word, 0) == 2)
            doubleStarts.set(b << 8 | static_cast<unsigned char>(word[1]));
        else
            singleStarts.set(b)
                .set(static_cast<unsigned char>(sjis::asciiLower(word[0])))
                .set(static_cast<unsigned char>(std::toupper(b)));
    }

    std::vector<MailRiskEntry> entries;
    std::vector<Token> tokens;
    const int tabs = std::max(1, options.tabSpaceCount);
    std::int64_t lineIndex = 0;
    // `<=` lets an empty text, or one ending in a line break, yield a final empty line that
    // lineIndex counts.
    for (std::size_t start = 0; start <= text.size(); ++lineIndex) {
        const std::size_t end = lineEndAt(text, start);
        const std::string_view line = text.substr(start, end - start);
        // The limit counts bytes; the entry covers the whole line from column 0 and is pushed
        // before lineFirstEntry is taken, so discarding the first walk's entries keeps it.
        if (options.lineLimit > 0 && line.size() > options.lineLimit)
            entries.push_back({static_cast<std::int64_t>(start), lineIndex, 0,
                               static_cast<std::uint32_t>(line.size()), MailRisk::LongLine});
        const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
        const std::size_t lineFirstEntry = entries.size();
        // One walk over the line's characters. Without tokens it stops at the first
        // character that may begin a reserve word and answers true: the line is
        // then walked again with its tokens.
        const auto walk = [&](bool withTokens) {
            // Reserve tokens are taken in vector order. Without tokens reserveStart is
            // line.size(), which pos never reaches inside the loop, so the reserve branch cannot
            // fire in the first walk.
            auto reserve = tokens.begin();
            const auto nextReserve = [&] {
                if (!withTokens)
                    return line.size();
                while (reserve != tokens.end() && reserve->kind != TokenKind::Reserve)
                    ++reserve;
                return reserve == tokens.end() ? line.size() : reserve->start;
            };
            std::size_t reserveStart = nextReserve();
            int tabExtra = 0; // a column is the byte offset plus what the tabs before it add
            const auto add = [&](std::size_t pos, std::size_t length, MailRisk why) {
                entries.push_back({static_cast<std::int64_t>(start + pos), lineIndex,
                                   static_cast<std::int32_t>(pos) + tabExtra,
                                   static_cast<std::uint32_t>(length), why});
            };
            const auto passTab = [&](std::size_t pos) {
                // Adds the spaces a tab stands for beyond its own byte: with 8-column tabs and no
                // earlier tabs, a tab at pos 3 adds 4, so the byte at pos 4 gets column 8.
                tabExtra += tabs - (static_cast<int>(pos) + tabExtra) % tabs - 1;
            };
            for (std::size_t pos = 0; pos < line.size();) {
                if (pos == reserveStart) {
                    add(pos, reserve->length, MailRisk::MachineDependent);
                    // A reserve word is one entry whatever its length, but tabs inside it still
                    // shift the columns after it.
                    for (const std::size_t stop = pos + reserve->length; pos < stop; ++pos)
                        if (bytes[pos] == '\t')
                            passTab(pos);
                    ++reserve;
                    reserveStart = nextReserve();
                    continue;
                }
                const unsigned char b = bytes[pos];
                const bool pair = sjis::isLeadByte(b) && pos + 1 < line.size() &&
                                  bytes[pos + 1] != '\r' && bytes[pos + 1] != '\n';
                // The prefilter: a pair is looked up by both bytes, any other byte by itself.
                if (!withTokens && (pair ? doubleStarts[b << 8 | bytes[pos + 1]] : singleStarts[b]))
                    return true;
                if (b < 0x80) {
                    if (b == '\t')
                        passTab(pos);
                    ++pos;
                } else if (mailsafe::isHalfWidthKana(b)) {
                    // A run of half-width kana is one place: one word, one replacement.
                    std::size_t stop = pos + 1;
                    // A run ends at a reserve token so the token is reported on its own. In the
                    // first walk it also ends before a byte that may begin a reserve word, so the
                    // next iteration returns true there.
                    while (stop < line.size() && mailsafe::isHalfWidthKana(bytes[stop]) &&
                           stop != reserveStart && (withTokens || !singleStarts[bytes[stop]]))
                        ++stop;
                    add(pos, stop - pos, MailRisk::HalfWidthKana);
                    pos = stop;
                } else if (pair) {
                    // A double-byte character outside JIS X 0208 cannot be carried by ISO-2022-JP.
                    if (!mailsafe::isJisX0208(b, bytes[pos + 1]))
                        add(pos, 2, MailRisk::NotInIso2022Jp);
                    pos += 2;
                } else {
                    ++pos; // a lead byte at the line's end, or 0x80, 0xA0, 0xFD-0xFF
                }
            }
            return false;
        };
        // Only a line that may hold a reserve word pays for tokenising; the kana and JIS entries
        // of the first walk are dropped and found again, this time split at the reserve tokens.
        if (walk(false)) {
            entries.resize(lineFirstEntry);
            highlighter.tokenize(line, tokens);
            walk(true);
        }
        if (end >= text.size())
            break;
        // CR LF is one break and skips two bytes; a lone CR or LF skips one.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return entries;
}

std::optional<std::string> mailRiskReplacement(std::string_view text, const MailRiskEntry& entry) {
    // A long line has no replacement, and an entry whose bytes lie outside this text gets none.
    if (entry.why == MailRisk::LongLine || entry.offset < 0 ||
        static_cast<std::size_t>(entry.offset) + entry.length > text.size())
        return std::nullopt;
    const std::string_view place =
        text.substr(static_cast<std::size_t>(entry.offset), entry.length);
    std::string out;
    for (std::size_t pos = 0; pos < place.size();) {
        const auto r = mailsafe::replacementAt(place, pos);
        // Every unit of the place needs a replacement that ends within the place; one missing unit
        // leaves the whole entry without a replacement.
        if (!r || pos + r->length > place.size())
            return std::nullopt;
        out += r->bytes;
        pos += r->length;
    }
    return out;
}

std::string replaceMailRisks(std::string_view text, const std::vector<MailRiskEntry>& entries,
                             std::size_t* replaced) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    std::size_t copied = 0;
    std::size_t count = 0;
    for (const MailRiskEntry& entry : entries) {
        const auto replacement = mailRiskReplacement(text, entry);
        // Entries are expected in text order: one starting before the bytes already copied is
        // skipped, like one without a replacement, and neither is counted.
        if (!replacement || static_cast<std::size_t>(entry.offset) < copied)
            continue;
        out.append(text.substr(copied, static_cast<std::size_t>(entry.offset) - copied));
        out += *replacement;
        copied = static_cast<std::size_t>(entry.offset) + entry.length;
        ++count;
    }
    out.append(text.substr(copied));
    if (replaced)
        *replaced = count;
    return out;
}

std::string_view mailRiskReason(MailRisk why) {
    switch (why) {
    case MailRisk::MachineDependent:
        return "機種依存文字";
    case MailRisk::HalfWidthKana:
        return "半角カナ";
    case MailRisk::NotInIso2022Jp:
        return "JIS (ISO-2022-JP) にない文字";
    case MailRisk::LongLine:
        return "長すぎる行";
    }
    // A value outside the enumerators gets an empty reason.
    return {};
}

} // namespace sorvin
