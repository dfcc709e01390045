/*
 * Builds and runs the print dialog for a document. The constructor builds the widgets, fills them
 * from a private copy of the print settings, then shows the printer and paper choice. While the
 * user edits, the chosen printer and page layout are kept in a working copy, and `m_showing` stops
 * the widget signals from rewriting that choice while the code fills the widgets itself. Preview
 * and print read the current widgets through chosenSettings(). Only OK or a finished print write
 * the settings and the printer choice back to the caller's objects through copyBack().
 */
#include "dialogs/PrintSettingsDialog.h"

#include "app/SjisText.h"
#include "dialogs/PrintJob.h"
#include "dialogs/PrintPreviewWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

namespace sorvin {
namespace {

using printing::THeaderAlign;
using printing::TPageOption;
using printing::TRangeOption;

// A PDF file has no unprintable edge; it gets the one of a common printer, so
// that the design margins of 0 still keep the text off the paper's edge.
constexpr double kPdfEdgeMm = 5;
// Pixels per inch that font heights are stored in; pointSizeOf and chosenSettings convert between
// stored pixel heights and shown point sizes with it.
constexpr double kDesignDpi = 96;

// The order of this list is the order of the paper combo. A page size from elsewhere that is
// missing here is appended by showPageLayout.
const QList<QPageSize::PageSizeId> kPaperSizes{
    QPageSize::A3,    QPageSize::A4,     QPageSize::A5,   QPageSize::JisB4,
    QPageSize::JisB5, QPageSize::Letter, QPageSize::Legal};

// The box is created without a parent; the layout it is added to gives it the dialog's widget tree
// as owner.
QSpinBox* spinBox(int minimum, int maximum, const QString& suffix = {}) {
    auto* box = new QSpinBox;
    box->setRange(minimum, maximum);
    box->setSuffix(suffix);
    return box;
}

// The item index is cast straight to and from THeaderAlign, so the order of these items must
// follow that enum.
QComboBox* alignBox() {
    auto* box = new QComboBox;
    box->addItems({QStringLiteral("なし"), QStringLiteral("左"), QStringLiteral("中央"),
                   QStringLiteral("右")});
    return box;
}

// A stored height of 0 shows as 9 points. Otherwise the sign is dropped and pixels become points:
// a height of -12 gives 12 * 72 / 96 = 9.
int pointSizeOf(std::int32_t height) {
    return height == 0 ? 9 : static_cast<int>(std::lround(std::abs(height) * 72.0 / kDesignDpi));
}

// A text of the settings back from its field: the stored bytes stay as they
// were unless the user changed the text.
std::string textBack(const QString& shown, const std::string& stored) {
    // Text the user left alone is never passed through toSjis, so its stored bytes come back
    // unchanged.
    return shown == fromSjis(stored) ? stored : toSjis(shown);
}

} // namespace

// With no default printer the name stays empty, which selects a PDF file. The start paper is A4
// portrait.
PrinterChoice PrinterChoice::initial() {
    PrinterChoice choice;
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    choice.printerName = printer.isNull() ? QString() : printer.printerName();
    choice.pageLayout = pageLayoutFor(
        choice.printerName, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}));
    return choice;
}

// Only the size and orientation of `wanted` are used; its margins are always replaced.
QPageLayout PrinterChoice::pageLayoutFor(const QString& printerName, const QPageLayout& wanted) {
    if (printerName.isEmpty())
        return QPageLayout(wanted.pageSize(), wanted.orientation(),
                           QMarginsF(kPdfEdgeMm, kPdfEdgeMm, kPdfEdgeMm, kPdfEdgeMm),
                           QPageLayout::Millimeter);
    // A printer's own margins are its printable area.
    QPrinter printer(QPrinterInfo::printerInfo(printerName), QPrinter::HighResolution);
    // The size and orientation are set on the printer first so that the layout it returns carries
    // that printer's margins for this paper.
    printer.setPageSize(wanted.pageSize());
    printer.setPageOrientation(wanted.orientation());
    return printer.pageLayout();
}

