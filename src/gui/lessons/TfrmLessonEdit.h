#pragma once

#include "core/lessons/LessonFile.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <memory>
#include <optional>

class QKeyEvent;
class QLabel;

namespace Ui {
class TfrmLessonEdit;
}

namespace piltrane {

class TextResources;
class TfrmCW;

/// The lesson builder: the learner decides which characters each of the 18 lessons introduces. The 64 character
/// labels (grey while no lesson uses the character, black once one does) stand beside the grid of lessons; a left
/// click on a grey label adds its character to the selected lesson, a right click removes characters (a second
/// one at the same spot undoes). From the keyboard, Space and Delete on a focused label or cell do what the left and
/// right button do there, and the arrows move between labels or lesson cells. Every showing reloads the lesson file;
/// only "Save and exit" writes it and hands the table, cut to the working copy, to the main window. UI thread only.
class TfrmLessonEdit : public QDialog
{
    Q_OBJECT

public:
    /// `texts` (the main window's, with the language in effect) must outlive the dialog. The lesson file lives
    /// in `folder`, the settings file's folder.
    TfrmLessonEdit(const TextResources& texts, const QString& folder, bool scandinavian, QWidget* parent = nullptr);
    ~TfrmLessonEdit() override;

    /// The Scandinavian flag the main window keeps; it follows the check box at once.
    bool scandinavian() const { return m_scandinavian; }

    /// What the grid shows now, values whole.
    LessonTable gridTable() const;
    /// The lesson whose row is selected, 1..18.
    int selectedLesson() const;

signals:
    /// "Save and exit" wrote the lesson file: the main window's working copy, each value cut to five characters.
    void lessonTableSaved(const piltrane::LessonTable& table);
    /// The check box changed the flag.
    void scandinavianChanged(bool on);

public slots:
    void Label1Click(QLabel* label);
    void Label1MouseDown(QLabel* label, Qt::MouseButton button);
    void StringGrid1MouseDown(const QPoint& position, Qt::MouseButton button);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void ckbScandinavianClick();
    void lblErrorClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    struct RemovalMemory
    {
        int lesson = 0;
        char c = 0;
        QPointer<QLabel> label;
    };
    struct CellMemory
    {
        int lesson = 0;
        int column = 0;
        QByteArray text;
    };

    void FormCreate();
    void FormActivate();
    /// Loads the grid and the check box from the lesson file; the number of characters left out of it.
    int loadFromFile();
    /// Tells in the hint box how many characters a damaged lesson file lost; nothing when none.
    void showDamage(int dropped);
    void captionScandinavianLabels();
    /// Names the prosign labels in the interface language.
    void captionProsignLabels();
    void RefreshCharacterLabels();
    /// Removes the first occurrence of `c` from the first cell holding it; the lesson it stood in, or nothing.
    std::optional<int> RemoveFromLessons(char c, QLabel* label);
    void ShowBuilderError(int codes);
    void restoreCell(const CellMemory& memory);
    void setLabelUsed(QLabel* label, bool used);
    /// Names the label for a screen reader: its character and whether a lesson has it.
    void describeLabel(QLabel* label);
    /// What a key does on a character label or on the grid, as the mouse buttons do; true when it acted.
    bool isCharacterLabel(const QLabel* label) const;
    bool labelKey(QLabel* label, const QKeyEvent* key);
    bool gridKey(const QKeyEvent* key);
    /// The label next to `label` towards an arrow key's direction, or null.
    QLabel* neighbourLabel(const QLabel* label, int direction) const;
    bool labelUsed(const QLabel* label) const;
    /// The character a label adds: the first character of its caption.
    char labelCharacter(const QLabel* label) const;
    /// Both labels of "=" when `label` is one of them, else only `label`.
    QList<QLabel*> labelsOfSameCharacter(QLabel* label) const;
    QLabel* labelFor(char c) const;

    QByteArray cell(int lesson, int column) const;
    void setCell(int lesson, int column, const QByteArray& text);
    void selectLesson(int lesson);

    std::unique_ptr<Ui::TfrmLessonEdit> m_ui;
    const TextResources& m_texts;
    QString m_folder;
    std::array<QLabel*, 64> m_labels{};
    bool m_scandinavian = false;
    QString m_hintText;
    /// The damaged file's report shown in the hint box, empty when the file was whole.
    QString m_damageText;
    std::optional<RemovalMemory> m_removal;
    std::optional<CellMemory> m_cellMemory;
};

/// Creates the lesson builder of `window`, which must outlive it, and lets the window show it: its texts follow the
/// window's language, a save replaces the window's lesson table and the check box sets its Scandinavian flag.
std::unique_ptr<TfrmLessonEdit> createLessonBuilder(TfrmCW& window);

} // namespace piltrane
