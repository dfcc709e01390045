#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvin {

class Highlighter;

// Why a place of the text may not arrive as written.
enum class MailRisk : std::uint8_t {
    MachineDependent, // a machine-dependent character (a reserve word of the highlighter)
    HalfWidthKana,
    NotInIso2022Jp, // a character that ISO-2022-JP cannot carry
    LongLine,       // a line longer than the limit, when sent without wrapping
};

// One place, kept small: a text may hold millions. The character and its
// replacement are read from the text when shown.
struct MailRiskEntry {
    std::int64_t offset = 0;  // text offset of the place's first byte
    std::int64_t line = 0;    // 0-based
    std::int32_t column = 0;  // 0-based, half-width columns, tabs expanded
    std::uint32_t length = 0; // bytes of the place (a run of half-width kana, a long reserve word)
    MailRisk why = MailRisk::MachineDependent;
    bool operator==(const MailRiskEntry&) const = default;
};

struct MailRiskOptions {
    // Lines longer than this many bytes are listed; 0 lists none (the text is sent wrapped).
    std::size_t lineLimit = 998;
    int tabSpaceCount = 8;
};

// The risky places of a text (Shift-JIS, lines ended by CR LF, CR or LF), in text
// order, one entry per place: a machine-dependent character (a reserve word),
// a run of half-width kana, or a character outside ISO-2022-JP. A line of ASCII
// alone holds none, so it costs a scan for a high byte.
std::vector<MailRiskEntry> findMailRisks(std::string_view text, const Highlighter& highlighter,
                                         const MailRiskOptions& options = {});

// The safe replacement of an entry found in `text`, or nothing when it has none.
std::optional<std::string> mailRiskReplacement(std::string_view text, const MailRiskEntry& entry);

// `text` with every entry that has a safe replacement replaced; `replaced`
// receives how many were.
std::string replaceMailRisks(std::string_view text, const std::vector<MailRiskEntry>& entries,
                             std::size_t* replaced = nullptr);

// The Japanese reason shown beside an entry.
std::string_view mailRiskReason(MailRisk why);

} // namespace sorvin