// m_initial and m_choice are copies, while m_target and m_targetChoice refer to the caller's
// objects and are written only by copyBack.
TFormStringsPrint::TFormStringsPrint(printing::TStringsPrinter& printer,
                                     const PrintDocument& document, PrinterChoice& choice,
                                     QWidget* parent)
    : QDialog(parent), m_target(printer), m_initial(printer), m_document(document),
      m_targetChoice(choice), m_choice(choice) {
    setObjectName(QStringLiteral("FormStringsPrint"));
    setWindowTitle(QStringLiteral(" 印刷(白黒)"));
    setModal(true);
    // The widgets must exist before showSettings and showPageLayout fill them. Filling them then
    // fires the radio-button signals, which sets the enabled state of the range fields.
    buildWidgets();
    showSettings();
    showPageLayout();
}

void TFormStringsPrint::buildWidgets() {
    auto* root = new QVBoxLayout(this);

    auto* printerGroup = new QGroupBox(QStringLiteral("プリンタ"));
    auto* printerGrid = new QGridLayout(printerGroup);
    m_printer = new QComboBox;
    m_printer->setObjectName(QStringLiteral("printer"));
    // Each printer item stores its own name as data. The last item stores an empty string, which
    // means a PDF file everywhere else in this class.
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        m_printer->addItem(name, name);
    m_printer->addItem(QStringLiteral("PDF ファイル"), QString());
    auto* setup = new QPushButton(QStringLiteral("プリンタ設定"));
    m_paperSize = new QComboBox;
    for (QPageSize::PageSizeId id : kPaperSizes)
        m_paperSize->addItem(QPageSize::name(id), static_cast<int>(id));
    m_portrait = new QRadioButton(QStringLiteral("縦"));
    m_landscape = new QRadioButton(QStringLiteral("横"));
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(m_portrait);
    orientation->addWidget(m_landscape);
    printerGrid->addWidget(m_printer, 0, 0, 1, 3);
    printerGrid->addWidget(setup, 0, 3);
    printerGrid->addWidget(new QLabel(QStringLiteral("用紙サイズ")), 1, 0);
    printerGrid->addWidget(m_paperSize, 1, 1);
    printerGrid->addWidget(new QLabel(QStringLiteral("用紙の向き")), 1, 2);
    printerGrid->addLayout(orientation, 1, 3);
    root->addWidget(printerGroup);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    root->addLayout(columns);

    auto* fontGroup = new QGroupBox(QStringLiteral("フォント"));
    auto* fontGrid = new QGridLayout(fontGroup);
    m_fontName = new QComboBox;
    m_fontName->setEditable(true);
    m_fontName->addItems(QFontDatabase::families(QFontDatabase::Japanese));
    m_fontSize = spinBox(1, 200);
    fontGrid->addWidget(new QLabel(QStringLiteral("フォントの種類")), 0, 0);
    fontGrid->addWidget(m_fontName, 0, 1);
    fontGrid->addWidget(new QLabel(QStringLiteral("フォントサイズ")), 1, 0);
    fontGrid->addWidget(m_fontSize, 1, 1);
    left->addWidget(fontGroup);

    const QString mm = QStringLiteral(" mm");
    auto* layoutGroup = new QGroupBox(QStringLiteral("レイアウト"));
    auto* layoutGrid = new QGridLayout(layoutGroup);
    m_marginLeft = spinBox(0, 500, mm);
    m_marginRight = spinBox(0, 500, mm);
    m_marginTop = spinBox(0, 500, mm);
    m_marginBottom = spinBox(0, 500, mm);
    m_columnCount = spinBox(1, 3);
    m_columnCount->setObjectName(QStringLiteral("ColumnCount"));
    m_columnSpace = spinBox(0, 500, mm);
    m_marginLine = spinBox(0, 100, mm);
    const std::pair<const char*, QSpinBox*> measures[] = {
        {"左余白", m_marginLeft},   {"右余白", m_marginRight},   {"上余白", m_marginTop},
        {"下余白", m_marginBottom}, {"印刷列数", m_columnCount}, {"列間隔", m_columnSpace},
        {"行間隔", m_marginLine},
    };
    int row = 0;
    // Two measures per grid row: entry n goes to row n / 2, label column (n % 2) * 2. For example,
    // entry 4 (印刷列数) lands in row 2, columns 0 and 1, and entry 6 in row 3, columns 0 and 1.
    for (const auto& [label, box] : measures) {
        layoutGrid->addWidget(new QLabel(QString::fromUtf8(label)), row / 2, (row % 2) * 2);
        layoutGrid->addWidget(box, row / 2, (row % 2) * 2 + 1);
        ++row;
    }
    left->addWidget(layoutGroup);

    auto* headerGroup = new QGroupBox(QStringLiteral("ヘッダ・フッタ"));
    auto* headerGrid = new QGridLayout(headerGroup);
    m_headerAlign = alignBox();
    m_header = new QLineEdit;
    m_header->setObjectName(QStringLiteral("Header"));
    m_footerAlign = alignBox();
    m_footer = new QLineEdit;
    headerGrid->addWidget(new QLabel(QStringLiteral("ヘッダ")), 0, 0);
    headerGrid->addWidget(m_headerAlign, 0, 1);
    headerGrid->addWidget(new QLabel(QStringLiteral("ヘッダ内容")), 0, 2);
    headerGrid->addWidget(m_header, 0, 3);
    headerGrid->addWidget(new QLabel(QStringLiteral("フッタ")), 1, 0);
    headerGrid->addWidget(m_footerAlign, 1, 1);
    headerGrid->addWidget(new QLabel(QStringLiteral("フッタ内容")), 1, 2);
    headerGrid->addWidget(m_footer, 1, 3);
    left->addWidget(headerGroup);

    auto* lineGroup = new QGroupBox(QStringLiteral("印刷範囲(行)"));
    auto* lineGrid = new QGridLayout(lineGroup);
    m_lineNumber = new QCheckBox(QStringLiteral("行No印刷"));
    m_firstLineNumber = spinBox(0, 99999999);
    m_wordBreak = new QCheckBox(QStringLiteral("ﾜｰﾄﾞﾌﾞﾚｰｸ"));
    m_linesWhole = new QRadioButton(QStringLiteral("全て"));
    m_linesRange = new QRadioButton(QStringLiteral("範囲指定"));
    m_startLine = spinBox(1, INT_MAX);
    m_lastLine = spinBox(0, INT_MAX);
    m_lastLine->setSpecialValueText(QStringLiteral("最後まで"));
    lineGrid->addWidget(m_lineNumber, 0, 0);
    lineGrid->addWidget(new QLabel(QStringLiteral("開始行No設定")), 0, 1);
    lineGrid->addWidget(m_firstLineNumber, 0, 2);
    lineGrid->addWidget(m_wordBreak, 0, 3);
    lineGrid->addWidget(m_linesWhole, 1, 0);
    lineGrid->addWidget(m_linesRange, 1, 1);
    lineGrid->addWidget(new QLabel(QStringLiteral("開始行")), 2, 0);
    lineGrid->addWidget(m_startLine, 2, 1);
    lineGrid->addWidget(new QLabel(QStringLiteral("終了行")), 2, 2);
    lineGrid->addWidget(m_lastLine, 2, 3);
    right->addWidget(lineGroup);

    auto* pageGroup = new QGroupBox(QStringLiteral(" 印刷範囲(ページ) "));
    auto* pageGrid = new QGridLayout(pageGroup);
    m_pagesWhole = new QRadioButton(QStringLiteral("全て"));
    m_pagesRange = new QRadioButton(QStringLiteral("範囲指定"));
    m_startPage = spinBox(1, 99999999);
    m_lastPage = spinBox(1, 99999999);
    m_firstPageNumber = spinBox(-99999999, 99999999);
    m_pageOption = new QComboBox;
    m_pageOption->addItems(
        {QStringLiteral("両面"), QStringLiteral("奇数ページ"), QStringLiteral("偶数ページ")});
    pageGrid->addWidget(m_pagesWhole, 0, 0);
    pageGrid->addWidget(m_pagesRange, 0, 1);
    pageGrid->addWidget(new QLabel(QStringLiteral("開始ページ")), 1, 0);
    pageGrid->addWidget(m_startPage, 1, 1);
    pageGrid->addWidget(new QLabel(QStringLiteral("終了ページ")), 1, 2);
    pageGrid->addWidget(m_lastPage, 1, 3);
    pageGrid->addWidget(new QLabel(QStringLiteral("開始ページNo設定:")), 2, 0);
    pageGrid->addWidget(m_firstPageNumber, 2, 1);
    pageGrid->addWidget(new QLabel(QStringLiteral("ページオプション")), 2, 2);
    pageGrid->addWidget(m_pageOption, 2, 3);
    right->addWidget(pageGroup);
    right->addStretch();

    // Each pair of radio buttons is a group of its own.
    for (auto [whole, range] :
         {std::pair{m_linesWhole, m_linesRange}, std::pair{m_pagesWhole, m_pagesRange}}) {
        // Each pair gets its own exclusive group, so checking a button clears only its partner.
        auto* group = new QButtonGroup(this);
        group->addButton(whole);
        group->addButton(range);
    }
    // The start and end fields of each range can be edited only while that range's 範囲指定 button is
    // checked.
    auto enableRanges = [this] {
        m_startLine->setEnabled(m_linesRange->isChecked());
        m_lastLine->setEnabled(m_linesRange->isChecked());
        m_startPage->setEnabled(m_pagesRange->isChecked());
        m_lastPage->setEnabled(m_pagesRange->isChecked());
    };
    for (QRadioButton* b : {m_linesWhole, m_linesRange, m_pagesWhole, m_pagesRange})
        connect(b, &QRadioButton::toggled, this, enableRanges);

    auto* buttons = new QHBoxLayout;
    auto* preview = new QPushButton(QStringLiteral("プレビュー"));
    auto* print = new QPushButton(QStringLiteral("印　刷"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"));
    auto* help = new QPushButton(QStringLiteral("ヘルプ"));
    ok->setDefault(true);
    buttons->addWidget(preview);
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    root->addLayout(buttons);

    connect(setup, &QPushButton::clicked, this, &TFormStringsPrint::printerSetupClicked);
    connect(preview, &QPushButton::clicked, this, &TFormStringsPrint::previewClicked);
    connect(print, &QPushButton::clicked, this, &TFormStringsPrint::printClicked);
    connect(ok, &QPushButton::clicked, this, &TFormStringsPrint::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &TFormStringsPrint::helpClicked);
    // These connections are made after the combos are filled, so adding the items does not call
    // the handlers.
    connect(m_printer, &QComboBox::currentIndexChanged, this, [this] { printerChanged(); });
    connect(m_paperSize, &QComboBox::currentIndexChanged, this,
            [this] { pageLayoutFromWidgets(); });
    // Checking landscape unchecks portrait, so this one connection sees both changes.
    connect(m_portrait, &QRadioButton::toggled, this, [this] { pageLayoutFromWidgets(); });
}

// Fills every settings widget from m_initial. Enum fields are shown by their integer value as the
// combo index.
void TFormStringsPrint::showSettings() {
    const printing::TStringsPrinter& s = m_initial;
    m_fontName->setEditText(fromSjis(s.Font.Name));
    m_fontSize->setValue(pointSizeOf(s.Font.Height));
    m_marginLeft->setValue(s.MarginLeft);
    m_marginRight->setValue(s.MarginRight);
    m_marginTop->setValue(s.MarginTop);
    m_marginBottom->setValue(s.MarginBottom);
    m_columnCount->setValue(s.ColumnCount);
    m_columnSpace->setValue(s.ColumnSpace);
    m_marginLine->setValue(s.MarginLine);
    m_header->setText(fromSjis(s.Header));
    m_headerAlign->setCurrentIndex(static_cast<int>(s.HeaderAlign));
    m_footer->setText(fromSjis(s.Footer));
    m_footerAlign->setCurrentIndex(static_cast<int>(s.FooterAlign));
    m_lineNumber->setChecked(s.LineNumber);
    m_firstLineNumber->setValue(s.FirstLineNumber);
    m_wordBreak->setChecked(s.WordBreak);
    m_pageOption->setCurrentIndex(static_cast<int>(s.PageOption));
    (s.RangeOption == TRangeOption::roRange ? m_pagesRange : m_pagesWhole)->setChecked(true);
    m_startPage->setValue(s.StartPage);
    m_lastPage->setValue(s.LastPage);
    m_firstPageNumber->setValue(s.FirstPageNumber);
    (s.LineRangeOption == TRangeOption::roRange ? m_linesRange : m_linesWhole)->setChecked(true);
    m_startLine->setValue(s.StartLine);
    m_lastLine->setValue(s.LastLine);
}

// Filling these widgets fires their signals. m_showing makes printerChanged and
// pageLayoutFromWidgets return early, so m_choice.pageLayout keeps the margins it already has.
void TFormStringsPrint::showPageLayout() {
    m_showing = true;
    const int printer = m_printer->findData(m_choice.printerName);
    // A printer name that is not in the list falls back to the last item, the PDF file.
    m_printer->setCurrentIndex(printer >= 0 ? printer : m_printer->count() - 1);
    // The name is read back from the combo, so a printer that was not found becomes the empty
    // name, a PDF file.
    m_choice.printerName = m_printer->currentData().toString();
    const QPageSize size = m_choice.pageLayout.pageSize();
    int paper = m_paperSize->findData(static_cast<int>(size.id()));
    if (paper < 0) {
        m_paperSize->addItem(size.name(), static_cast<int>(size.id()));
        paper = m_paperSize->count() - 1;
    }
    m_paperSize->setCurrentIndex(paper);
    (m_choice.pageLayout.orientation() == QPageLayout::Landscape ? m_landscape : m_portrait)
        ->setChecked(true);
    m_showing = false;
}

// Rebuilds the layout from the paper combo and the orientation buttons, then lets pageLayoutFor
// set the margins for the current printer or for PDF.
void TFormStringsPrint::pageLayoutFromWidgets() {
    if (m_showing)
        return;
    const QPageLayout wanted(
        QPageSize(static_cast<QPageSize::PageSizeId>(m_paperSize->currentData().toInt())),
        m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait, {});
    m_choice.pageLayout = PrinterChoice::pageLayoutFor(m_choice.printerName, wanted);
}

// Margins depend on the printer, so the layout is rebuilt for the new one.
void TFormStringsPrint::printerChanged() {
    if (m_showing)
        return;
    m_choice.printerName = m_printer->currentData().toString();
    pageLayoutFromWidgets();
}

printing::TStringsPrinter TFormStringsPrint::chosenSettings() const {
    // Starting from m_initial carries over every field the dialog has no widget for.
    printing::TStringsPrinter s = m_initial;
    s.Font.Name = textBack(m_fontName->currentText(), m_initial.Font.Name);
    // The height changes only with the size, so an untouched odd height stays.
    if (m_fontSize->value() != pointSizeOf(m_initial.Font.Height))
        s.Font.Height =
            -static_cast<std::int32_t>(std::lround(m_fontSize->value() * kDesignDpi / 72.0));
    s.MarginLeft = m_marginLeft->value();
    s.MarginRight = m_marginRight->value();
    s.MarginTop = m_marginTop->value();
    s.MarginBottom = m_marginBottom->value();
    s.ColumnCount = m_columnCount->value();
    s.ColumnSpace = m_columnSpace->value();
    s.MarginLine = m_marginLine->value();
    s.Header = textBack(m_header->text(), m_initial.Header);
    s.HeaderAlign = static_cast<THeaderAlign>(m_headerAlign->currentIndex());
    s.Footer = textBack(m_footer->text(), m_initial.Footer);
    s.FooterAlign = static_cast<THeaderAlign>(m_footerAlign->currentIndex());
    s.LineNumber = m_lineNumber->isChecked();
    s.FirstLineNumber = m_firstLineNumber->value();
    s.WordBreak = m_wordBreak->isChecked();
    s.PageOption = static_cast<TPageOption>(m_pageOption->currentIndex());
    s.RangeOption = m_pagesRange->isChecked() ? TRangeOption::roRange : TRangeOption::roWhole;
    s.StartPage = m_startPage->value();
    s.LastPage = m_lastPage->value();
    s.FirstPageNumber = m_firstPageNumber->value();
    s.LineRangeOption = m_linesRange->isChecked() ? TRangeOption::roRange : TRangeOption::roWhole;
    s.StartLine = m_startLine->value();
    s.LastLine = m_lastLine->value();
    return s;
}

// Writes the chosen settings and printer choice into the caller's objects; the dialog itself does
// not change them anywhere else.
void TFormStringsPrint::copyBack() {
    m_target = chosenSettings();
    m_targetChoice = m_choice;
}

void TFormStringsPrint::okClicked() {
    copyBack();
    accept();
}

// Any std::exception from building the job or printing is shown in a message box and leaves the
// dialog open, with nothing copied back.
void TFormStringsPrint::printClicked() {
    try {
        PrintJob job(chosenSettings(), m_document, m_choice.pageLayout);
        if (m_choice.printerName.isEmpty()) {
            const QFileInfo document(m_document.path);
            // An unsaved document suggests 新規ファイル.pdf in the home folder; otherwise the suggestion
            // is the document's own name with .pdf, in its folder.
            const QString suggested =
                m_document.path.isEmpty()
                    ? QDir::home().filePath(QStringLiteral("新規ファイル.pdf"))
                    : document.dir().filePath(document.completeBaseName() + QStringLiteral(".pdf"));
            QString path =
                QFileDialog::getSaveFileName(this, QStringLiteral("PDF ファイルに印刷"), suggested,
                                             QStringLiteral("PDF ファイル (*.pdf)"));
            // An empty path means the file dialog was cancelled.
            if (path.isEmpty())
                return; // back to the dialog
            // A name without a suffix gets .pdf, so "report" becomes "report.pdf", while
            // "report.txt" is kept as typed.
            if (QFileInfo(path).suffix().isEmpty())
                path += QStringLiteral(".pdf");
            job.printToPdf(path);
        } else {
            QPrinter printer(QPrinterInfo::printerInfo(m_choice.printerName),
                             QPrinter::HighResolution);
            printer.setPageLayout(m_choice.pageLayout);
            printer.setColorMode(QPrinter::GrayScale);
            printer.setDocName(m_document.path.isEmpty() ? QStringLiteral("新規ファイル")
                                                         : QFileInfo(m_document.path).fileName());
            job.printTo(printer);
        }
    } catch (const std::exception& e) {
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    copyBack();
    accept();
}

// The preview runs modally on a snapshot of the current widgets; it copies nothing back and leaves
// the dialog open.
void TFormStringsPrint::previewClicked() {
    PrintPreviewWindow preview(chosenSettings(), m_document, m_choice.pageLayout, this);
    preview.exec();
}

void TFormStringsPrint::helpClicked() {
    QMessageBox::information(
        this, QStringLiteral("ヘルプ"),
        QStringLiteral("ヘッダ内容とフッタ内容には次のキーワードを書けます。\n\n"
                       "%p\tページ番号\n"
                       "%f\tファイル名(パス付き)\n"
                       "%F\tファイル名(パスなし)\n"
                       "%y\t年\n"
                       "%m\t月\n"
                       "%d\t日\n"
                       "%t\t時刻"));
}

// The setup dialog works on a printer of the current choice: PDF output when the name is empty,
// otherwise that printer.
void TFormStringsPrint::printerSetupClicked() {
    QPrinter printer(QPrinter::HighResolution);
    if (m_choice.printerName.isEmpty())
        printer.setOutputFormat(QPrinter::PdfFormat);
    else
        printer.setPrinterName(m_choice.printerName);
    printer.setPageLayout(m_choice.pageLayout);
    QPageSetupDialog setup(&printer, this);
    if (setup.exec() != QDialog::Accepted)
        return;
    // Only the size and orientation from the setup dialog are kept. pageLayoutFor replaces its
    // margins, and showPageLayout then shows the result without firing the handlers.
    m_choice.pageLayout = PrinterChoice::pageLayoutFor(m_choice.printerName, printer.pageLayout());
    showPageLayout();
}

} // namespace sorvin
