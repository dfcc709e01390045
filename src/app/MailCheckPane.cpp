/*
 * Checks the text for places that may not travel well by mail and lists them in a dock pane, where
 * each place can be jumped to or replaced. MailRiskModel shows the entries found by findMailRisks
 * as table rows, reading characters straight from the shared TextBuffer. Edits mark the list stale
 * and restart a pause timer. When the timer fires, short texts are checked at once and long ones
 * on a worker thread that works from a copy. A generation counter, bumped on every edit and every
 * check, makes showResult drop results that were computed for an older text.
 */
#include "app/MailCheckPane.h"

#include "editor/Highlighter.h"
#include "editor/TextBuffer.h"
#include "text/Cp932Codec.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace sorvin {
namespace {

// Every edit restarts this single-shot timer, so a burst of typing leads to one check after the
// typing stops.
constexpr int kPauseMs = 400;

// A single Highlighter is built on first use and shared by every check, including checks run on
// the worker thread.
const Highlighter& highlighter() {
    static const Highlighter h;
    return h;
}

// Decodes CP932 bytes to UTF-16 for the table cells.
QString fromSjis(std::string_view bytes) {
    const std::u16string text = Cp932Codec::decode(bytes);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Only a reference to the text is kept. Entry offsets are read against the live text, which may
// have changed since the check.
MailRiskModel::MailRiskModel(const TextBuffer& text, QObject* parent)
    : QAbstractTableModel(parent), m_text(text) {}

// The list is replaced as a whole, so the model is reset instead of rows being inserted one by
// one.
void MailRiskModel::setEntries(std::vector<MailRiskEntry> entries) {
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

// The model is a flat table: any valid parent has no rows and no columns.
int MailRiskModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int MailRiskModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// Only the display role has data. Stored line and column numbers are zero-based and are shown from
// 1.
QVariant MailRiskModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() ||
        index.row() >= static_cast<int>(m_entries.size()))
        return {};
    const MailRiskEntry& e = m_entries[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case LineColumn:
        return QVariant::fromValue(static_cast<qlonglong>(e.line + 1));
    case CharColumn:
        return e.column + 1;
    case Character: {
        // For a long line, length holds the line's byte count. The count is shown instead of the
        // text itself.
        if (e.why == MailRisk::LongLine)
            return QStringLiteral("%1 バイト").arg(e.length);
        // The end is clamped because the entries may predate an edit that shortened the text. For
        // example, offset 98 and length 4 in a 100-byte text read only 2 bytes.
        const std::ptrdiff_t end = std::min<std::ptrdiff_t>(e.offset + e.length, m_text.length());
        return fromSjis(m_text.rangeView(e.offset, end));
    }
    case Reason:
        return QString::fromUtf8(mailRiskReason(e.why).data(),
                                 static_cast<qsizetype>(mailRiskReason(e.why).size()));
    case Replacement: {
        // Only the bytes of this place are read.
        const std::ptrdiff_t end = std::min<std::ptrdiff_t>(e.offset + e.length, m_text.length());
        // The view passed below starts at the place itself, so the copy's offset is moved to 0 to
        // match it.
        MailRiskEntry local = e;
        local.offset = 0;
        const auto r = mailRiskReplacement(m_text.rangeView(e.offset, end), local);
        return r ? fromSjis(*r) : QString();
    }
    default:
        return {};
    }
}

QVariant MailRiskModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    // The titles follow the column order, and an out-of-range section yields an empty value.
    static const char* const kTitles[] = {"行", "桁", "文字", "理由", "置換候補"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(kTitles[section]) : QVariant();
}

MailCheckPane::MailCheckPane(TextBuffer& text, QWidget* parent)
    : QDockWidget(QStringLiteral("送信前チェック"), parent), m_text(text) {
    setObjectName(QStringLiteral("MailCheckPane"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);

    // The model shares the same TextBuffer as the pane. The list stays empty until the first
    // check.
    m_model = new MailRiskModel(text, this);
    m_view = new QTableView(body);
    m_view->setObjectName(QStringLiteral("MailCheckList"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(18);
    m_view->horizontalHeader()->setStretchLastSection(true);
    // Fixed widths: measuring every row of a long list would read the whole text.
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Only the first four columns get fixed widths. The last column takes the rest through
    // stretchLastSection.
    for (const auto& [column, width] :
         {std::pair{0, 60}, std::pair{1, 44}, std::pair{2, 60}, std::pair{3, 190}})
        m_view->setColumnWidth(column, width);
    layout->addWidget(m_view);

    m_summary = new QLabel(body);
    layout->addWidget(m_summary);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("行の長さの上限(バイト)"), body));
    m_limit = new QSpinBox(body);
    m_limit->setObjectName(QStringLiteral("MailCheckLineLimit"));
    m_limit->setRange(0, 1000000);
    // The spin box starts at the default limit from MailRiskOptions.
    m_limit->setValue(static_cast<int>(MailRiskOptions{}.lineLimit));
    m_limit->setToolTip(QStringLiteral("折り返さずに送るときの上限。0 で調べません"));
    row->addWidget(m_limit);
    row->addStretch();
    m_replace = new QPushButton(QStringLiteral("置換"), body);
    m_replace->setObjectName(QStringLiteral("MailCheckReplace"));
    m_replaceAll = new QPushButton(QStringLiteral("すべて置換"), body);
    m_replaceAll->setObjectName(QStringLiteral("MailCheckReplaceAll"));
    row->addWidget(m_replace);
    row->addWidget(m_replaceAll);
    layout->addLayout(row);
    setWidget(body);

    m_pause = new QTimer(this);
    m_pause->setSingleShot(true);
    m_pause->setInterval(kPauseMs);
    connect(m_pause, &QTimer::timeout, this, &MailCheckPane::startCheck);
    // A new limit is handled like an edit: the list is marked stale and a check follows after the
    // pause.
    connect(m_limit, &QSpinBox::valueChanged, this, [this] { textEdited(); });
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        const auto& entries = m_model->entries();
        if (index.row() < static_cast<int>(entries.size())) {
            const MailRiskEntry& e = entries[static_cast<std::size_t>(index.row())];
            // A long line gets length 0, so only the caret moves to the line instead of a
            // selection of its whole byte count.
            emit placeChosen(e.offset, e.why == MailRisk::LongLine ? 0 : e.length);
        }
    });
    connect(m_replace, &QPushButton::clicked, this, [this] {
        const QModelIndex current = m_view->currentIndex();
        if (current.isValid())
            replaceRow(current.row());
    });
    connect(m_replaceAll, &QPushButton::clicked, this, [this] { replaceAll(); });
}

