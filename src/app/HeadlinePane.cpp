#include "app/HeadlinePane.h"

#include "app/SjisText.h"
#include "text/ShiftJis.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>

namespace sorvin {

namespace {

// The text without a lead byte left alone at its end: a node cut at 60 bytes may
// have halved its last double-byte character.
std::string_view wholeCharacters(std::string_view text) {
    std::size_t last = 0;
    for (sjis::CharCursor c(text); !c.atEnd(); c.next())
        last = static_cast<std::size_t>(c.pos() - text.data());
    if (!text.empty() && last == text.size() - 1 &&
        sjis::isLeadByte(static_cast<unsigned char>(text.back())))
        return text.substr(0, last);
    return text;
}

} // namespace

class HeadlineModel : public QAbstractListModel {
public:
    explicit HeadlineModel(QObject* parent) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_nodes.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || static_cast<std::size_t>(index.row()) >= m_nodes.size())
            return {};
        if (role == Qt::DisplayRole)
            return text(static_cast<std::size_t>(index.row()));
        if (role == Qt::SizeHintRole)
            return QSize(-1, m_rowHeight);
        return {};
    }

    QString text(std::size_t row) const { return fromSjis(wholeCharacters(m_nodes[row].text)); }

    void setNodes(std::vector<HeadlineNode> nodes) {
        beginResetModel();
        m_nodes = std::move(nodes);
        endResetModel();
    }

    const std::vector<HeadlineNode>& nodes() const { return m_nodes; }
    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int height) { m_rowHeight = height; }

private:
    std::vector<HeadlineNode> m_nodes;
    int m_rowHeight = HeadlinePane::kItemHeight;
};

HeadlinePane::HeadlinePane(QWidget* parent) : QTreeView(parent), m_model(new HeadlineModel(this)) {
    setModel(m_model);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The one column is as wide as the pane, or as the widest node when that is
    // wider, so a click anywhere on a row selects it and long nodes scroll.
    header()->setStretchLastSection(true);
    updateRowMetrics();
}

HeadlinePane::~HeadlinePane() = default;

void HeadlinePane::setNodes(std::vector<HeadlineNode> nodes) {
    m_model->setNodes(std::move(nodes));
    updateRowMetrics();
    if (!m_model->nodes().empty())
        setCurrentIndex(m_model->index(0));
}

void HeadlinePane::clearNodes() {
    setNodes({});
}

const std::vector<HeadlineNode>& HeadlinePane::nodes() const {
    return m_model->nodes();
}

const HeadlineNode* HeadlinePane::selectedNode() const {
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return nullptr;
    return &m_model->nodes().at(static_cast<std::size_t>(current.row()));
}

QString HeadlinePane::nodeText(std::size_t index) const {
    return m_model->text(index);
}

int HeadlinePane::itemHeight() const {
    return m_model->rowHeight();
}

void HeadlinePane::changeEvent(QEvent* event) {
    QTreeView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateRowMetrics();
}

// Only the left button picks a node; the right one opens the window's menu and
// leaves the selection where the last jump put it.
void HeadlinePane::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    QTreeView::mousePressEvent(event);
}

// Row height and column width follow the font. The widest node is taken to be
// the one of most bytes, so only that one is measured, not every node.
void HeadlinePane::updateRowMetrics() {
    const QFontMetrics metrics(font());
    m_model->setRowHeight(std::max(kItemHeight, metrics.height()));
    const std::vector<HeadlineNode>& all = m_model->nodes();
    const auto longest = std::max_element(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return a.text.size() < b.text.size();
    });
    int width = 0;
    if (longest != all.end()) {
        const int margin =
            2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
        width =
            metrics.horizontalAdvance(nodeText(static_cast<std::size_t>(longest - all.begin()))) +
            margin;
    }
    header()->setMinimumSectionSize(width);
    // The uniform row height is taken from the first row again.
    doItemsLayout();
}

} // namespace sorvin
