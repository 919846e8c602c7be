/*
 * Lets the learner build the lesson table: a grid whose rows are lessons and whose three columns
 * hold letters, digits and other characters, beside 64 labels, one per character. Clicking or
 * pressing Space on a label appends its character to the selected lesson after checking the
 * per-cell and per-lesson limits; a right click or Delete takes it out, and a right click on a
 * cell empties that cell. A label's "used" property, derived from the whole grid, sets its colour
 * and spoken name. Button5 undoes the last cleared cell or removal, Button1 reloads the file,
 * Button4 loads the defaults, Button6 clears everything and Button2 saves. One event filter routes
 * the labels', grid's and message label's mouse and key events to these handlers.
 */
#include "gui/lessons/TfrmLessonEdit.h"

#include "ui_TfrmLessonEdit.h"

#include "core/session/ProsignNotation.h"
#include "core/settings/SettingsStore.h"
#include "core/text/Cp1252.h"
#include "core/text/TextResources.h"
#include "gui/mainwindow/TfrmCW.h"
#include "gui/shell/LanguageService.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableWidget>

#include <algorithm>
#include <cstdlib>

namespace piltrane {

namespace {

// Looked up by object name "Label1" to "Label64"; m_labels[n - 1] holds LabelN.
constexpr int LabelCount = 64;
constexpr int GridColumns = 4;
// Row 0 holds the column headers, so a row number is the lesson number.
constexpr int GridRows = LessonCount + 1;
// Each section holds its cell and the one-pixel grid line after it.
constexpr int NumberColumnWidth = 40 + 1;
constexpr int LessonColumnWidth = 48 + 1;
constexpr int RowHeight = 21 + 1;

// The labels whose caption names a second form at its end (ä and æ, ö and ø, à and å).
constexpr std::array<int, 3> TwoFormLabels{53, 54, 56};
// The two labels of "=": as punctuation and as the prosign BT.
constexpr int EqualsLabel = 41;
constexpr int BtLabel = 61;

// The prosign labels: the character a click adds, then its name as the Check page and the copy check write it
// in the interface language, then its pattern.
struct ProsignLabel
{
    int label;
    char character;
    const char* pattern;
};
// The character is what the grid stores and the caption's first character, which labelCharacter
// reads back. The BT label shares "=" with EqualsLabel.
constexpr std::array<ProsignLabel, 6> ProsignLabels{{{48, '>', "-.-.-"},
                                                     {49, '+', ".-.-."},
                                                     {50, '*', "...-.-"},
                                                     {51, '&', ".-..."},
                                                     {52, '%', "...-."},
                                                     {BtLabel, '=', "-...-"}}};
// Character and name take this many columns before the pattern.
constexpr int ProsignNameColumns = 9;

// Heads every builder error message; ShowBuilderError appends one text per code bit.
constexpr int HeaderTextId = 6500;
constexpr int MessageTextIdBase = 6510; // code 1 .. code 8 at 6510, 6520, 6530, 6540
constexpr int UnknownErrorTextId = 6550;
constexpr int SaveFailedTextId = 9400;
constexpr int DamagedFileTextId = 9860; // %1: how many characters were left out

// What a screen reader says for a character label: its kind with the character, and whether a lesson has it.
constexpr int LabelLetterText = 9480;
constexpr int LabelDigitText = 9481;
constexpr int LabelSignText = 9482;
constexpr int LabelUsedText = 9483;
constexpr int LabelUnusedText = 9484;

// Label1Click refuses an add when the target cell already holds 3 characters (code 4) or the
// lesson 5 in all (code 8).
constexpr int MaxCharsPerColumn = 3;
constexpr int MaxCharsPerLesson = 5;

// Captions of the two-form labels: the form the Scandinavian flag chooses comes first, since a left click adds it.
const QString& twoFormCaption(int label, bool scandinavian)
{
    // Each caption is the character, its code, then the second form; labelFor and
    // RefreshCharacterLabels read the last character as that second form.
    static const QString german[] = {QStringLiteral(u"ä .-.-  æ"), QStringLiteral(u"ö ---.  ø"),
                                     QStringLiteral(u"à .--.- å")};
    static const QString nordic[] = {QStringLiteral(u"æ .-.-  ä"), QStringLiteral(u"ø ---.  ö"),
                                     QStringLiteral(u"å .--.- à")};
    // Only the numbers in TwoFormLabels come here; any other number would map to index 2.
    const int i = label == 53 ? 0 : label == 54 ? 1 : 2;
    return scandinavian ? nordic[i] : german[i];
}

// The diacritics the Scandinavian flag swaps, in Windows-1252: ä ö à and æ ø å.
constexpr char ContinentalForms[] = {'\xE4', '\xF6', '\xE0'};
// Index i of both arrays and of the captions in twoFormCaption name one pair, so
// ckbScandinavianClick swaps by position.
constexpr char NordicForms[] = {'\xE6', '\xF8', '\xE5'};

QFont courierBold()
{
    QFont font;
    font.setFamilies(
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

// mid(5) skips "Label": "Label53" gives 53, and a name with no number gives 0.
int labelNumber(const QLabel* label)
{
    return label->objectName().mid(5).toInt();
}

} // namespace

TfrmLessonEdit::TfrmLessonEdit(const TextResources& texts, const QString& folder, bool scandinavian, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfrmLessonEdit>()), m_texts(texts), m_folder(folder),
      m_scandinavian(scandinavian)
{
    m_ui->setupUi(this);
    FormCreate();
}

TfrmLessonEdit::~TfrmLessonEdit() = default;

void TfrmLessonEdit::FormCreate()
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFixedSize(632, 449);
    QFont dialogFont = font();
    dialogFont.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    dialogFont.setPixelSize(11);
    setFont(dialogFont);

    for (int n = 1; n <= LabelCount; ++n) {
        auto* label = findChild<QLabel*>(QStringLiteral("Label%1").arg(n));
        Q_ASSERT(label);
        m_labels[n - 1] = label;
        label->setFont(courierBold());
        // The dialog's eventFilter receives this label's key, focus and mouse events, which is how
        // clicks and keys reach Label1Click and Label1MouseDown.
        label->installEventFilter(this);
        // The keyboard reaches every character: Space adds it, Delete removes it, the arrows move between them.
        label->setFocusPolicy(Qt::StrongFocus);
        // Every label starts unused; FormActivate's RefreshCharacterLabels marks those the loaded
        // table has.
        setLabelUsed(label, false);
    }
    // These captions are set in code, and labelCharacter depends on their first character.
    captionScandinavianLabels();
    captionProsignLabels();

    QTableWidget* grid = m_ui->StringGrid1;
    grid->setFont(courierBold());
    // A minimum of 1 lets the fixed widths and row height below take effect even where the
    // header's default minimum is larger.
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->setColumnWidth(0, NumberColumnWidth);
    for (int c = 1; c < GridColumns; ++c)
        grid->setColumnWidth(c, LessonColumnWidth);
    for (int r = 0; r < GridRows; ++r)
        grid->setRowHeight(r, RowHeight);
    // Every cell gets an item now, so item(r, c) elsewhere never returns null for the grid's
    // cells.
    for (int r = 0; r < GridRows; ++r) {
        for (int c = 0; c < GridColumns; ++c) {
            auto* item = new QTableWidgetItem;
            if (r == 0 || c == 0) {
                // Headers and lesson numbers are fixed: never selected, never a lesson cell.
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().button());
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
            grid->setItem(r, c, item);
        }
    }
    // Mouse events arrive at the viewport and key events at the grid, so both are filtered.
    grid->viewport()->installEventFilter(this);
    grid->installEventFilter(this);
    m_ui->lblError->installEventFilter(this);
    // Text 6080 is what FormActivate takes as the hint on the first opening.
    m_ui->lblError->setText(m_texts.LoadText(6080));

    connect(m_ui->Button1, &QPushButton::clicked, this, &TfrmLessonEdit::Button1Click);
    connect(m_ui->Button2, &QPushButton::clicked, this, &TfrmLessonEdit::Button2Click);
    connect(m_ui->Button3, &QPushButton::clicked, this, &TfrmLessonEdit::Button3Click);
    connect(m_ui->Button4, &QPushButton::clicked, this, &TfrmLessonEdit::Button4Click);
    connect(m_ui->Button5, &QPushButton::clicked, this, &TfrmLessonEdit::Button5Click);
    connect(m_ui->Button6, &QPushButton::clicked, this, &TfrmLessonEdit::Button6Click);
    // toggled, not clicked: setChecked from loadFromFile and Button4Click also runs the handler.
    connect(m_ui->ckbScandinavian, &QCheckBox::toggled, this, &TfrmLessonEdit::ckbScandinavianClick);
}

void TfrmLessonEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance after minimising; only a show
    // the program asks for reloads the file, so the learner's unsaved edits survive the other
    // kind.
    if (!event->spontaneous())
        FormActivate();
}

void TfrmLessonEdit::FormActivate()
{
    // The language may have changed since the dialog was last shown.
    captionProsignLabels();
    // A new opening has nothing to undo.
    m_ui->Button5->setEnabled(false);
    QTableWidget* grid = m_ui->StringGrid1;
    grid->setColumnWidth(0, NumberColumnWidth);
    const std::array<const char*, GridColumns> headers{"L.#", "a..z", "0..9", "Othr"};
    for (int c = 0; c < GridColumns; ++c)
        grid->item(0, c)->setText(QString::fromLatin1(headers[c]));
    for (int n = 1; n <= LessonCount; ++n)
        grid->item(n, 0)->setText(QString::number(n));
    // With no lesson row current, label clicks would have no target.
    if (selectedLesson() < 1)
        selectLesson(1);
    const int dropped = loadFromFile();
    // The grid now matches the file; any edit enables reloading again.
    m_ui->Button1->setEnabled(false);
    RefreshCharacterLabels();
    // The hint text stays the hint, not a damaged file's report.
    if (m_hintText.isEmpty() || m_ui->lblError->text() != m_damageText)
        m_hintText = m_ui->lblError->text();
    m_ui->lblError->setText(m_hintText);
    // A damage report comes after the hint and replaces it when something was dropped.
    showDamage(dropped);
}

int TfrmLessonEdit::loadFromFile()
{
    // A damaged file (a lesson of many characters, a character in two lessons, bytes of no character) is taken
    // as the builder's own rules allow, so that clearing one lesson cannot take a character from another.
    const CheckedLessonFile checked = loadCheckedLessonFile(lessonFilePath(m_folder));
    const LessonFileContents& contents = checked.contents;
    for (int n = 1; n <= LessonCount; ++n) {
        for (int column = 1; column <= 3; ++column)
            setCell(n, column, lessonCell(contents.table[n - 1], LessonColumns[column - 1]));
    }
    // Toggling the box runs its handler, which converts the loaded diacritics to the forms it names.
    m_ui->ckbScandinavian->setChecked(contents.Scandinavian);
    return checked.dropped;
}

void TfrmLessonEdit::showDamage(int dropped)
{
    // Cleared so that FormActivate's next check takes no stale report for the hint.
    m_damageText.clear();
    if (dropped <= 0)
        return;
    // For example, two left-out characters give the text with %1 replaced by 2.
    m_damageText = m_texts.LoadText(DamagedFileTextId).arg(dropped);
    m_ui->lblError->setText(m_damageText);
}

// ---- the grid ------------------------------------------------------------------------------------------------------

QByteArray TfrmLessonEdit::cell(int lesson, int column) const
{
    // The grid shows lesson bytes as Unicode text; reading converts them back to Windows-1252
    // bytes.
    return Cp1252::fromUnicode(m_ui->StringGrid1->item(lesson, column)->text()).bytes;
}

void TfrmLessonEdit::setCell(int lesson, int column, const QByteArray& text)
{
    m_ui->StringGrid1->item(lesson, column)->setText(Cp1252::toUnicode(text));
}

LessonTable TfrmLessonEdit::gridTable() const
{
    LessonTable table;
    for (int n = 1; n <= LessonCount; ++n) {
        for (int column = 1; column <= 3; ++column)
            lessonCell(table[n - 1], LessonColumns[column - 1]) = cell(n, column);
    }
    return table;
}

int TfrmLessonEdit::selectedLesson() const
{
    // The header row or no current row (-1) gives 0, which callers take as "no lesson selected".
    const int row = m_ui->StringGrid1->currentRow();
    return row >= 1 && row <= LessonCount ? row : 0;
}

void TfrmLessonEdit::selectLesson(int lesson)
{
    m_ui->StringGrid1->setCurrentCell(lesson, 1);
    m_ui->StringGrid1->selectRow(lesson);
}

// ---- the character labels -----------------------------------------------------------------------------------------

void TfrmLessonEdit::captionScandinavianLabels()
{
    for (int n : TwoFormLabels)
        m_labels[n - 1]->setText(twoFormCaption(n, m_scandinavian));
}

void TfrmLessonEdit::captionProsignLabels()
{
    for (const ProsignLabel& p : ProsignLabels) {
        const QString character(QLatin1Char(p.character));
        // A name longer than the columns pushes the pattern right, since leftJustified does not
        // cut. For "+" with a name of its own the caption is "+" and the name, blanks up to 9
        // columns, then ".-.-.".
        const QString shown = shownNotation(static_cast<std::uint8_t>(p.character), m_texts.EnglishActive());
        // A character shown as itself ("=" in German) is not named twice.
        const QString caption = shown == character ? character : character + shown;
        m_labels[p.label - 1]->setText(caption.leftJustified(ProsignNameColumns) + QLatin1String(p.pattern));
    }
}

char TfrmLessonEdit::labelCharacter(const QLabel* label) const
{
    const QByteArray bytes = Cp1252::fromUnicode(label->text().left(1)).bytes;
    // An empty caption gives '\0'.
    return bytes.isEmpty() ? '\0' : bytes[0];
}

void TfrmLessonEdit::setLabelUsed(QLabel* label, bool used)
{
    // The property is the state; colour and spoken name follow it.
    label->setProperty("used", used);
    QPalette colours = label->palette();
    // Used characters take the button text colour, unused ones the disabled text colour.
    colours.setColor(QPalette::WindowText, used ? palette().color(QPalette::ButtonText)
                                                : palette().color(QPalette::Disabled, QPalette::WindowText));
    label->setPalette(colours);
    describeLabel(label);
}

void TfrmLessonEdit::describeLabel(QLabel* label)
{
    // The caption holds the character's code, which a reader would spell out dot by dot: only the character and
    // its second form are named.
    const QStringList parts = label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList named;
    const auto isCode = [](const QChar c) { return c == QLatin1Char('-') || c == QLatin1Char('.'); };
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString part = parts.at(i);
        while (part.size() > 1 && isCode(part.back()))
            part.chop(1);
        while (i > 0 && !part.isEmpty() && isCode(part.front()))
            part.remove(0, 1);
        if (!part.isEmpty())
            named.append(part);
    }
    const QString shown = named.join(QLatin1Char(' '));
    int kind = LabelSignText;
    // The kind follows the first named character: a letter, a digit, else a sign.
    if (!shown.isEmpty() && shown.at(0).isLetter())
        kind = LabelLetterText;
    else if (!shown.isEmpty() && shown.at(0).isDigit())
        kind = LabelDigitText;
    label->setAccessibleName(QStringLiteral("%1, %2").arg(
        m_texts.LoadText(kind).arg(shown), m_texts.LoadText(labelUsed(label) ? LabelUsedText : LabelUnusedText)));
}

