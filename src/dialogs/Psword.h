#pragma once

#include <QDialog>
#include <QString>

namespace sorvin {

// The modal password dialog of the encrypted commands, created at start-up and
// kept until exit.
class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordDlg(QWidget* parent);

    // The text of the password field.
    QString passwordText() const;
};

} // namespace sorvin
