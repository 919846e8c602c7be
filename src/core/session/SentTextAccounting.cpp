#include "core/session/SentTextAccounting.h"

#include "core/session/CountWeights.h"
#include "core/session/ProsignNotation.h"

namespace piltrane {

namespace {

constexpr std::uint8_t Space = ' ';
constexpr std::uint8_t CarriageReturn = 13;
constexpr long long NanosPerSecond = 1'000'000'000;
constexpr long long NanosPerMinute = 60 * NanosPerSecond;

} // namespace

SentTextAccounting::SentTextAccounting(const Clock& clock, const CountWeights& weights)
    : m_clock(clock), m_weights(weights)
{}

AccountingStep SentTextAccounting::AccountChar(const AccountingInputs& in)
{
    AccountingStep step;
    std::uint8_t p = m_previousChar;
    const std::uint8_t c = in.CurrentChar;

    if (p == Space)
        ++m_groupCount;

    if (p > Space) {
        m_charCount += m_weights[p];
        m_elapsed = m_clock.now() - in.SessionStart;
        InfoFigures info{m_charCount, m_groupCount, roundedSeconds(m_elapsed), std::nullopt};
        if (m_elapsed > Nanos{0})
            info.actualSpeed = actualSpeed(m_charCount, m_elapsed, in.SpeedInWpm);
        step.info = info;
    }

    // The speed changes only where a word gap begins, never inside a word.
    if (c == Space) {
        m_elapsed = m_clock.now() - in.SessionStart;
        step.EffectiveSpeed = m_variation.atWordGap(in.setSpeed, in.EffectiveSpeed, roundedSeconds(m_elapsed));
    }

    // The completed word, shown before its space joins the line.
    if (m_echoMode == EchoMode::PerWord && p == Space)
        step.output = m_echoLine.text();

    // A line end of a text file arrives as one CR: it reads as a space in the log and the echo, though
    // it was not counted as a group.
    if (p == 0)
        p = 1;
    if (p == CarriageReturn)
        p = Space;

    if (p >= Space) {
        m_log.logChar(p, in.EnglishActive);
        m_echoLine.append(EchoNotation(p, in.EnglishActive));
        if (m_echoMode == EchoMode::PerCharacter)
            step.output = m_echoLine.text();
    }

    m_previousChar = c;
    return step;
}

void SentTextAccounting::resetForRun()
{
    m_charCount = 0;
    m_groupCount = 0;
    m_previousChar = 0;
    m_echoLine.clear();
}

bool SentTextAccounting::durationReached(int durationSeconds) const
{
    return m_elapsed >= std::chrono::seconds(durationSeconds);
}

QByteArray SentTextAccounting::selectEchoMode(EchoMode mode, bool EnglishActive)
{
    m_echoMode = mode;
    return EchoPanelText(mode, m_echoLine, EnglishActive);
}

int SentTextAccounting::roundedSeconds(Nanos elapsed)
{
    // Truncating division after adding half a second: the same rounding for every sign.
    return static_cast<int>((elapsed.count() + NanosPerSecond / 2) / NanosPerSecond);
}

int SentTextAccounting::actualSpeed(int charCount, Nanos elapsed, bool inWpm)
{
    // Exact rational rounding half up of count / minutes: (2 n + d) / (2 d) with n = count x unit.
    const long long unit = inWpm ? NanosPerMinute / 5 : NanosPerMinute;
    const long long d = elapsed.count();
    return static_cast<int>((2 * charCount * unit + d) / (2 * d));
}

} // namespace piltrane
