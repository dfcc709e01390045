#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace sorvin {

class TForm1;

// The settings dialog "各種設定": modeless, created once after the main window
// and hidden, never destroyed, when closed. It keeps nothing of its own: every
// control changes the main window's components at once, and the main window
// stores them at exit.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(TForm1& form1);

    TForm1& form1() const { return m_form1; }

    // The filter of the program-path dialog. Programs on this system have no
    // ".exe", so the all-files entry is the one selected at first.
    static const QString kProgramFilter;
    static constexpr int kProgramFilterIndex = 2;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;

    // In tab order.
    QPushButton* ButEditcharcolor = nullptr;
    QPushButton* ButEofcolor = nullptr;
    QPushButton* Butretcolor = nullptr;
    QPushButton* Butorikaesicol = nullptr;
    QPushButton* ButMadresscolor = nullptr;
    QPushButton* ButUrlcolor = nullptr;
    QPushButton* ButSelectcharcolor = nullptr;
    QPushButton* ButEditfontset = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    QPushButton* ButBkcolor = nullptr;
    QPushButton* ButSearchcharcolor = nullptr;
    QPushButton* ButSettingEnd = nullptr;
    QPushButton* ButMSoftselect = nullptr;
    QPushButton* ButBrawserselect = nullptr;
    QPushButton* ButViewerfontset = nullptr;
    QPushButton* ButViewercharcolor = nullptr;
    QCheckBox* CheckBoxAutoBackup = nullptr;

public slots:
    void FormCreate();
    void FormShow();
    void OpenDialog1Show();

    void ButEditcharcolorClick();
    void ButEofcolorClick();
    void ButretcolorClick();
    void ButorikaesicolClick();
    void ButMadresscolorClick();
    void ButUrlcolorClick();
    void ButSelectcharcolorClick();
    void ButEditfontsetClick();
    void SpinEdit1Change();
    void SpinEdit2Change();
    void ButBkcolorClick();
    void ButSearchcharcolorClick();
    void ButSettingEndClick();
    void ButMSoftselectClick();
    void ButBrawserselectClick();
    void ButViewerfontsetClick();
    void ButViewercharcolorClick();
    void CheckBoxAutoBackupClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    QLabel* addLabel(const char* name, int x, int y, const QString& text, bool heading);
    QPushButton* addButton(const char* name, int x, int y, int width, const QString& caption,
                           void (TForm2::*handler)());
    QSpinBox* addSpinEdit(const char* name, int x, int y, void (TForm2::*handler)());
    void runHandler(void (TForm2::*handler)());

    // The colour dialog preset to `current`: the chosen colour, or nothing on Cancel.
    std::optional<std::uint32_t> askColor(std::uint32_t current) const;
    // Runs the colour dialog on one of the editing control's colours and
    // repaints the pane with the chosen one.
    void chooseEditorColor(std::uint32_t& target);
    // The program-path dialog started in the folder of `current`: the chosen
    // file, or nothing on Cancel.
    std::optional<QString> askProgramPath(const QString& current);
    // A spin edit's number; a field that does not read as a whole number counts as 0.
    static int fieldValue(const QSpinBox& field);
    // The wrap width follows the columns that fit after a font or spacing change.
    void rederiveWrapWidth();

    TForm1& m_form1;
    // The text of each spacing field as its handler last saw it.
    QHash<const QSpinBox*, QString> m_handledText;
};

} // namespace sorvin
