// Tokens of any range of a line equal the tokens of the whole line that overlap it.
#include "FuzzInput.h"

#include "editor/Highlighter.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    static const sorvin::Highlighter highlighter;
    const std::size_t from = in.below(4096);
    const std::size_t length = in.below(4096);
    // Within the look-back window the range result is exact; longer lines are approximated.
    const std::string line(in.rest().substr(0, sorvin::Highlighter::kLookBack));
    if (line.empty())
        return 0;
    const std::size_t begin = from % line.size();
    const std::size_t end = std::min(line.size(), begin + 1 + length);

    std::vector<sorvin::Token> whole;
    highlighter.tokenize(line, whole);
    std::vector<sorvin::Token> expected;
    for (const auto& token : whole)
        if (token.start < end && token.end() > begin)
            expected.push_back(token);

    std::vector<sorvin::Token> ranged;
    highlighter.tokenizeRange(line, begin, end, ranged);
    FUZZ_CHECK(ranged == expected);

    // Tokens tile the line.
    std::size_t next = 0;
    for (const auto& token : whole) {
        FUZZ_CHECK(token.start == next && token.length > 0);
        next = token.end();
    }
    FUZZ_CHECK(next == line.size());
    return 0;
}
