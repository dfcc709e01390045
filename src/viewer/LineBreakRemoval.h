#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "viewer/HeadlineScan.h"

namespace sorvin {

// The deletions that take out two of the blank lines before every headline after the
// first: line indices in the order they are to be deleted, each counted in the text as
// it stands at the moment of that deletion (so a plain "delete line i" per entry works).
//
// `offsets` are the stored headline offsets in pane order; the first headline is never
// touched. For each later one the line that holds its offset is found in `text` (the
// whole text, lines joined with CR LF; an offset between CR and LF belongs to the line
// the CR ends) and the two lines directly above it, as the text stands after the
// deletions planned so far, are deleted only when both are blank. The text may have
// been edited since the scan, so a headline whose two lines above are not both blank is
// left alone, as is one with an offset below 0 or past the end of the text, one whose
// line has itself been planned for deletion, and one whose line an earlier headline
// already had. Later indices count only the deletions actually planned.
std::vector<std::size_t> planLineBreakRemoval(std::string_view text,
                                              std::span<const std::int64_t> offsets);

std::vector<std::size_t> planLineBreakRemoval(std::string_view text,
                                              std::span<const HeadlineNode> nodes);

} // namespace sorvin