bool TfrmLessonEdit::isCharacterLabel(const QLabel* label) const
{
    return std::find(m_labels.begin(), m_labels.end(), label) != m_labels.end();
}

bool TfrmLessonEdit::labelKey(QLabel* label, const QKeyEvent* key)
{
    // Each handled key returns true, so it goes no further.
    switch (key->key()) {
    case Qt::Key_Space:
        Label1Click(label);
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        Label1MouseDown(label, Qt::RightButton);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // With no label that way focus stays where it is.
        if (QLabel* next = neighbourLabel(label, key->key()))
            next->setFocus(Qt::TabFocusReason);
        return true;
    default:
        return false;
    }
}

QLabel* TfrmLessonEdit::neighbourLabel(const QLabel* label, int direction) const
{
    // The nearest label in that direction, preferring one in the same row or column.
    // The labels stand in one group box per category: compare them where the dialog shows them, by the middle of
    // their left edge, since labels of one column start at the same place but differ in length.
    const auto place = [this](const QLabel* l) { return l->mapTo(this, QPoint(0, l->height() / 2)); };
    const QPoint from = place(label);
    QLabel* best = nullptr;
    int bestCost = 0;
    for (QLabel* other : m_labels) {
        const QPoint d = place(other) - from;
        int along = 0;
        int across = 0;
        switch (direction) {
        case Qt::Key_Left:
            along = -d.x(), across = d.y();
            break;
        case Qt::Key_Right:
            along = d.x(), across = d.y();
            break;
        case Qt::Key_Up:
            along = -d.y(), across = d.x();
            break;
        default:
            along = d.y(), across = d.x();
            break;
        }
        // Labels behind or level are skipped, as are those further sideways than four times their
        // distance ahead plus one label height.
        if (other == label || along <= 0 || std::abs(across) > std::abs(along) * 4 + label->height())
            continue;
        // Sideways offset weighs four times: a label 30 px right in the same row costs 30, one 10
        // px right and 20 px lower costs 10 + 80 = 90, so the same row wins.
        const int cost = along + 4 * std::abs(across);
        if (!best || cost < bestCost) {
            best = other;
            bestCost = cost;
        }
    }
    return best;
}

