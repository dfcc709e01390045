#include "viewer/HeadlineScan.h"

#include <algorithm>
#include <cstring>

namespace sorvin {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kSeparator = "\r\n\r\n\r\n\r\n"; // a line end and three blank lines

bool crLfAt(std::string_view text, std::size_t pos) {
    return pos + 2 <= text.size() && text[pos] == '\r' && text[pos + 1] == '\n';
}

// Length of the line starting at `start`, looking no further than `maxLength` bytes.
std::size_t lineLength(std::string_view text, std::size_t start, std::size_t maxLength) {
    // One byte more, so that a CR LF that ends the line right at the cut is seen.
    const std::size_t window = std::min(maxLength + 1, text.size() - start);
    const void* found = memmem(text.data() + start, window, kCrLf.data(), kCrLf.size());
    if (!found)
        return std::min(maxLength, text.size() - start);
    return static_cast<std::size_t>(static_cast<const char*>(found) - (text.data() + start));
}

} // namespace

std::vector<HeadlineNode> scanHeadlines(std::string_view text,
                                        const std::function<bool()>& betweenBlocks,
                                        std::size_t blockSize) {
    std::vector<HeadlineNode> nodes;
    const std::size_t n = text.size();
    if (n == 0)
        return nodes;

    // The first non-empty line among lines 0-3 with only blank lines above it, shown whole.
    for (std::size_t pos = 0; pos < 8 && pos < n; pos += 2) {
        if (!crLfAt(text, pos)) {
            const std::size_t length = lineLength(text, pos, n - pos);
            nodes.push_back(
                {std::string(text.substr(pos, length)), static_cast<std::int64_t>(pos)});
            break;
        }
    }

    // A CR never belongs to a double-byte character (a lead byte does not pair with
    // it), so every byte match of the separator starts on a character.
    blockSize = std::max(blockSize, kSeparator.size());
    const std::size_t step = blockSize - (kSeparator.size() - 1);
    const std::size_t lastBlock = n / step;
    std::size_t resume = 0; // separators before this were dealt with
    for (std::size_t block = 0; block <= lastBlock; ++block) {
        const std::size_t blockStart = block * step;
        const std::size_t blockEnd = std::min(blockStart + blockSize, n);
        // Separators starting at or after this belong to the next block.
        const std::size_t regionEnd = std::min(blockStart + step, n);
        bool found = false;
        std::size_t pos = std::max(blockStart, resume);
        while (pos + kSeparator.size() <= blockEnd) {
            const void* hit =
                memmem(text.data() + pos, blockEnd - pos, kSeparator.data(), kSeparator.size());
            if (!hit)
                break;
            found = true;
            std::size_t q = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
            // A separator followed by another one 2 bytes later lies inside a longer run
            // of blank lines: only the last of the run leads to a headline.
            while (crLfAt(text, q + kSeparator.size()) && q + 2 < regionEnd)
                q += 2;
            if (crLfAt(text, q + kSeparator.size())) {
                pos = q + 2; // the run goes on in the next block
                break;
            }
            const std::size_t start = q + kSeparator.size();
            if (start < n) {
                const std::size_t length = lineLength(text, start, kHeadlineTextBytes);
                nodes.push_back(
                    {std::string(text.substr(start, length)), static_cast<std::int64_t>(start)});
            }
            pos = start;
        }
        resume = pos;
        if (found && block < lastBlock && betweenBlocks && !betweenBlocks())
            break;
    }
    return nodes;
}

} // namespace sorvin