MailCheckPane::~MailCheckPane() = default; // the worker is joined before the model goes

int MailCheckPane::lineLimit() const {
    return m_limit->value();
}

void MailCheckPane::setLineLimit(int bytes) {
    m_limit->setValue(bytes);
}

// This depends only on its arguments, so it can run on either thread. replaceable counts the
// entries for which a replacement exists.
MailCheckPane::CheckResult MailCheckPane::check(std::string_view text, std::size_t lineLimit) {
    MailRiskOptions options;
    options.lineLimit = lineLimit;
    CheckResult result{findMailRisks(text, highlighter(), options)};
    for (const MailRiskEntry& e : result.entries)
        result.replaceable += mailRiskReplacement(text, e) ? 1 : 0;
    return result;
}

// Stops a pending timer and checks the current text synchronously. The generation bump discards
// any worker result still in flight.
void MailCheckPane::checkNow() {
    m_pause->stop();
    showResult(++m_generation,
               check(m_text.wholeTextView(), static_cast<std::size_t>(lineLimit())));
}

void MailCheckPane::textEdited() {
    m_stale = true;
    ++m_generation; // a check under way is out of date now
    // A hidden pane only records that it is stale. The check waits for checkNow or for a later
    // edit while the pane is visible.
    if (isVisible())
        m_pause->start();
}

