#pragma once

#include "app/UserDialogs.h"
#include "printing/TStringsPrinter.h"

#include <QDialog>
#include <QPageLayout>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace sorvin {

// The printer and paper of the print dialog. It is no setting of the print
// component, so it lives only while the program runs.
struct PrinterChoice {
    QString printerName; // empty: a PDF file
    QPageLayout pageLayout;

    // The system's default printer, or a PDF file when there is none.
    static PrinterChoice initial();
    // The page layout for a printer (its printable area) or for a PDF file.
    static QPageLayout pageLayoutFor(const QString& printerName, const QPageLayout& wanted);
};

// The print dialog " 印刷(白黒)": every setting of the print component, the
// printer and the paper, preview, print, OK, Cancel and help. It works on a
// copy; OK and printing copy the settings (and the printer choice) back and end
// the dialog with Accepted, Cancel and the close box change nothing.
class TFormStringsPrint : public QDialog {
    Q_OBJECT
public:
    TFormStringsPrint(printing::TStringsPrinter& printer, const PrintDocument& document,
                      PrinterChoice& choice, QWidget* parent = nullptr);

    // The settings as the dialog shows them now.
    printing::TStringsPrinter chosenSettings() const;
    const PrinterChoice& chosenPrinter() const { return m_choice; }

    // Named widgets for the tests and the screenshots.
    QComboBox* printerBox() const { return m_printer; }
    QSpinBox* columnCountBox() const { return m_columnCount; }
    QLineEdit* headerEdit() const { return m_header; }
    QComboBox* headerAlignBox() const { return m_headerAlign; }
    QCheckBox* wordBreakBox() const { return m_wordBreak; }

public slots:
    void okClicked();
    void printClicked();
    void previewClicked();
    void helpClicked();
    void printerSetupClicked();

private:
    void buildWidgets();
    void showSettings();
    void showPageLayout();
    void pageLayoutFromWidgets();
    void printerChanged();
    void copyBack();

    printing::TStringsPrinter& m_target;
    const printing::TStringsPrinter m_initial;
    const PrintDocument& m_document;
    PrinterChoice& m_targetChoice;
    PrinterChoice m_choice;
    bool m_showing = false; // widgets are being filled, not edited

    QComboBox* m_printer = nullptr;
    QComboBox* m_paperSize = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    QComboBox* m_fontName = nullptr;
    QSpinBox* m_fontSize = nullptr;
    QSpinBox* m_marginLeft = nullptr;
    QSpinBox* m_marginRight = nullptr;
    QSpinBox* m_marginTop = nullptr;
    QSpinBox* m_marginBottom = nullptr;
    QSpinBox* m_columnCount = nullptr;
    QSpinBox* m_columnSpace = nullptr;
    QSpinBox* m_marginLine = nullptr;
    QLineEdit* m_header = nullptr;
    QComboBox* m_headerAlign = nullptr;
    QLineEdit* m_footer = nullptr;
    QComboBox* m_footerAlign = nullptr;
    QCheckBox* m_lineNumber = nullptr;
    QSpinBox* m_firstLineNumber = nullptr;
    QCheckBox* m_wordBreak = nullptr;
    QComboBox* m_pageOption = nullptr;
    QRadioButton* m_pagesWhole = nullptr;
    QRadioButton* m_pagesRange = nullptr;
    QSpinBox* m_startPage = nullptr;
    QSpinBox* m_lastPage = nullptr;
    QSpinBox* m_firstPageNumber = nullptr;
    QRadioButton* m_linesWhole = nullptr;
    QRadioButton* m_linesRange = nullptr;
    QSpinBox* m_startLine = nullptr;
    QSpinBox* m_lastLine = nullptr;
};

} // namespace sorvin
