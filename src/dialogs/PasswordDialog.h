#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace sorvin {

// The modal password dialog of the encrypted commands, created at start-up and
// kept until exit. OK accepts, キャンセル (and Esc) rejects; the field is emptied
// every time the dialog is shown.
class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordDlg(QWidget* parent);

    // Hands the typed password over and empties the field, so the window keeps
    // no copy of it while hidden.
    QString takePassword();

    QLabel* Label1 = nullptr;
    QLineEdit* Password = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace sorvin
