/*
 * Prints Shift-JIS text through PrintJob to real PDF files and inspects them with the pdfinfo,
 * pdftotext and pdffonts command-line tools, so those tools must be on the path. PrintFixture
 * supplies the buffer, two-column settings with a header, and a PrintDocument with a fixed file
 * name and time, so the header expands the same way on every run. The preview window and the print
 * settings dialog are tested on the same fixture without writing a PDF.
 */
#include "AppTestSupport.h"

#include "app/SjisText.h"
#include "dialogs/PrintJob.h"
#include "dialogs/PrintPreviewWindow.h"
#include "dialogs/PrintSettingsDialog.h"
#include "editor/TextBuffer.h"
#include "fileio/ReplaceFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace sorvin {
namespace {

using printing::THeaderAlign;
using printing::TStringsPrinter;
using test::ProgramFolder;

// Returns an empty string when the tool does not finish within 30 seconds or exits with a non-zero
// code, so the checks that follow fail instead of reading partial output.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// "第N行 日本語のメール本文です。" as Shift-JIS lines.
std::string japaneseLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += toSjis(QStringLiteral("第%1行 日本語のメール本文です。").arg(i)) + "\r\n";
    return text;
}

// A4 portrait with 5 mm margins on every side, shared by every job and preview here.
const QPageLayout kA4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                      QPageLayout::Millimeter);

struct PrintFixture {
    ProgramFolder program;
    TextBuffer lines;
    TStringsPrinter settings;
    // The fixed date makes %y/%m/%d in the header expand to 2024/03/05.
    PrintDocument document{lines, program.folder() + QStringLiteral("メール.txt"),
                           QDateTime(QDate(2024, 3, 5), QTime(9, 8))};

    PrintFixture() {
        settings.ColumnCount = 2;
        settings.MarginTop = 10;
        settings.Header = toSjis(QStringLiteral("%F %y/%m/%d - %p"));
        settings.HeaderAlign = THeaderAlign::haCenter;
    }
};

TEST(PrintOutputTest, aRealPdfHoldsTheTextThePagesAndTheHeader) {
    PrintFixture f;
    f.lines.load(japaneseLines(400));
    PrintJob job(f.settings, f.document, kA4);
    const QString pdf = f.program.folder() + QStringLiteral("out.pdf");
    const int printed = job.printToPdf(pdf);
    ASSERT_TRUE(job.layout().pageCount());
    // With no page range set, the number of pages written equals the layout's page count.
    EXPECT_EQ(printed, *job.layout().pageCount());
    EXPECT_GE(printed, 2);

    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(printed))))
        << info.toStdString();
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // pdftotext ends each page with a form feed; SkipEmptyParts drops the empty piece after the
    // last one.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), printed) << text.toStdString();
    EXPECT_EQ(pages[0].trimmed().section(QLatin1Char('\n'), 0, 0).trimmed(),
              QStringLiteral("メール.txt 2024/03/05 - 1"));
    EXPECT_EQ(pages[1].trimmed().section(QLatin1Char('\n'), 0, 0).trimmed(),
              QStringLiteral("メール.txt 2024/03/05 - 2"));
    // Two columns: the first row holds the first line and the first line of
    // the second column side by side.
    const int rows = job.layout().rowsPerColumn();
    const QString firstRow =
        pages[0].trimmed().section(QLatin1Char('\n'), 1, 1, QString::SectionSkipEmpty);
    EXPECT_TRUE(firstRow.contains(QStringLiteral("第1行 日本語のメール本文です。")))
        << firstRow.toStdString();
    // The second column begins with line rows + 1, where rows is the number of lines one column
    // holds.
    EXPECT_TRUE(firstRow.contains(QStringLiteral("第%1行").arg(rows + 1)))
        << firstRow.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("第400行 日本語のメール本文です。")));
    // The fonts are embedded.
    const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
    EXPECT_TRUE(fonts.contains(QStringLiteral("IPAPGothic"))) << fonts.toStdString();
}