// Texts shorter than kBackgroundThreshold are checked on this thread. At most one worker runs at a
// time, and a request made while it is busy is remembered in m_checkPending.
void MailCheckPane::startCheck() {
    if (m_text.length() < kBackgroundThreshold) {
        checkNow();
        return;
    }
    if (m_workerBusy) {
        m_checkPending = true;
        return;
    }
    m_workerBusy = true;
    const std::uint64_t generation = ++m_generation;
    // The worker reads a copy: the text may change while it runs.
    m_worker = std::jthread([this, generation, limit = static_cast<std::size_t>(lineLimit()),
                             text = m_text.wholeText()] {
        CheckResult result = check(text, limit);
        // The queued call brings the result back to the pane's thread before the model and widgets
        // are touched.
        QMetaObject::invokeMethod(
            this,
            [this, generation, r = std::move(result)]() mutable {
                m_workerBusy = false;
                showResult(generation, std::move(r));
                // However many requests arrived while the worker ran, exactly one more check
                // starts.
                if (std::exchange(m_checkPending, false))
                    startCheck();
            },
            Qt::QueuedConnection);
    });
}

void MailCheckPane::showResult(std::uint64_t generation, CheckResult result) {
    // For example, a worker started at generation 5 is ignored if an edit has since raised the
    // counter to 6.
    if (generation != m_generation)
        return; // the text changed since: a newer check follows
    m_stale = false;
    m_model->setEntries(std::move(result.entries));
    const std::size_t count = m_model->entries().size();
    m_summary->setText(
        count == 0
            ? QStringLiteral("問題のある箇所はありません。")
            : QStringLiteral("%1 箇所 (置換できるもの %2)").arg(count).arg(result.replaceable));
    m_replaceAll->setEnabled(result.replaceable > 0);
    m_replace->setEnabled(count > 0);
}

// A stale list is refreshed first, so the row index refers to the current text. Returns 1 if a
// replacement was made and 0 otherwise.
int MailCheckPane::replaceRow(int row) {
    if (m_stale)
        checkNow();
    const auto& entries = m_model->entries();
    if (row < 0 || row >= static_cast<int>(entries.size()))
        return 0;
    // The entry is copied because checkNow at the end resets the model's entries.
    const MailRiskEntry entry = entries[static_cast<std::size_t>(row)];
    const auto replacement = mailRiskReplacement(m_text.wholeTextView(), entry);
    if (!replacement)
        return 0;
    {
        // The erase and the insert are undone as a single step.
        TextBuffer::UndoGroup group(m_text);
        m_text.erase(entry.offset, entry.offset + entry.length);
        m_text.insert(entry.offset, *replacement);
    }
    emit textReplaced();
    checkNow();
    return 1;
}

int MailCheckPane::replaceAll() {
    if (m_stale)
        checkNow();
    // The entries are copied, so the pointers held in edits stay valid after checkNow resets the
    // model. The text view is only read before the first edit.
    const std::vector<MailRiskEntry> entries = m_model->entries();
    const std::string_view text = m_text.wholeTextView();
    // Replacements computed first, applied from the end so earlier offsets hold.
    std::vector<std::pair<const MailRiskEntry*, std::string>> edits;
    for (const MailRiskEntry& e : entries)
        if (auto r = mailRiskReplacement(text, e))
            edits.emplace_back(&e, std::move(*r));
    if (edits.empty())
        return 0;
    {
        TextBuffer::UndoGroup group(m_text);
        for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
            m_text.erase(it->first->offset, it->first->offset + it->first->length);
            m_text.insert(it->first->offset, it->second);
        }
    }
    emit textReplaced();
    checkNow();
    // Returns the number of places replaced, or 0 when no entry had a replacement.
    return static_cast<int>(edits.size());
}

} // namespace sorvin
