// The headline viewer of the main window: the pane of headlines, its jump,
// refresh and close, the removal of the extra line breaks before the headlines
// and the pane's font.
#include "app/MEdit.h"

#include "app/UserDialogs.h"
#include "editor/widget/TEditor.h"
#include "viewer/LineBreakRemoval.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSplitter>
#include <QToolButton>

#include <optional>
#include <utility>
#include <vector>

namespace sorvin {

namespace {

// How long the scan works between two turns of the event loop.
constexpr qint64 kScanSliceMs = 20;

// Notes any change of the text while the scan lets the window work: the bytes it
// was reading may have moved.
class TextChangeWatch : private TextListener {
public:
    explicit TextChangeWatch(TextBuffer& buffer) : m_buffer(buffer) { m_buffer.addListener(this); }
    ~TextChangeWatch() override { m_buffer.removeListener(this); }
    TextChangeWatch(const TextChangeWatch&) = delete;
    TextChangeWatch& operator=(const TextChangeWatch&) = delete;

    bool changed() const { return m_changed; }
    void reset() { m_changed = false; }

private:
    void textReset() override { m_changed = true; }
    void textChanged(const TextChange&) override { m_changed = true; }

    TextBuffer& m_buffer;
    bool m_changed = false;
};

// Disables the commands that replace, close or save the document while the scan
// runs, and gives them back their states afterwards.
class DocumentCommandsHold {
public:
    explicit DocumentCommandsHold(TForm1& form) {
        for (QAction* item :
             {form.New1, form.Open1, form.Save1, form.SaveAs1, form.SecretOpen, form.SecretSave})
            hold(item);
        for (QAction* item : form.RecentFileMenu)
            hold(item);
        for (QToolButton* button : {form.ToolButtonNew, form.ToolButtonOpen, form.ToolButtonSave})
            hold(button);
    }
    ~DocumentCommandsHold() {
        for (const auto& [action, enabled] : m_actions)
            action->setEnabled(enabled);
        for (const auto& [widget, enabled] : m_widgets)
            widget->setEnabled(enabled);
    }
    DocumentCommandsHold(const DocumentCommandsHold&) = delete;
    DocumentCommandsHold& operator=(const DocumentCommandsHold&) = delete;

private:
    void hold(QAction* action) {
        m_actions.emplace_back(action, action->isEnabled());
        action->setEnabled(false);
    }
    void hold(QWidget* widget) {
        m_widgets.emplace_back(widget, widget->isEnabled());
        widget->setEnabled(false);
    }

    std::vector<std::pair<QAction*, bool>> m_actions;
    std::vector<std::pair<QWidget*, bool>> m_widgets;
};

class ScanFlag {
public:
    explicit ScanFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~ScanFlag() { m_flag = false; }
    ScanFlag(const ScanFlag&) = delete;
    ScanFlag& operator=(const ScanFlag&) = delete;

private:
    bool& m_flag;
};

} // namespace

void TForm1::ViewerClick() {
    if (m_headlineScanRunning)
        return;
    if (ViewerOn == 1) {
        DisposeOutlinedata();
        ColReform();
        Editor1->setFocus();
        return;
    }
    scanIntoOutline();
}

void TForm1::ReViewer1Click() {
    if (m_headlineScanRunning)
        return;
    DisposeOutlinedata();
    scanIntoOutline();
}

// The scan works on the text in place and lets the window work now and then. An
// edit made meanwhile starts it again on the new text, so that the offsets always
// belong to the text the pane is shown beside; closing the viewer meanwhile drops it.
void TForm1::scanIntoOutline() {
    Outline1->clearNodes();
    Outline1->show();
    Splitter1->refresh(); // the editing pane narrows now, before its wrap width is derived
    ViewerOn = 1;
    DelRt->setEnabled(true);

    std::vector<HeadlineNode> nodes;
    {
        const ScanFlag running(m_headlineScanRunning);
        m_headlineScanDropped = false;
        const DocumentCommandsHold hold(*this);
        TextChangeWatch watch(Editor1->Lines());
        QElapsedTimer slice; // first turn at the first separator, then every slice
        do {
            watch.reset();
            const std::string_view text = Editor1->Lines().wholeTextView();
            if (text.empty())
                return; // the pane stays on and empty; nothing else moves
            nodes = scanHeadlines(text, [&] {
                if (slice.isValid() && slice.elapsed() < kScanSliceMs)
                    return true;
                QCoreApplication::processEvents();
                slice.start();
                return !watch.changed() && !m_headlineScanDropped;
            });
            if (m_headlineScanDropped)
                return;
        } while (watch.changed());
    }
    Outline1->setNodes(std::move(nodes));
    // Shown at once: on a long text the new wrap width takes a while to lay out.
    Outline1->repaint();

    Outline1->setFocus();
    ColReform();
    Editor1->setFocus();
}

void TForm1::Outline1Click() {
    if (m_headlineScanRunning)
        return;
    const HeadlineNode* node = Outline1->selectedNode();
    if (!node)
        return;
    // A stale offset past the end lands at the end.
    Editor1->SetSelStart(static_cast<std::ptrdiff_t>(node->offset));
    Editor1->ScrollCaretIntoView();
    Editor1->setFocus();
}

void TForm1::DisposeOutlinedata() {
    Outline1->hide();
    Splitter1->refresh(); // the editing pane widens now, for the caller's ColReform
    ViewerOn = 0;
    DelRt->setEnabled(false);
    Outline1->clearNodes();
    if (m_headlineScanRunning)
        m_headlineScanDropped = true;
}

// The plan deletes a line only when it is blank in the text as it stands now, so
// edits made after the scan never cost the user a line of text.
void TForm1::DelRtClick() {
    if (m_headlineScanRunning)
        return;
    const std::vector<HeadlineNode>& nodes = Outline1->nodes();
    if (nodes.size() >= 2) {
        TextBuffer& lines = Editor1->Lines();
        const std::vector<std::size_t> plan = planLineBreakRemoval(lines.wholeTextView(), nodes);
        const TextBuffer::UndoGroup oneStep(lines);
        for (const std::size_t line : plan)
            lines.deleteLine(static_cast<std::ptrdiff_t>(line));
    }
    DisposeOutlinedata();
}

// The font dialog offers no colour: the pane keeps its font colour.
void TForm1::FontSetClick() {
    if (m_headlineScanRunning)
        return;
    if (const std::optional<QFont> font = m_dialogs.chooseFont(Outline1->font()))
        Outline1->setFont(*font);
}

} // namespace sorvin
