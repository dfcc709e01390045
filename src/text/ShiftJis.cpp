/*
 * Character walks over Shift-JIS text, built on charLength and CharCursor.
 */
#include "ShiftJis.h"

namespace sorvin::sjis {

std::size_t charStartAt(std::string_view s, std::size_t lineStart, std::size_t pos) {
    std::size_t p = lineStart;
    // A character that starts before `pos` and runs past it gives its own start: for the two bytes
    // 88 9F, pos 1 gives 0. A `pos` at or before `lineStart` gives `lineStart`.
    while (p < pos) {
        const std::size_t len = charLength(s, p);
        if (p + len > pos)
            return p;
        p += len;
    }
    return p;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    CharCursor ca(a);
    CharCursor cb(b);
    while (!ca.atEnd() && !cb.atEnd()) {
        const std::string_view x = ca.current();
        const std::string_view y = cb.current();
        // The texts have the same byte count, but their characters can still split differently, so
        // unequal lengths here mean unequal texts.
        if (x.size() != y.size())
            return false;
        if (x.size() == 1 ? asciiLower(x[0]) != asciiLower(y[0]) : x != y)
            return false;
        ca.next();
        cb.next();
    }
    return ca.atEnd() && cb.atEnd();
}

std::size_t countChars(std::string_view s) {
    std::size_t n = 0;
    for (CharCursor c(s); !c.atEnd(); c.next())
        ++n;
    return n;
}

} // namespace sorvin::sjis
