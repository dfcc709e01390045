#include "ShiftJis.h"

namespace sorvin::sjis {

std::size_t charStartAt(std::string_view s, std::size_t lineStart, std::size_t pos) {
    std::size_t p = lineStart;
    while (p < pos) {
        const std::size_t len = charLength(s, p);
        if (p + len > pos)
            return p;
        p += len;
    }
    return p;
}

std::size_t countChars(std::string_view s) {
    std::size_t n = 0;
    for (CharCursor c(s); !c.atEnd(); c.next())
        ++n;
    return n;
}

} // namespace sorvin::sjis