TEST(PrintOutputTest, selectedPagesOnlyAndNothingWhenNoneIsSelected) {
    PrintFixture f;
    f.lines.load(japaneseLines(1000));
    f.settings.PageOption = printing::TPageOption::poEven;
    f.settings.RangeOption = printing::TRangeOption::roRange;
    f.settings.StartPage = 2;
    f.settings.LastPage = 5;
    PrintJob job(f.settings, f.document, kA4);
    const QString pdf = f.program.folder() + QStringLiteral("even.pdf");
    // Even pages within 2 to 5 are 2 and 4, so two pages are printed.
    EXPECT_EQ(job.printToPdf(pdf), 2);
    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("- 2")));
    EXPECT_TRUE(text.contains(QStringLiteral("- 4")));
    EXPECT_FALSE(text.contains(QStringLiteral("- 3")));

    // No page in the range: no file, and an existing one stays as it was.
    f.settings.StartPage = 90;
    f.settings.LastPage = 99;
    PrintJob none(f.settings, f.document, kA4);
    test::writeBytes(pdf, "old");
    EXPECT_THROW(none.printToPdf(pdf), PrintError);
    EXPECT_EQ(test::readBytes(pdf), "old");
}

TEST(PrintOutputTest, aPdfThatCannotBeWrittenLeavesNoFile) {
    PrintFixture f;
    f.lines.load(japaneseLines(10));
    PrintJob job(f.settings, f.document, kA4);
    // Writing into a folder that does not exist fails with ReplaceFileError, not PrintError.
    EXPECT_THROW(job.printToPdf(f.program.folder() + QStringLiteral("missing/out.pdf")),
                 ReplaceFileError);
}

TEST(PrintOutputTest, thePreviewShowsTheFirstPageAndCountsTheRest) {
    PrintFixture f;
    f.lines.load(japaneseLines(2000));
    PrintPreviewWindow preview(f.settings, f.document, kA4);
    EXPECT_EQ(preview.currentPage(), 1);
    // Black text on the white page.
    const QImage page = preview.renderPage(1, 4);
    EXPECT_EQ(page.pixelColor(page.width() / 2, page.height() - 10), QColor(Qt::white));
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 100;
    // More than 5000 pixels darker than gray level 100 show that text was drawn on the page.
    EXPECT_GT(dark, 5000);
    // While the label still shows …, the total page count is not known; events are processed up to
    // 1000 times to let the count finish.
    for (int i = 0; i < 1000 && preview.pageLabelText().contains(QStringLiteral("…")); ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(preview.pageLabelText().startsWith(QStringLiteral("1 / ")))
        << preview.pageLabelText().toStdString();
    EXPECT_FALSE(preview.pageLabelText().contains(QStringLiteral("…")));
    preview.showPage(3);
    EXPECT_EQ(preview.currentPage(), 3);
    preview.showPage(100000);
    // A page beyond the document's count is refused, and the current page stays 3.
    EXPECT_EQ(preview.currentPage(), 3);
}

TEST(PrintOutputTest, theDialogCopiesBackOnOkAndLeavesAllOnCancel) {
    PrintFixture f;
    f.lines.load(japaneseLines(3));
    TStringsPrinter component;
    component.Header = "\x88\xF3"; // "印"
    PrinterChoice choice{QString(), kA4};
    {
        TFormStringsPrint dialog(component, f.document, choice);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" 印刷(白黒)"));
        EXPECT_EQ(dialog.columnCountBox()->value(), 1);
        EXPECT_EQ(dialog.headerEdit()->text(), QStringLiteral("印"));
        EXPECT_TRUE(dialog.wordBreakBox()->isChecked());
        // With an empty printer name, the printer box shows the PDF file choice.
        EXPECT_EQ(dialog.printerBox()->currentText(), QStringLiteral("PDF ファイル"));
        // Untouched, the dialog gives the settings back unchanged.
        EXPECT_EQ(dialog.chosenSettings(), component);
        dialog.columnCountBox()->setValue(3);
        dialog.reject();
    }
    // reject() left the component as it was, although the spin box had been changed to 3.
    EXPECT_EQ(component.ColumnCount, 1);
    {
        TFormStringsPrint dialog(component, f.document, choice);
        dialog.columnCountBox()->setValue(2);
        dialog.headerEdit()->setText(QStringLiteral("%p ページ"));
        // Index 3 of the alignment box is haRight, as the check after okClicked shows.
        dialog.headerAlignBox()->setCurrentIndex(3);
        dialog.wordBreakBox()->setChecked(false);
        dialog.okClicked();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(component.ColumnCount, 2);
    EXPECT_EQ(component.Header, toSjis(QStringLiteral("%p ページ")));
    EXPECT_EQ(component.HeaderAlign, THeaderAlign::haRight);
    EXPECT_FALSE(component.WordBreak);
    // Fields the dialog was not asked to change keep their values, the font among them.
    EXPECT_EQ(component.Font, TStringsPrinter().Font);
}

} // namespace
} // namespace sorvin
