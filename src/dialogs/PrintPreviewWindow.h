#pragma once

#include "dialogs/PrintJob.h"

#include <QDialog>
#include <QImage>
#include <QTimer>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace sorvin {

// The preview of the print dialog: one page at a time, drawn as the printer
// draws it, with page navigation and zoom. Only the shown page is laid out at
// once; the page count is found in the background while the window is idle.
class PrintPreviewWindow : public QDialog {
    Q_OBJECT
public:
    PrintPreviewWindow(const printing::TStringsPrinter& settings, const PrintDocument& document,
                       const QPageLayout& pageLayout, QWidget* parent = nullptr);

    int currentPage() const { return m_page; }
    void showPage(int ordinal);
    // The page as the window shows it (white paper, black text).
    QImage renderPage(int ordinal, double dotsPerMm);
    QString pageLabelText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void countPages();
    void updateControls();
    double dotsPerMm() const;

    PrintJob m_job;
    int m_page = 1;
    QTimer m_counter;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_image = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoom = nullptr;
    QPushButton* m_first = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_last = nullptr;
};

} // namespace sorvin