bool TfrmLessonEdit::gridKey(const QKeyEvent* key)
{
    QTableWidget* grid = m_ui->StringGrid1;
    // No current cell (-1) or a header cell clamps to lesson 1 or column 1.
    const int lesson = std::clamp(grid->currentRow(), 1, LessonCount);
    const int column = std::clamp(grid->currentColumn(), 1, 3);
    switch (key->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // Delete empties the current cell through the right-click path, so it keeps the same undo
        // memory; visualItemRect gives viewport coordinates, as indexAt there expects.
        StringGrid1MouseDown(grid->visualItemRect(grid->item(lesson, column)).center(), Qt::RightButton);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Only lesson cells can be chosen, as with the mouse.
        const int row = std::clamp(lesson + (key->key() == Qt::Key_Down) - (key->key() == Qt::Key_Up), 1, LessonCount);
        const int col = std::clamp(column + (key->key() == Qt::Key_Right) - (key->key() == Qt::Key_Left), 1, 3);
        grid->setCurrentCell(row, col);
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Home and PageUp go to lesson 1, End and PageDown to the last, in the same column.
        grid->setCurrentCell(key->key() == Qt::Key_Home || key->key() == Qt::Key_PageUp ? 1 : LessonCount, column);
        return true;
    default:
        return false;
    }
}

