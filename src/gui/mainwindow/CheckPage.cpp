#include "gui/mainwindow/CheckPage.h"

#include "core/session/SentTextLog.h"
#include "core/text/Cp1252.h"
#include "gui/mainwindow/MemoText.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <algorithm>

namespace piltrane {

namespace {

/// How many characters before the log's write position the page selects.
constexpr int CheckSelectionLength = 10;

/// The sent-text log as the memo shows it: CR LF pairs are its line breaks.
QString displayText(const QByteArray& bytes)
{
    QString text = Cp1252::toUnicode(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

/// The memo position of byte position `bytePosition` of `bytes`.
int displayPosition(const QByteArray& bytes, int bytePosition)
{
    return static_cast<int>(displayText(bytes.left(std::clamp(bytePosition, 0, int(bytes.size())))).size());
}

} // namespace

CheckPage::CheckPage(const CheckPageWidgets& widgets, QObject* parent) : WindowArea(parent), m_w(widgets)
{
    connect(m_w.btnAktual, &QPushButton::clicked, this, &CheckPage::refreshClicked);
    connect(m_w.btnClearKontrolle, &QPushButton::clicked, this, &CheckPage::clearClicked);
    connect(m_w.btnKontrSpeich, &QPushButton::clicked, this, &CheckPage::saveLines);
    connect(m_w.btnKontrDruck, &QPushButton::clicked, this, &CheckPage::printLines);
    connect(m_w.btnCopyCheck, &QPushButton::clicked, this, &CheckPage::copyCheckClicked);
    connect(m_w.btnKontrAudio, &QPushButton::clicked, this, &CheckPage::audioClicked);
}

void CheckPage::applySessionState(const SessionView&) {}

void CheckPage::ShowCheckLog(SentTextLog& log)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The shown text ends with an empty line; the next logged character overwrites it.
    log.markEndForDisplay();
    m_w.memKontrolle->setPlainText(displayText(log.text()));
    QTextCursor cursor = m_w.memKontrolle->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_w.memKontrolle->setTextCursor(cursor);
    m_w.memKontrolle->ensureCursorVisible();
    QGuiApplication::restoreOverrideCursor();
}

void CheckPage::enterPage(const SentTextLog& log)
{
    // ShowCheckLog has already put the caret after the last character.
    enableByLines();

    const QByteArray text = log.text();
    const int position = log.position();
    QTextCursor cursor = m_w.memKontrolle->textCursor();
    cursor.setPosition(displayPosition(text, position - CheckSelectionLength));
    cursor.setPosition(displayPosition(text, position), QTextCursor::KeepAnchor);
    m_w.memKontrolle->setTextCursor(cursor);
    m_w.memKontrolle->setFocus();
}

void CheckPage::enableByLines()
{
    const bool hasText = memoLineCount(m_w.memKontrolle) >= 1;
    m_w.btnKontrDruck->setEnabled(hasText);
    m_w.btnKontrSpeich->setEnabled(hasText);
}

void CheckPage::clear()
{
    m_w.memKontrolle->clear();
    enableByLines();
}

void CheckPage::setAudioAvailable(bool available)
{
    m_w.btnKontrAudio->setEnabled(available);
}

QStringList CheckPage::textLines() const
{
    return memoTextLines(m_w.memKontrolle);
}

void CheckPage::saveLines()
{
    m_w.memKontrolle->setFocus();
    m_linesOutput->save(textLines());
}

void CheckPage::printLines()
{
    m_w.memKontrolle->setFocus();
    m_linesOutput->print(textLines(), m_linesOutput->pageTitle(m_pageIndex));
}

} // namespace piltrane
