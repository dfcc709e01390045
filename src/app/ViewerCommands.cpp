// The headline viewer of the main window.
#include "app/MEdit.h"

namespace sorvin {

void TForm1::ViewerClick() {}

void TForm1::ReViewer1Click() {}

void TForm1::Outline1Click() {}

void TForm1::DisposeOutlinedata() {}

void TForm1::DelRtClick() {}

void TForm1::FontSetClick() {}

} // namespace sorvin
