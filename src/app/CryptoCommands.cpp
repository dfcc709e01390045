// Encrypted save and open, and the automatic backup, of the main window.
#include "app/MEdit.h"

namespace sorvin {

void TForm1::SecretOpenClick() {}

void TForm1::SecretSaveClick() {}

void TForm1::Timer1Timer() {}

} // namespace sorvin
