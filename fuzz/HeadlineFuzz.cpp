// The headline scan gives the same nodes for every block size, and the line-break
// removal plan only ever deletes blank lines.
#include "FuzzInput.h"

#include "viewer/HeadlineScan.h"
#include "viewer/LineBreakRemoval.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::size_t blockSize = 8 + in.below(64);
    const std::size_t staleShift = in.below(8);
    const std::string text = withCrLf(in.rest());

    const auto reference = sorvin::scanHeadlines(text);
    FUZZ_CHECK(sorvin::scanHeadlines(text, {}, blockSize) == reference);

    // Offsets as stored by an earlier scan may be stale: shift some of them.
    std::vector<std::int64_t> offsets;
    for (std::size_t i = 0; i < reference.size(); ++i)
        offsets.push_back(reference[i].offset +
                          static_cast<std::int64_t>(i % 3 == 0 ? staleShift : 0));

    std::vector<std::string> lines = splitLines(text);
    for (const std::size_t index : sorvin::planLineBreakRemoval(text, offsets)) {
        FUZZ_CHECK(index < lines.size());
        FUZZ_CHECK(lines[index].empty());
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return 0;
}
