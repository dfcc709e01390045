#include "aids/MailRiskCheck.h"

#include "editor/Highlighter.h"
#include "text/MailSafeReplacement.h"
#include "text/ShiftJis.h"

#include <algorithm>

namespace sorvin {
namespace {

bool hasHighByte(std::string_view line) {
    return std::any_of(line.begin(), line.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

std::size_t lineEndAt(std::string_view text, std::size_t from) {
    const std::size_t end = text.find_first_of("\r\n", from);
    return end == std::string_view::npos ? text.size() : end;
}

} // namespace

std::vector<MailRiskEntry> findMailRisks(std::string_view text, const Highlighter& highlighter,
                                         const MailRiskOptions& options) {
    std::vector<MailRiskEntry> entries;
    std::vector<Token> tokens;
    const int tabs = std::max(1, options.tabSpaceCount);
    std::int64_t lineIndex = 0;
    for (std::size_t start = 0; start <= text.size(); ++lineIndex) {
        const std::size_t end = lineEndAt(text, start);
        const std::string_view line = text.substr(start, end - start);
        if (options.lineLimit > 0 && line.size() > options.lineLimit)
            entries.push_back({static_cast<std::int64_t>(start), lineIndex, 0,
                               static_cast<std::uint32_t>(line.size()), MailRisk::LongLine});
        if (hasHighByte(line)) {
            highlighter.tokenize(line, tokens);
            auto token = tokens.begin();
            int column = 0;
            for (std::size_t pos = 0; pos < line.size();) {
                while (token != tokens.end() && token->end() <= pos)
                    ++token;
                const auto b = static_cast<unsigned char>(line[pos]);
                std::size_t length = sjis::charLength(line, pos);
                MailRiskEntry entry{static_cast<std::int64_t>(start + pos), lineIndex, column,
                                    static_cast<std::uint32_t>(length), MailRisk::MachineDependent};
                bool risky = true;
                if (token != tokens.end() && token->kind == TokenKind::Reserve &&
                    token->start == pos) {
                    length = token->length;
                    entry.length = static_cast<std::uint32_t>(length);
                } else if (mailsafe::isHalfWidthKana(b)) {
                    entry.why = MailRisk::HalfWidthKana;
                    if (const auto r = mailsafe::replacementAt(line, pos))
                        entry.length = static_cast<std::uint32_t>(r->length);
                } else if (length == 2 && !mailsafe::isJisX0208(b, static_cast<unsigned char>(line[pos + 1]))) {
                    entry.why = MailRisk::NotInIso2022Jp;
                } else {
                    risky = false;
                }
                if (risky)
                    entries.push_back(entry);
                // Columns advance over the whole place, character by character.
                const std::size_t stop = pos + (risky ? entry.length : length);
                while (pos < stop) {
                    const std::size_t n = sjis::charLength(line, pos);
                    column += line[pos] == '\t' ? tabs - column % tabs : static_cast<int>(n);
                    pos += n;
                }
            }
        }
        if (end >= text.size())
            break;
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return entries;
}

std::optional<std::string> mailRiskReplacement(std::string_view text, const MailRiskEntry& entry) {
    if (entry.why == MailRisk::LongLine || entry.offset < 0 ||
        static_cast<std::size_t>(entry.offset) + entry.length > text.size())
        return std::nullopt;
    const std::string_view place = text.substr(static_cast<std::size_t>(entry.offset), entry.length);
    auto r = mailsafe::replacementAt(place, 0);
    if (!r || r->length != place.size())
        return std::nullopt;
    return std::move(r->bytes);
}

std::string replaceMailRisks(std::string_view text, const std::vector<MailRiskEntry>& entries,
                             std::size_t* replaced) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    std::size_t copied = 0;
    std::size_t count = 0;
    for (const MailRiskEntry& entry : entries) {
        const auto replacement = mailRiskReplacement(text, entry);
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
    return {};
}

} // namespace sorvin
