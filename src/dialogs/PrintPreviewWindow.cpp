/*
 * Shows a modal preview of a PrintJob one page at a time, each drawn on demand into a white image
 * at the zoom's scale inside a scroll area. A zero-interval timer lays out pages in steps of
 * kCountStep, and the page label and navigation buttons follow how far the count has got. The zoom
 * box's item data is either a factor or one of two fit modes; a viewport resize redraws the page
 * while a fit mode is chosen.
 */
#include "dialogs/PrintPreviewWindow.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace sorvin {
namespace {

// A 96-dot-per-inch screen in pixels per millimetre, about 3.78.
constexpr double kScreenDotsPerMm = 96 / 25.4;
// Pages laid out per idle step of the page count: short enough to keep the
// window responsive.
constexpr int kCountStep = 50;
// Zoom entries: a factor, or 0 for the whole page and -1 for the page's width.
constexpr double kWholePage = 0;
constexpr double kPageWidth = -1;

} // namespace

PrintPreviewWindow::PrintPreviewWindow(const printing::TStringsPrinter& settings,
                                       const PrintDocument& document, const QPageLayout& pageLayout,
                                       QWidget* parent)
    : QDialog(parent), m_job(settings, document, pageLayout) {
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(QStringLiteral("印刷プレビュー"));
    setModal(true);
    resize(720, 860);

    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    m_first = new QPushButton(QStringLiteral("|◀"));
    m_previous = new QPushButton(QStringLiteral("◀"));
    m_pageLabel = new QLabel;
    m_pageLabel->setMinimumWidth(140);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_next = new QPushButton(QStringLiteral("▶"));
    m_last = new QPushButton(QStringLiteral("▶|"));
    m_zoom = new QComboBox;
    m_zoom->addItem(QStringLiteral("ページ全体"), kWholePage);
    m_zoom->addItem(QStringLiteral("幅に合わせる"), kPageWidth);
    for (int percent : {50, 75, 100, 150, 200})
        m_zoom->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    auto* close = new QPushButton(QStringLiteral("閉じる"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_first, m_previous, m_pageLabel, m_next, m_last, m_zoom})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(close);
    root->addLayout(bar);

    m_image = new QLabel;
    m_image->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea;
    m_scroll->setWidget(m_image);
    m_scroll->setWidgetResizable(true);
    m_scroll->setBackgroundRole(QPalette::Dark);
    root->addWidget(m_scroll);
    m_scroll->viewport()->installEventFilter(this);

    connect(m_first, &QPushButton::clicked, this, [this] { showPage(1); });
    // Out-of-range ordinals are passed on as they are; showPage ignores them.
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    // Needs the final count; until it is known this button stays disabled.
    connect(m_last, &QPushButton::clicked, this, [this] {
        if (const auto count = m_job.layout().pageCount())
            showPage(*count);
    });
    connect(new QShortcut(QKeySequence::MoveToPreviousPage, this), &QShortcut::activated, this,
            [this] { showPage(m_page - 1); });
    connect(new QShortcut(QKeySequence::MoveToNextPage, this), &QShortcut::activated, this,
            [this] { showPage(m_page + 1); });
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] { showPage(m_page); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // An interval of zero fires whenever the event loop is idle, so counting runs between user
    // events.
    m_counter.setInterval(0);
    connect(&m_counter, &QTimer::timeout, this, &PrintPreviewWindow::countPages);
    m_counter.start();
    // The first page is shown at once, while the count goes on in later timer steps.
    showPage(1);
}

// A factor gives screen pixels per millimetre times the factor, so 150% gives about 5.67. A fit
// mode divides the viewport, less 16 pixels each way, by the paper size: a 700-pixel viewport and
// 210-mm paper give 684 / 210 ≈ 3.26 for the width. The whole page takes the smaller of the width
// and height ratios. Neither fit goes below 0.5.
double PrintPreviewWindow::dotsPerMm() const {
    const double zoom = m_zoom->currentData().toDouble();
    if (zoom > 0)
        return kScreenDotsPerMm * zoom;
    const QSizeF paper = m_job.pageLayout().fullRect(QPageLayout::Millimeter).size();
    const QSize room = m_scroll->viewport()->size() - QSize(16, 16);
    const double byWidth = room.width() / paper.width();
    if (zoom == kPageWidth)
        return std::max(byWidth, 0.5);
    return std::max(std::min(byWidth, room.height() / paper.height()), 0.5);
}

QImage PrintPreviewWindow::renderPage(int ordinal, double dotsPerMm) {
    const QRectF paper = m_job.pageLayout().fullRect(QPageLayout::Millimeter);
    const QPointF area = m_job.pageLayout().paintRect(QPageLayout::Millimeter).topLeft();
    // The image covers the whole sheet, and the page is drawn from the paint rectangle's corner,
    // so the margins show as white around the text.
    QImage image((paper.size() * dotsPerMm).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (m_job.layout().hasPage(ordinal))
        m_job.renderer().draw(painter, m_job.layout().page(ordinal), area * dotsPerMm, dotsPerMm);
    painter.setPen(Qt::gray);
    // The frame is drawn one pixel in from the right and bottom edges, so it lies wholly inside
    // the image.
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

// Ignores ordinals below 1 and those the layout has no page for, so the buttons and keys may ask
// for any neighbour.
void PrintPreviewWindow::showPage(int ordinal) {
    if (ordinal < 1 || !m_job.layout().hasPage(ordinal))
        return;
    m_page = ordinal;
    m_image->setPixmap(QPixmap::fromImage(renderPage(ordinal, dotsPerMm())));
    updateControls();
}

void PrintPreviewWindow::countPages() {
    // Stops the timer once layOutMore reports nothing more to lay out; the controls are refreshed
    // after every step.
    if (!m_job.layout().layOutMore(kCountStep))
        m_counter.stop();
    updateControls();
}

QString PrintPreviewWindow::pageLabelText() const {
    if (const auto count = m_job.layout().pageCount())
        return QStringLiteral("%1 / %2 ページ").arg(m_page).arg(*count);
    // Until the count is final, the label shows the pages laid out so far followed by an ellipsis,
    // such as "3 / 150… ページ".
    return QStringLiteral("%1 / %2… ページ").arg(m_page).arg(m_job.layout().pagesLaidOut());
}

void PrintPreviewWindow::updateControls() {
    const auto count = m_job.layout().pageCount();
    m_pageLabel->setText(pageLabelText());
    m_first->setEnabled(m_page > 1);
    m_previous->setEnabled(m_page > 1);
    // Next stays enabled while the count is unknown; showPage then checks whether the next page
    // exists.
    m_next->setEnabled(!count || m_page < *count);
    m_last->setEnabled(count && m_page < *count);
}

bool PrintPreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    // A zoom that fits the page follows the room the page has.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize &&
        m_zoom->currentData().toDouble() <= 0)
        showPage(m_page);
    return QDialog::eventFilter(watched, event);
}

} // namespace sorvin