bool TfrmLessonEdit::labelUsed(const QLabel* label) const
{
    return label->property("used").toBool();
}

QList<QLabel*> TfrmLessonEdit::labelsOfSameCharacter(QLabel* label) const
{
    const int n = labelNumber(label);
    // Both "=" labels stand for one byte, so marking either marks both.
    if (n == EqualsLabel || n == BtLabel)
        return {m_labels[EqualsLabel - 1], m_labels[BtLabel - 1]};
    return {label};
}

// First by the caption's first character; the second loop finds a two-form label by the second
// form its caption ends with. Null when no label has the character.
QLabel* TfrmLessonEdit::labelFor(char c) const
{
    for (QLabel* label : m_labels) {
        if (labelCharacter(label) == c)
            return label;
    }
    for (int n : TwoFormLabels) {
        QLabel* label = m_labels[n - 1];
        const QByteArray caption = Cp1252::fromUnicode(label->text()).bytes;
        if (!caption.isEmpty() && caption.back() == c)
            return label;
    }
    return nullptr;
}

void TfrmLessonEdit::RefreshCharacterLabels()
{
    // A label counts as used when its character stands anywhere in the grid; a two-form label also
    // when its second form does.
    QByteArray joined;
    for (int n = 1; n <= LessonCount; ++n) {
        for (int column = 1; column <= 3; ++column)
            joined += cell(n, column);
    }
    for (QLabel* label : m_labels) {
        bool used = joined.contains(labelCharacter(label));
        if (std::find(TwoFormLabels.begin(), TwoFormLabels.end(), labelNumber(label)) != TwoFormLabels.end()) {
            const QByteArray caption = Cp1252::fromUnicode(label->text()).bytes;
            used = used || joined.contains(caption.back());
        }
        setLabelUsed(label, used);
    }
}

