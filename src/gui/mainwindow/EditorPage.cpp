#include "gui/mainwindow/EditorPage.h"

#include "core/editor/TextAdjuster.h"
#include "core/editor/TextLoader.h"
#include "core/text/Cp1252.h"
#include "core/text/TextResources.h"
#include "gui/mainwindow/ControlHelpers.h"
#include "gui/mainwindow/EditorTexts.h"
#include "gui/mainwindow/MainPage.h"
#include "gui/mainwindow/MemoText.h"

#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

namespace piltrane {

namespace {

/// Lines a load hands over per step, and lines an adjust does per step: the steps at which the line count can
/// change.
constexpr int LoadStepLines = 10;
constexpr int AdjustStepLines = 50;
/// Lines a load puts into the memo at a time.
constexpr int AppendStepLines = 2000;

} // namespace

EditorPage::EditorPage(const EditorPageWidgets& widgets, QObject* parent) : WindowArea(parent), m_w(widgets)
{
    connect(m_w.btnEdiLaden, &QPushButton::clicked, this, &EditorPage::btnEdiLadenClick);
    connect(m_w.btnEdiLoesch, &QPushButton::clicked, this, &EditorPage::btnEdiLoeschClick);
    connect(m_w.btnEdiAnpass, &QPushButton::clicked, this, &EditorPage::btnEdiAnpassClick);
    connect(m_w.btnEdiAbbruch, &QPushButton::clicked, this, &EditorPage::btnEdiAbbruchClick);
    connect(m_w.btnEdiSpeich, &QPushButton::clicked, this, &EditorPage::saveLines);
    connect(m_w.btnEdiDruck, &QPushButton::clicked, this, &EditorPage::printLines);
    connect(m_w.btnEdiAudio, &QPushButton::clicked, this, &EditorPage::audioClicked);
    connect(m_w.btnEdiGenerate, &QPushButton::clicked, this, &EditorPage::btnEdiGenerateClick);
    connect(m_w.memEdit, &QPlainTextEdit::textChanged, this, &EditorPage::memEditChange);
    // Setting a mirror by program acts as the learner's click would; the main page ignores a choice it holds.
    connect(m_w.rbtEdiNormal, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            emit inOrderChosen();
    });
    connect(m_w.rbtEdiZufall, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            emit atRandomChosen();
    });
    connect(m_w.ckbEdiFilter, &QCheckBox::toggled, this, &EditorPage::filterChosen);
}

EditorPage::~EditorPage() = default;

void EditorPage::setServices(const Clock& clock, const TextResources& texts, ChooseFile chooseFile)
{
    m_clock = &clock;
    m_texts = &texts;
    m_chooseFile = std::move(chooseFile);
}

void EditorPage::applySessionState(const SessionView& view)
{
    setEnabled({m_w.rbtEdiNormal, m_w.ckbEdiFilter, m_w.rbtEdiZufall}, view.state == SessionState::Idle);
}

void EditorPage::enterPage(const WordOrderChoice& choice)
{
    m_w.rbtEdiNormal->setEnabled(choice.inOrderEnabled);
    m_w.rbtEdiZufall->setEnabled(choice.atRandomEnabled);
    m_w.ckbEdiFilter->setEnabled(choice.filterEnabled);
    setRadioChecked(m_w.rbtEdiNormal, choice.inOrder);
    setRadioChecked(m_w.rbtEdiZufall, choice.atRandom);
    m_w.ckbEdiFilter->setChecked(choice.filter);
    m_w.memEdit->setFocus();
    enableTextButtons();
}

QStringList EditorPage::textLines() const
{
    return memoTextLines(m_w.memEdit);
}

QList<QByteArray> EditorPage::lines() const
{
    return memoLines(m_w.memEdit);
}

void EditorPage::focusEditor()
{
    m_w.memEdit->setFocus();
}

void EditorPage::saveLines()
{
    m_w.memEdit->setFocus();
    if (m_linesOutput->save(textLines()))
        m_textSaved = true;
    focusEditor();
}

void EditorPage::printLines()
{
    m_w.memEdit->setFocus();
    m_linesOutput->print(textLines(), m_linesOutput->pageTitle(m_pageIndex));
}

bool EditorPage::clickStop()
{
    if (!m_w.btnEdiAbbruch->isEnabled() || !m_w.btnEdiAbbruch->isVisible())
        return false;
    m_w.btnEdiAbbruch->click();
    return true;
}

void EditorPage::enableTextButtons()
{
    const bool hasText = memoLineCount(m_w.memEdit) >= 1;
    setEnabled({m_w.btnEdiLoesch, m_w.btnEdiSpeich, m_w.btnEdiDruck, m_w.btnEdiAnpass}, hasText && !m_busy);
    m_w.btnEdiAudio->setEnabled(hasText && !m_busy && m_audioAllowed);
}

void EditorPage::setAudioAllowed(bool allowed)
{
    m_audioAllowed = allowed;
    enableTextButtons();
}

