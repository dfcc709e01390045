#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvin {

// One entry of the headline pane.
struct HeadlineNode {
    std::string
        text; // the line as shown: whole for a first-lines headline, else its first 60 bytes
    std::int64_t offset; // text offset of the line's first byte (64-bit: no limit on text size)
    bool operator==(const HeadlineNode&) const = default;
};

inline constexpr std::size_t kHeadlineBlockSize = 8192;
inline constexpr std::size_t kHeadlineTextBytes = 60;

// Headlines of the whole text (lines joined with CR LF), in text order: the first
// non-empty line among lines 0-3 when only blank lines stand above it, then every
// non-empty line that follows three or more blank lines. The text is searched in blocks
// of `blockSize` bytes that overlap by 7, so that each occurrence of the separator
// CR LF ×4 lies inside exactly one block. `betweenBlocks` runs after each block in which
// a separator was found, except the final block, so the caller can keep its window
// alive; when it returns false the scan stops there and returns what it found so far
// (the caller must not let the text change under the scan and then go on). The result
// does not depend on the block size (at least 8; less counts as 8).
std::vector<HeadlineNode> scanHeadlines(std::string_view text,
                                        const std::function<bool()>& betweenBlocks = {},
                                        std::size_t blockSize = kHeadlineBlockSize);

} // namespace sorvin
