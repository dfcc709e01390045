/*
 * Runs one print job. The constructor lays out the document using the renderer's page geometry.
 * printTo draws each selected page with a QPainter on a paged device, and printToPdf sends the
 * same drawing through a PDF writer whose bytes flow into a file replacement sink. Both first
 * check that at least one page is selected.
 */
#include "dialogs/PrintJob.h"

#include "app/NativePath.h"
#include "app/SjisText.h"
#include "fileio/ReplaceFile.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <exception>

namespace sorvin {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr int kPdfResolution = 1200;

// Converts the path to Shift-JIS and stamps the time down to the minute; seconds are dropped.
printing::PrintContext contextOf(const PrintDocument& document) {
    printing::PrintContext context;
    context.documentPath = toSjis(document.path);
    const QDate date = document.now.date();
    const QTime time = document.now.time();
    context.stamp = {date.year(), date.month(), date.day(), time.hour(), time.minute()};
    return context;
}

// A write-only device that hands every write to a sink of the file replacement.
// A failed write is kept and thrown once the PDF writer is done, never through Qt.
class SinkDevice : public QIODevice {
public:
    explicit SinkDevice(ReplaceSink& sink) : m_sink(sink) {}
    void rethrowFailure() const {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // After the first failure every later write returns -1 at once, and no exception passes
    // through Qt's code.
    qint64 writeData(const char* data, qint64 size) override {
        if (m_failure)
            return -1;
        try {
            m_sink.write(std::string_view(data, static_cast<std::size_t>(size)));
        } catch (...) {
            m_failure = std::current_exception();
            return -1;
        }
        return size;
    }

private:
    ReplaceSink& m_sink;
    std::exception_ptr m_failure;
};

} // namespace

// m_renderer is declared before m_layout, so it is built first and its geometry is ready for the
// layout.
PrintJob::PrintJob(const printing::TStringsPrinter& settings, const PrintDocument& document,
                   const QPageLayout& pageLayout)
    : m_pageLayout(pageLayout), m_renderer(settings.Font),
      m_layout(settings, document.lines, m_renderer.geometry(pageLayout), contextOf(document)) {}

void PrintJob::requirePages() {
    if (!m_layout.nextSelected(0))
        throw PrintError("印刷するページがありません");
}

int PrintJob::printTo(QPagedPaintDevice& device) {
    requirePages();
    QPainter painter;
    if (!painter.begin(&device))
        throw PrintError("印刷を開始できません");
    // Device pixels per millimetre from the logical resolution: a 1200-dpi writer gives 1200 /
    // 25.4 ≈ 47.24.
    const double dotsPerMm = device.logicalDpiX() / kMmPerInch;
    int printed = 0;
    for (auto ordinal = m_layout.nextSelected(0); ordinal;
         ordinal = m_layout.nextSelected(*ordinal)) {
        // A new page is started only between pages; the first page is the one begin() opened.
        if (printed > 0 && !device.newPage())
            throw PrintError("印刷を続けられません");
        m_renderer.draw(painter, m_layout.page(*ordinal), QPointF(0, 0), dotsPerMm);
        ++printed;
    }
    if (!painter.end())
        throw PrintError("印刷を終了できません");
    return printed;
}

int PrintJob::printToPdf(const QString& path) {
    requirePages();
    int printed = 0;
    replaceFileWith(nativePath(path), [&](ReplaceSink& sink) {
        SinkDevice device(sink);
        device.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&device);
            writer.setResolution(kPdfResolution);
            writer.setPageLayout(m_pageLayout);
            writer.setCreator(QStringLiteral("Sorvin"));
            writer.setTitle(QFileInfo(path).fileName());
            // The writer lives in an inner block, so it is destroyed and done writing before the
            // stored failure is checked.
            printed = printTo(writer);
        }
        device.rethrowFailure();
    });
    return printed;
}

} // namespace sorvin
