#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvin::printing {

// The moment of printing, as the header and footer keywords show it.
struct PrintStamp {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
};

// What the header and footer keywords refer to besides the page.
struct PrintContext {
    // The current document's path as Shift-JIS bytes; empty for a new text.
    std::string documentPath;
    PrintStamp stamp;
};

// A header or footer text with its keywords replaced: "%p" the page number,
// "%f" the file name with its path, "%F" without it, "%y" the year, "%m" the
// month, "%d" the day (both two digits), "%t" the time (hh:mm). Any other "%"
// stays as it is. The text is Shift-JIS; the walk goes by character.
std::string expandHeaderKeywords(std::string_view text, std::int64_t pageNumber,
                                 const PrintContext& context);

} // namespace sorvin::printing