// Only the first occurrence is removed, searching lesson by lesson and column by column, and the
// lesson number is returned; the label and its twin turn unused whatever else the grid still
// holds.
std::optional<int> TfrmLessonEdit::RemoveFromLessons(char c, QLabel* label)
{
    for (int n = 1; n <= LessonCount; ++n) {
        for (int column = 1; column <= 3; ++column) {
            QByteArray text = cell(n, column);
            const qsizetype at = text.indexOf(c);
            if (at < 0)
                continue;
            text.remove(at, 1);
            setCell(n, column, text);
            for (QLabel* same : labelsOfSameCharacter(label))
                setLabelUsed(same, false);
            return n;
        }
    }
    return std::nullopt;
}

void TfrmLessonEdit::Label1Click(QLabel* label)
{
    // A used character is already in some lesson, so clicks put each character in at most one.
    if (labelUsed(label))
        return;
    // Adding forgets the cleared-cell memory, so a later undo cannot refill that cell on top of
    // this change.
    m_cellMemory.reset();
    m_ui->lblError->setText(m_hintText);
    // Reloading is enabled before the checks, so a refused add also enables it.
    m_ui->Button1->setEnabled(true);

    const char c = labelCharacter(label);
    // The enum value plus 1 gives the grid column.
    const int column = static_cast<int>(lessonColumnOf(c)) + 1;
    const int n = selectedLesson();
    if (n < 1)
        return;
    const QByteArray target = cell(n, column);
    // Codes are bits for ShowBuilderError: 2 the cell has the character, 4 the cell is full, 8 the
    // lesson is full. With "ab", "1" and "." in the lesson, a letter is added (2 letters, 4 in
    // all); the next letter finds 3 letters and 5 in all, giving 4 + 8 = 12.
    int codes = 0;
    if (target.contains(c))
        codes += 2;
    if (target.size() >= MaxCharsPerColumn)
        codes += 4;
    if (cell(n, 1).size() + cell(n, 2).size() + cell(n, 3).size() >= MaxCharsPerLesson)
        codes += 8;
    if (codes > 0) {
        ShowBuilderError(codes);
        return;
    }
    setCell(n, column, target + c);
    for (QLabel* same : labelsOfSameCharacter(label))
        setLabelUsed(same, true);
    // After an add the remembered removal no longer applies.
    m_ui->Button5->setEnabled(false);
}

