#pragma once

#include "aids/MailRiskCheck.h"

#include <QAbstractTableModel>
#include <QDockWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;

namespace sorvin {

class TextBuffer;

// The places of the pre-send check as a table; the character and its
// replacement are read from the text only for the rows on screen.
class MailRiskModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { LineColumn, CharColumn, Character, Reason, Replacement, ColumnCount };

    explicit MailRiskModel(const TextBuffer& text, QObject* parent = nullptr);

    void setEntries(std::vector<MailRiskEntry> entries);
    const std::vector<MailRiskEntry>& entries() const { return m_entries; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const TextBuffer& m_text;
    std::vector<MailRiskEntry> m_entries;
};

// The dock pane "送信前チェック": every place of the text that may not arrive as
// written, with its safe replacement where one exists. It follows the text: an
// edit schedules a new check after a short pause; a large text is checked on a
// worker thread over a copy, so typing never waits for it.
class MailCheckPane : public QDockWidget {
    Q_OBJECT
public:
    // Texts at least this long are checked on a worker thread.
    static constexpr std::ptrdiff_t kBackgroundThreshold = 1 << 20;

    MailCheckPane(TextBuffer& text, QWidget* parent);
    ~MailCheckPane() override;

    MailRiskModel& model() { return *m_model; }
    QTableView& view() { return *m_view; }
    // Lines longer than this many bytes are listed (0: none).
    int lineLimit() const;
    void setLineLimit(int bytes);

    // Checks now, on this thread, and shows the result.
    void checkNow();
    // The text has changed: a new check follows after a pause.
    void textEdited();
    // Whether the list may be out of date (an edit since the last check).
    bool stale() const { return m_stale; }

    // Replaces the place of the given row, or every place that has a replacement;
    // each is one undo step. Checks again first when the list is out of date.
    // Returns the number of places replaced.
    int replaceRow(int row);
    int replaceAll();

signals:
    // A place was chosen (double click): the editor shows and selects it.
    void placeChosen(std::int64_t offset, std::int64_t length);
    // The text was changed by a replacement.
    void textReplaced();

private:
    struct CheckResult {
        std::vector<MailRiskEntry> entries;
        std::size_t replaceable = 0;
    };
    static CheckResult check(std::string_view text, std::size_t lineLimit);
    void startCheck();
    void showResult(std::uint64_t generation, CheckResult result);

    TextBuffer& m_text;
    MailRiskModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    QLabel* m_summary = nullptr;
    QSpinBox* m_limit = nullptr;
    QPushButton* m_replace = nullptr;
    QPushButton* m_replaceAll = nullptr;
    QTimer* m_pause = nullptr;
    bool m_stale = true;
    std::uint64_t m_generation = 0;
    bool m_workerBusy = false;
    bool m_checkPending = false; // an edit came while the worker was busy
    std::jthread m_worker;       // declared last: joined before the rest goes
};

} // namespace sorvin
