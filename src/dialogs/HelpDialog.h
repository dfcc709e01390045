#pragma once

#include <QDialog>

namespace sorvin {

class TForm1;

// The about and help dialog, which also keeps the signature: modeless, created
// hidden at start-up and hidden again, never destroyed, when closed.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(TForm1& form1);

    TForm1& form1() const { return m_form1; }

private:
    TForm1& m_form1;
};

} // namespace sorvin