void EditorPage::showLineCount()
{
    showCount(memoLineCount(m_w.memEdit));
}

void EditorPage::showCount(qsizetype count)
{
    QLabel* label = m_w.lblZlZahl;
    label->setText(QString::number(count));
    if (m_texts)
        m_w.lblZlZl->setText(m_texts->LoadText(count == 1 ? OneLineText : LinesCaptionTag));
    // Six digits fit the label as laid out; a longer number widens it to the left, towards the free space
    // beside the busy label, so that no digit is cut off.
    const int needed = label->sizeHint().width();
    if (needed > label->width()) {
        QRect geometry = label->geometry();
        geometry.setLeft(geometry.right() + 1 - needed);
        label->setGeometry(geometry);
    }
}

void EditorPage::memEditChange()
{
    m_textSaved = false;
    m_editorChanged = true;
    emit textChanged();
    enableTextButtons();
    showLineCount();
}

void EditorPage::btnEdiLoeschClick()
{
    m_w.memEdit->clear();
    // Also when the memo was empty already and nothing changed.
    memEditChange();
    m_w.memEdit->setFocus();
}

void EditorPage::btnEdiAbbruchClick()
{
    CancelRequested = true;
}

void EditorPage::btnEdiGenerateClick()
{
    // As a load does: a run ends first, then the learner is asked.
    emit runAbortWanted([this] { emit generateWanted(); });
}

bool EditorPage::holdsUnsavedText() const
{
    return !m_textSaved && !m_w.memEdit->document()->isEmpty();
}

void EditorPage::replaceText(const QStringList& lines)
{
    QTextCursor cursor(m_w.memEdit->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(lines.join(QLatin1Char('\n')));
    m_w.memEdit->moveCursor(QTextCursor::Start);
    m_w.memEdit->setFocus();
}

void EditorPage::EditorBusy(bool begin)
{
    m_busy = begin;
    if (begin) {
        emit busyChanged(true);
        m_w.btnEdiAbbruch->setEnabled(true);
        // What is typed or pressed here meanwhile would be lost or would start a second load inside this one.
        m_w.memEdit->setReadOnly(true);
        setEnabled({m_w.btnEdiLaden, m_w.btnEdiLoesch, m_w.btnEdiAnpass, m_w.btnEdiSpeich, m_w.btnEdiDruck,
                    m_w.btnEdiAudio, m_w.btnEdiGenerate},
                   false);
        m_w.lblQRX->show();
        m_lastPump = m_clock->now();
        return;
    }
    QGuiApplication::restoreOverrideCursor();
    emit busyChanged(false);
    m_w.btnEdiAbbruch->setEnabled(false);
    m_w.memEdit->setReadOnly(false);
    setEnabled({m_w.btnEdiLaden, m_w.btnEdiGenerate}, true);
    enableTextButtons();
    m_w.memEdit->setFocus();
    m_w.lblQRX->hide();
}

void EditorPage::runSteps(WorkStep first)
{
    m_step = first;
    // The window shows that it is busy before the work begins.
    QTimer::singleShot(0, this, &EditorPage::continueSteps);
}

bool EditorPage::step()
{
    switch (m_step) {
    case WorkStep::Read:
        return readStep();
    case WorkStep::Adjust:
        return adjustStep();
    case WorkStep::Append:
        return appendStep();
    case WorkStep::None:
        break;
    }
    return false;
}

void EditorPage::continueSteps()
{
    while (m_step != WorkStep::None) {
        if (!step()) {
            m_step = WorkStep::None;
            return;
        }
        const Nanos now = m_clock->now();
        if (now - m_lastPump >= PumpInterval) {
            m_lastPump = now;
            showCount(m_stepCount);
            m_w.lblZlZahl->repaint();
            // The rest waits for one pass of the event loop: Stop and a run's ticks are served meanwhile.
            QTimer::singleShot(0, this, &EditorPage::continueSteps);
            return;
        }
    }
}

bool EditorPage::takeStop()
{
    if (!CancelRequested)
        return false;
    CancelRequested = false;
    return true;
}

void EditorPage::btnEdiLadenClick()
{
    emit runAbortWanted([this] { loadChosenFile(); });
}

void EditorPage::loadChosenFile()
{
    const QString chosen = m_chooseFile ? m_chooseFile(m_texts->LoadText(OpenFilterText)) : QString();
    if (chosen.isEmpty()) {
        m_w.memEdit->setFocus();
        return;
    }
    emit fileChosen(chosen);

    const QString shownName = QDir::toNativeSeparators(chosen);
    auto loader = std::make_unique<TextLoader>();
    switch (loader->open(chosen)) {
    case TextLoader::Error::None:
        break;
    case TextLoader::Error::Missing:
        // The name is kept as File mode's file; there is nothing to load, and the learner hears why.
        emit messageWanted(m_texts->LoadText(LoadMissingText).arg(shownName));
        return;
    case TextLoader::Error::TooLarge:
        emit messageWanted(m_texts->LoadText(LoadTooLargeText).arg(shownName));
        return;
    case TextLoader::Error::NotAFile:
        emit messageWanted(m_texts->LoadText(LoadNotAFileText).arg(shownName));
        return;
    case TextLoader::Error::Unreadable:
    case TextLoader::Error::ReadFailed:
        emit messageWanted(m_texts->LoadText(LoadUnreadableText).arg(shownName));
        return;
    }

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    EditorBusy(true);
    m_loader = std::move(loader);
    m_loadedName = shownName;
    m_stepLines.clear();
    runSteps(WorkStep::Read);
}

bool EditorPage::readStep()
{
    if (takeStop()) {
        m_loader.reset();
        m_stepLines.clear();
        EditorBusy(false);
        showLineCount();
        return false;
    }
    const bool more = m_loader->readLines(m_stepLines, LoadStepLines);
    m_stepCount = m_stepLines.size() / LoadStepLines * LoadStepLines;
    if (!more) {
        beginAppend(true);
        m_step = WorkStep::Append;
    }
    return true;
}

void EditorPage::appendDone(bool appended)
{
    if (!m_loader) {
        // The adjust's result is in.
        EditorBusy(false);
        return;
    }
    const TextLoader::Error error = m_loader->error();
    m_loader.reset();
    EditorBusy(false);
    showLineCount();
    if (!appended)
        return;
    if (error == TextLoader::Error::TooLarge)
        emit messageWanted(m_texts->LoadText(LoadTooManyLinesText).arg(m_loadedName));
    else if (error == TextLoader::Error::ReadFailed)
        emit messageWanted(m_texts->LoadText(LoadReadFailedText).arg(m_loadedName));
}

void EditorPage::beginAppend(bool stoppable)
{
    m_appendStoppable = stoppable;
    m_appendFrom = 0;
    QTextDocument* document = m_w.memEdit->document();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    m_appendOldEnd = cursor.position();
    // The new lines begin a line of their own, after the last line of the text there is.
    m_appendLineOpen = memoLineCount(m_w.memEdit) > 0 && !document->lastBlock().text().isEmpty();
}

bool EditorPage::appendStep()
{
    QTextCursor cursor(m_w.memEdit->document());
    if (m_appendStoppable && takeStop()) {
        cursor.setPosition(m_appendOldEnd);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        m_stepLines.clear();
        appendDone(false);
        return false;
    }
    if (m_appendFrom >= m_stepLines.size()) {
        m_stepLines.clear();
        appendDone(true);
        return false;
    }
    // A piece at a time: putting a large text into the memo at once would freeze the window for seconds.
    QString piece = m_stepLines.mid(m_appendFrom, AppendStepLines).join(QLatin1Char('\n'));
    if (m_appendLineOpen)
        piece.prepend(QLatin1Char('\n'));
    m_appendLineOpen = true;
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(piece);
    m_appendFrom += AppendStepLines;
    // The count stays at the lines there are to append.
    m_stepCount = m_stepLines.size();
    return true;
}

void EditorPage::btnEdiAnpassClick()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    emit runAbortWanted([this] { adjustText(); });
}