void TfrmLessonEdit::Label1MouseDown(QLabel* label, Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    m_ui->lblError->setText(m_hintText);
    m_cellMemory.reset();

    // An unused label has nothing to remove.
    if (!labelUsed(label)) {
        // A second right click on the label just emptied undoes the removal.
        if (m_removal && m_removal->label == label && m_ui->Button5->isEnabled())
            Button5Click();
        return;
    }
    const char c = labelCharacter(label);
    // A two-form label's first form is looked for first, then its second form.
    std::optional<int> lesson = RemoveFromLessons(c, label);
    const int n = labelNumber(label);
    if (!lesson && std::find(TwoFormLabels.begin(), TwoFormLabels.end(), n) != TwoFormLabels.end()) {
        const QByteArray caption = Cp1252::fromUnicode(label->text()).bytes;
        lesson = RemoveFromLessons(caption.back(), label);
    }
    if (!lesson) {
        // Code 1: no cell holds the character.
        ShowBuilderError(1);
        return;
    }
    m_ui->Button1->setEnabled(true);
    // Button5 and a second right click undo from this memory.
    m_removal = RemovalMemory{*lesson, c, label};
    m_ui->Button5->setEnabled(true);
}

void TfrmLessonEdit::StringGrid1MouseDown(const QPoint& position, Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    const QModelIndex at = m_ui->StringGrid1->indexAt(position);
    const int lesson = at.row();
    const int column = at.column();
    // Headers, lesson numbers and points outside the cells do nothing.
    if (!at.isValid() || lesson < 1 || lesson > LessonCount || column < 1 || column > 3)
        return;
    // Selecting the lesson makes a later re-add land in it.
    selectLesson(lesson);
    const QByteArray former = cell(lesson, column);
    if (!former.isEmpty()) {
        // Only this cell empties: a character that stands in another lesson as well stays there (and its label
        // black). The removal undo memory follows the last character, as right clicks on its labels would.
        m_ui->lblError->setText(m_hintText);
        // The last character still marked used sets the removal memory, as a right click on its
        // label would.
        for (const char c : former) {
            QLabel* label = labelFor(c);
            if (!label || !labelUsed(label))
                continue;
            m_removal = RemovalMemory{lesson, c, label};
            m_ui->Button1->setEnabled(true);
            m_ui->Button5->setEnabled(true);
        }
        setCell(lesson, column, {});
        m_cellMemory = CellMemory{lesson, column, former};
        // Labels are refreshed from the whole grid, so a character still in another lesson stays
        // used.
        RefreshCharacterLabels();
        return;
    }
    // A right click on an empty cell refills it only when it is the cell just cleared.
    if (m_cellMemory && m_cellMemory->lesson == lesson && m_cellMemory->column == column) {
        // Copied first: Label1Click, through restoreCell, resets m_cellMemory.
        const CellMemory memory = *m_cellMemory;
        restoreCell(memory);
        m_cellMemory.reset();
        RefreshCharacterLabels();
    }
}

