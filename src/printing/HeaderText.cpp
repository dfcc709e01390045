/*
 * Replaces the header and footer keywords in a Shift-JIS text, walking it character by character
 * so that the second byte of a double-byte character is never taken for a "%". Each keyword draws
 * on the page number or on the print context.
 */
#include "printing/HeaderText.h"

#include "text/PathParts.h"
#include "text/ShiftJis.h"

#include <cstdio>

namespace sorvin::printing {
namespace {

// Zero-pads to at least two digits: 7 gives "07", and 12 stays "12".
std::string twoDigits(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

} // namespace

std::string expandHeaderKeywords(std::string_view text, std::int64_t pageNumber,
                                 const PrintContext& context) {
    std::string out;
    out.reserve(text.size());
    for (sjis::CharCursor c(text); !c.atEnd(); c.next()) {
        const std::string_view ch = c.current();
        // Index of the byte after the current character; for a "%" this is the keyword letter.
        const std::size_t next = static_cast<std::size_t>(c.pos() - text.data()) + 1;
        // A "%" in the last byte has no letter after it, so it is copied as it is.
        if (ch != "%" || next >= text.size()) {
            out += ch;
            continue;
        }
        switch (text[next]) {
        case 'p':
            out += std::to_string(pageNumber);
            break;
        case 'f':
            out += context.documentPath;
            break;
        case 'F':
            out += path::fileName(std::string_view(context.documentPath), path::kNative);
            break;
        case 'y':
            out += std::to_string(context.stamp.year);
            break;
        case 'm':
            out += twoDigits(context.stamp.month);
            break;
        case 'd':
            out += twoDigits(context.stamp.day);
            break;
        case 't':
            out += twoDigits(context.stamp.hour) + ":" + twoDigits(context.stamp.minute);
            break;
        // An unknown letter keeps its "%", and the letter is copied on the next turn as an
        // ordinary character.
        default:
            out += ch;
            continue;
        }
        // Skips the letter so that it is not copied after its replacement.
        c.next(); // the keyword's letter
    }
    return out;
}

} // namespace sorvin::printing