void EditorPage::adjustText()
{
    EditorBusy(true);
    m_adjuster = std::make_unique<TextAdjuster>(memoTextLines(m_w.memEdit));
    m_stepCount = m_adjuster->remaining();
    runSteps(WorkStep::Adjust);
}

bool EditorPage::adjustStep()
{
    if (takeStop()) {
        m_adjuster.reset();
        EditorBusy(false);
        showLineCount();
        return false;
    }
    if (m_adjuster->adjustNext(AdjustStepLines)) {
        m_stepCount = m_adjuster->remaining();
        return true;
    }
    // Stopping while the text is being replaced would lose it.
    m_w.btnEdiAbbruch->setEnabled(false);
    m_w.memEdit->clear();
    m_stepLines = m_adjuster->takeResult();
    m_adjuster.reset();
    beginAppend(false);
    m_step = WorkStep::Append;
    return appendStep();
}

QList<QByteArray> memoLines(QPlainTextEdit* memo)
{
    QList<QByteArray> lines;
    QTextDocument* document = memo->document();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (layout)
            layout->ensureBlockLayout(block);
        const QTextLayout* textLayout = block.layout();
        // Where the memo wraps a text line, each of its screen lines counts as a line of its own.
        if (!textLayout || textLayout->lineCount() <= 1) {
            lines.append(Cp1252::fromUnicode(text).bytes);
            continue;
        }
        for (int i = 0; i < textLayout->lineCount(); ++i) {
            const QTextLine line = textLayout->lineAt(i);
            lines.append(Cp1252::fromUnicode(text.mid(line.textStart(), line.textLength())).bytes);
        }
    }
    return lines;
}

} // namespace piltrane