void TfrmLessonEdit::restoreCell(const CellMemory& memory)
{
    selectLesson(memory.lesson);
    // Re-adding goes through Label1Click, so the limits apply and a character that meanwhile
    // entered another lesson is skipped.
    for (const char c : memory.text) {
        if (QLabel* label = labelFor(c))
            Label1Click(label);
    }
}

// ---- the buttons ---------------------------------------------------------------------------------------------------

void TfrmLessonEdit::Button5Click()
{
    // Also called from Label1MouseDown, so it checks the button itself.
    if (!m_ui->Button5->isEnabled())
        return;
    // A cleared cell takes precedence over a remembered removal.
    if (m_cellMemory) {
        // Copied first, since restoreCell resets m_cellMemory.
        const CellMemory memory = *m_cellMemory;
        restoreCell(memory);
        m_cellMemory.reset();
        // Label1Click disabled undo; it stays on for the removal memory still held.
        m_ui->Button5->setEnabled(true);
    } else if (m_removal) {
        const int column = static_cast<int>(lessonColumnOf(m_removal->c)) + 1;
        // The character goes back to the end of its column in the lesson it came from, without
        // Label1Click's checks.
        setCell(m_removal->lesson, column, cell(m_removal->lesson, column) + m_removal->c);
        // One step only: a second press has nothing left to undo.
        m_ui->Button5->setEnabled(false);
    }
    RefreshCharacterLabels();
}

void TfrmLessonEdit::Button6Click()
{
    for (int n = 1; n <= LessonCount; ++n) {
        for (int column = 1; column <= 3; ++column)
            setCell(n, column, {});
    }
    RefreshCharacterLabels();
    // The grid no longer matches the file, so reloading is enabled.
    m_ui->Button1->setEnabled(true);
}

void TfrmLessonEdit::Button1Click()
{
    m_ui->Button5->setEnabled(false);
    const int dropped = loadFromFile();
    m_ui->Button1->setEnabled(false);
    RefreshCharacterLabels();
    showDamage(dropped);
}

void TfrmLessonEdit::Button4Click()
{
    const LessonTable& defaults = DefaultLessonTable();
    for (int n = 1; n <= LessonCount; ++n) {
        for (int column = 1; column <= 3; ++column)
            setCell(n, column, lessonCell(defaults[n - 1], LessonColumns[column - 1]));
    }
    RefreshCharacterLabels();
    // Unchecked after the cells are filled: when the box was checked its handler runs on the
    // default cells and recaptions the labels.
    m_ui->ckbScandinavian->setChecked(false);
    m_ui->Button1->setEnabled(false);
    m_ui->Button5->setEnabled(false);
}

void TfrmLessonEdit::Button2Click()
{
    LessonFileContents contents;
    contents.table = gridTable();
    contents.Scandinavian = m_ui->ckbScandinavian->isChecked();
    const QString path = lessonFilePath(m_folder);
    if (!saveLessonFile(path, contents)) {
        // The old file stays whole and the grid keeps what the learner built: try again, or leave.
        m_ui->lblError->setText(m_texts.LoadText(SaveFailedTextId).arg(QDir::toNativeSeparators(path)));
        return;
    }
    // The settings take the table cut to a working copy, and only after the file was written.
    emit lessonTableSaved(cutToWorkingCopy(contents.table));
    accept();
}

void TfrmLessonEdit::Button3Click()
{
    // Reloading resets the Scandinavian box to the file's flag; its handler sends that flag to the
    // settings, undoing flags sent while editing.
    Button1Click();
    // The base class, since this class's reject calls Button3Click and would recurse.
    QDialog::reject();
}

void TfrmLessonEdit::reject()
{
    // Esc and the window's close button leave without saving, as Button3 does.
    Button3Click();
}

void TfrmLessonEdit::ckbScandinavianClick()
{
    m_scandinavian = m_ui->ckbScandinavian->isChecked();
    // Checking the box turns each '\xE4' in a lesson's other characters into '\xE6', and
    // unchecking does the reverse; only column 3 holds these characters.
    const char* from = m_scandinavian ? ContinentalForms : NordicForms;
    const char* to = m_scandinavian ? NordicForms : ContinentalForms;
    for (int n = 1; n <= LessonCount; ++n) {
        QByteArray others = cell(n, 3);
        for (int i = 0; i < 3; ++i) {
            if (!others.contains(from[i]))
                continue;
            // Every occurrence goes, and the new form is appended once at the end of the cell.
            others.replace(QByteArray(1, from[i]), QByteArray());
            others += to[i];
        }
        setCell(n, 3, others);
    }
    captionScandinavianLabels();
    // The settings follow the flag at once through the connection made in createLessonBuilder.
    emit scandinavianChanged(m_scandinavian);
}

