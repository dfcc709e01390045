/*
 * Builds the modeless find dialog and places it on screen. The constructor lays out the widgets
 * and wires them so that find-next is pressable only while the field has text. showBeside
 * positions the dialog once, near the anchor's bottom right and kept on its screen, and then shows
 * it with the focus in the field on every call. m_placed stays set afterwards, so later openings
 * keep wherever the user moved it.
 */
#include "app/FindDialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>

namespace sorvin {

FindDialog::FindDialog(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("検索"));
    setModal(false);
    // Captions in the desktop's font, not the main window's.
    setFont(QApplication::font());

    auto* label = new QLabel(QStringLiteral("検索する文字列(&N):"), this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("FindText"));
    m_text->setMinimumWidth(220);
    label->setBuddy(m_text);

    auto* direction = new QGroupBox(QStringLiteral("方向"), this);
    m_up = new QRadioButton(QStringLiteral("上へ(&U)"), direction);
    m_down = new QRadioButton(QStringLiteral("下へ(&D)"), direction);
    m_down->setChecked(true);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);

    m_findNext = new QPushButton(QStringLiteral("次を検索(&F)"), this);
    m_findNext->setObjectName(QStringLiteral("FindNext"));
    m_findNext->setDefault(true);
    // Starts disabled because the field starts empty; the textChanged connection below enables it,
    // and setFindText triggers that connection too.
    m_findNext->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("キャンセル"), this);
    close->setObjectName(QStringLiteral("FindClose"));
    // Without auto-default, Enter pressed while this button has the focus still goes to find-next
    // rather than closing.
    close->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_text, 0, 1);
    grid->addWidget(m_findNext, 0, 2);
    grid->addWidget(direction, 1, 1, Qt::AlignRight);
    grid->addWidget(close, 1, 2, Qt::AlignTop);
    // The dialog stays at its layout's size hint and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // As on the desktop's dialog, find-next waits for a text.
    connect(m_text, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_findNext->setEnabled(!text.isEmpty()); });
    connect(m_findNext, &QPushButton::clicked, this, [this] {
        if (!m_text->text().isEmpty())
            emit findNext();
    });
    // Esc and the close button hide the dialog (QDialog::reject).
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

QString FindDialog::findText() const {
    return m_text->text();
}

void FindDialog::setFindText(const QString& text) {
    m_text->setText(text);
}

bool FindDialog::searchDown() const {
    return m_down->isChecked();
}

void FindDialog::setSearchDown(bool down) {
    (down ? m_down : m_up)->setChecked(true);
}

void FindDialog::showBeside(const QWidget* anchor) {
    if (!m_placed && anchor) {
        // Lays the dialog out first, so frameGeometry gives its real size before the position is
        // computed from it.
        adjustSize();
        const QPoint bottomRight = anchor->mapToGlobal(QPoint(anchor->width(), anchor->height()));
        // 24 pixels in from the anchor's bottom right corner, on both axes.
        QPoint pos(bottomRight.x() - frameGeometry().width() - 24,
                   bottomRight.y() - frameGeometry().height() - 24);
        if (const QScreen* screen = anchor->screen()) {
            const QRect area = screen->availableGeometry();
            // The max keeps the clamp's upper bound at or above its lower one; e.g. an area from 0
            // to 1023 and a dialog 1200 wide give bounds 0 and 0, so x becomes 0.
            pos.setX(std::clamp(pos.x(), area.left(),
                                std::max(area.left(), area.right() - frameGeometry().width())));
            pos.setY(std::clamp(pos.y(), area.top(),
                                std::max(area.top(), area.bottom() - frameGeometry().height())));
        }
        move(pos);
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
    m_text->setFocus(Qt::OtherFocusReason);
    // Selecting the old text lets new typing replace it.
    m_text->selectAll();
}

} // namespace sorvin
