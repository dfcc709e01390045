#pragma once

#include <string>
#include <vector>

namespace sorvin::test {

// The whole text of a document of these lines: CR LF between them, none after the last.
inline std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += lines[i];
    }
    return text;
}

} // namespace sorvin::test