void TfrmLessonEdit::lblErrorClick()
{
    m_ui->lblError->setText(m_hintText);
}

void TfrmLessonEdit::ShowBuilderError(int codes)
{
    QString text = m_texts.LoadText(HeaderTextId);
    // Bit b adds text MessageTextIdBase + 10 * b: code 12 (bits 2 and 3) appends 6530 and 6540
    // after the header.
    for (int bit = 0; bit < 4; ++bit) {
        if (codes & (1 << bit))
            text += m_texts.LoadText(MessageTextIdBase + 10 * bit);
    }
    // Codes outside 1 to 15 also get the unknown-error text.
    if (codes < 1 || codes > 15)
        text += m_texts.LoadText(UnknownErrorTextId);
    m_ui->lblError->setText(text);
}

bool TfrmLessonEdit::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key with Ctrl, Alt or Meta passes on, so shortcuts keep working; Shift and keypad keys
        // are handled here.
        if (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
            return QDialog::eventFilter(watched, event);
        if (watched == m_ui->StringGrid1)
            return gridKey(key);
        if (auto* label = qobject_cast<QLabel*>(watched); label && isCharacterLabel(label))
            return labelKey(label, key);
        return QDialog::eventFilter(watched, event);
    }
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        // A focused character shows a frame in its own colour.
        if (auto* label = qobject_cast<QLabel*>(watched); label && isCharacterLabel(label))
            label->setFrameShape(type == QEvent::FocusIn ? QFrame::Box : QFrame::NoFrame);
        return QDialog::eventFilter(watched, event);
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return QDialog::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == m_ui->StringGrid1->viewport()) {
        // Events of other buttons are consumed so they never select; only a press calls the
        // right-click handler.
        if (mouse->button() != Qt::LeftButton) {
            if (type == QEvent::MouseButtonPress)
                StringGrid1MouseDown(mouse->position().toPoint(), mouse->button());
            // Only the left button selects a lesson.
            return true;
        }
        // Only lesson cells can be selected; the headers and lesson numbers are fixed.
        const QModelIndex at = m_ui->StringGrid1->indexAt(mouse->position().toPoint());
        // Consuming left-button events on headers, numbers or empty space keeps the selection on
        // lesson cells.
        return !at.isValid() || at.row() < 1 || at.column() < 1;
    }
    if (watched == m_ui->lblError) {
        if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
            lblErrorClick();
        // Returning false lets the label still receive the event.
        return false;
    }
    // The filter is installed only on character labels, the grid, its viewport and lblError, so
    // any label reaching here is a character label.
    if (auto* label = qobject_cast<QLabel*>(watched)) {
        // Label1MouseDown ignores all but the right button; a left release counts only inside the
        // label, so dragging off it adds nothing.
        if (type == QEvent::MouseButtonPress)
            Label1MouseDown(label, mouse->button());
        else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
                 label->rect().contains(mouse->position().toPoint()))
            Label1Click(label);
        return false;
    }
    return QDialog::eventFilter(watched, event);
}

std::unique_ptr<TfrmLessonEdit> createLessonBuilder(TfrmCW& window)
{
    // A window of its own, not a child of the main window: its labels share names with the main window's.
    SettingsStore& store = window.settingsStore();
    // The lesson file is read and saved in the settings file's folder.
    auto builder = std::make_unique<TfrmLessonEdit>(window.texts(), QFileInfo(store.path()).absolutePath(),
                                                    store.settings().Scandinavian);
    builder->setWindowModality(Qt::ApplicationModal);
    window.language().subscribe(builder.get());
    // The skill level follows a new table when the builder has closed (the window's lesson builder button).
    QObject::connect(builder.get(), &TfrmLessonEdit::lessonTableSaved, &window,
                     [&store](const LessonTable& table) { store.settings().Lessons = table; });
    QObject::connect(builder.get(), &TfrmLessonEdit::scandinavianChanged, &window,
                     [&store](bool on) { store.settings().Scandinavian = on; });
    TfrmLessonEdit* shown = builder.get();
    // The lambda keeps a raw pointer: the returned builder must live as long as the window may
    // call showLessonBuilder.
    window.showLessonBuilder = [shown] { shown->exec(); };
    return builder;
}

} // namespace piltrane
