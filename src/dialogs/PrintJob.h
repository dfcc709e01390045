#pragma once

#include "app/UserDialogs.h"
#include "dialogs/PageRenderer.h"
#include "printing/PrintLayout.h"

#include <QPageLayout>

#include <stdexcept>

class QPagedPaintDevice;

namespace sorvin {

// Printing could not start or finish. what() is the Japanese message (UTF-8).
class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One printing of a document under the component's settings on a page layout:
// the lazy layout of its pages and their drawing, shared by the preview, the
// printer and the PDF file.
class PrintJob {
public:
    PrintJob(const printing::TStringsPrinter& settings, const PrintDocument& document,
             const QPageLayout& pageLayout);

    printing::PrintLayout& layout() { return m_layout; }
    const printing::PrintLayout& layout() const { return m_layout; }
    const PageRenderer& renderer() const { return m_renderer; }
    const QPageLayout& pageLayout() const { return m_pageLayout; }

    // Prints the selected pages, one after the other, on a printer or a PDF
    // writer set to this job's page layout; returns their number. Throws
    // PrintError when no page is selected or the device does not open.
    int printTo(QPagedPaintDevice& device);

    // Writes the selected pages as a PDF file through the file replacement: an
    // existing file is replaced only by a complete document. Throws PrintError
    // or ReplaceFileError.
    int printToPdf(const QString& path);

private:
    void requirePages();

    QPageLayout m_pageLayout;
    PageRenderer m_renderer;
    printing::PrintLayout m_layout;
};

} // namespace sorvin
