#pragma once

#include <QFrame>
#include <QString>

namespace sorvin {

// A sunken status-bar panel with one line of text. It asks for its design
// width, or more while its text needs more, and gives way down to a small
// minimum when the window is narrow, cutting its text with "…" then.
class StatusPanel : public QFrame {
public:
    StatusPanel(int designWidth, QWidget* parent);

    QString text() const { return m_text; }
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int textWidth() const;

    int m_designWidth;
    QString m_text;
};

} // namespace sorvin
