#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace sorvin {

class TForm1;

// The about and help dialog, which also keeps the signature: modeless, created
// hidden at start-up and hidden again, never destroyed, when closed. The memo
// holds the signature for the whole run, registered or not.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(TForm1& form1);

    TForm1& form1() const { return m_form1; }
    // The signature file: "SorvSigh.txt" in the program folder.
    QString signatureFilePath() const;

    QTabWidget* TabbedNotebook1 = nullptr;
    QPushButton* ButSign = nullptr;
    QPlainTextEdit* MemoSign = nullptr;

public slots:
    void FormCreate();
    void ButSignClick();

private:
    QWidget* buildOverviewPage();
    QWidget* buildHelpPage1();
    QWidget* buildHelpPage2();

    TForm1& m_form1;
};

} // namespace sorvin
