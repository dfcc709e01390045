#pragma once

#include <QDialog>

namespace sorvin {

class TForm1;

// The settings dialog "各種設定": modeless, created once after the main window
// and hidden, never destroyed, when closed. Its controls change the main
// window's components directly.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(TForm1& form1);

    TForm1& form1() const { return m_form1; }

private:
    TForm1& m_form1;
};

} // namespace sorvin
