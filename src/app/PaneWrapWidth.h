#pragma once

namespace sorvin {

// The wrap width ColReform derives from the editing pane's visible columns: the
// largest even number that leaves two columns free, within 20 ... 250.
int paneWrapWidth(int visibleColumns);

} // namespace sorvin
