#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace sorvin {

// The modeless find dialog of the main window, laid out like the desktop's own:
// one line of search text, the direction ("下へ" preselected), find-next and
// close. It has no match-case or whole-word boxes: every search of the program
// ignores case and width. Closing only hides it, so the text and the direction
// stay for the next opening.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget* owner);

    QString findText() const;
    void setFindText(const QString& text);
    bool searchDown() const;
    void setSearchDown(bool down);

    // Shows the dialog, brings it forward and puts the focus in its text; the
    // first time it stands at the bottom right of `anchor` (the editing pane):
    // a hit scrolled into view stands in the pane's upper third.
    void showBeside(const QWidget* anchor);

    QLineEdit* textField() const { return m_text; }
    QPushButton* findNextButton() const { return m_findNext; }

signals:
    // The find-next button was pressed (or Enter) with a text in the field.
    void findNext();

private:
    QLineEdit* m_text = nullptr;
    QRadioButton* m_up = nullptr;
    QRadioButton* m_down = nullptr;
    QPushButton* m_findNext = nullptr;
    bool m_placed = false;
};

} // namespace sorvin
