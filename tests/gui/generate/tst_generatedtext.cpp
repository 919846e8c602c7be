/*
 * Tests generateEditorLines, which turns a GenerateChoice (kind, language, minutes, random words),
 * keying parameters, an optional filter alphabet and a 64-bit seed into lines for the editor.
 * Length checks run the joined lines through renderText and divide the sample count by the frame
 * rate, so they measure real keyed time rather than characters. withoutLastUnit builds the text
 * one unit shorter, which lets a test prove the generator stops at the first whole unit that
 * reaches the time asked. The other tests check line shape per kind, that the seed alone fixes the
 * text, and that a filter keeps only characters the learner knows.
 */
#include "gui/generate/GeneratedText.h"

#include "audio/TextPlayback.h"
#include "audio/WavOutput.h"
#include "core/onair/FrequentWords.h"
#include "core/text/Cp1252.h"

#include <QRegularExpression>
#include <QTest>

using namespace piltrane;

Q_DECLARE_METATYPE(OnAirKind)
Q_DECLARE_METATYPE(OnAirLanguage)

namespace {

/// A low rate: the length is a matter of time, and fewer samples render faster.
constexpr int FrameRate = 4000;

// Only speed, the Farnsworth flag and the frame rate are set; every other keying field keeps the
// KeyingParameters default.
KeyingParameters keyingAt(int lettersPerMinute, bool farnsworth = false)
{
    KeyingParameters keying;
    keying.lettersPerMinute = lettersPerMinute;
    keying.rhythm.farnsworth = farnsworth;
    keying.frameRate = FrameRate;
    return keying;
}

/// How long `lines` sound when keyed as a run keys them (start signal, the words, AR), from the samples.
double keyedSeconds(const QStringList& lines, const KeyingParameters& keying)
{
    // Lines are joined with single spaces, so each line break is keyed as an ordinary word gap;
    // the text goes in as Cp1252 bytes because renderText takes bytes.
    const QByteArray text = Cp1252::fromUnicode(lines.join(QLatin1Char(' '))).bytes;
    // Seconds are samples over frame rate: 8000 samples at 4000 frames per second give 2.0 s.
    return double(renderText(text, keying)->samples().size()) / keying.frameRate;
}

/// `lines` without their last unit: the last line of a contact or contest, the last word otherwise.
QStringList withoutLastUnit(QStringList lines, OnAirKind kind)
{
    // For a contact or a contest a unit is a whole transmission, which stands on its own line, so
    // the last line goes.
    if (kind == OnAirKind::Qso || kind == OnAirKind::Contest) {
        lines.removeLast();
        return lines;
    }
    // Otherwise the last line is split on spaces and its last word dropped, e.g. "THE AND OF"
    // becomes "THE AND"; a one-word line leaves nothing and is left out entirely.
    QStringList words = lines.takeLast().split(QLatin1Char(' '));
    words.removeLast();
    if (!words.isEmpty())
        lines.append(words.join(QLatin1Char(' ')));
    return lines;
}

} // namespace

/// Filling the editor with on-air text: its length keyed at the speed set, its lines, its seed and its filter.
class TestGeneratedText : public QObject
{
    Q_OBJECT

private slots:
    void keysForTheMinutesAsked_data();
    void keysForTheMinutesAsked();
    void linesHoldWholeUnits_data();
    void linesHoldWholeUnits();
    void seedDecidesTheText();
    void filterKeepsKnownWords_data();
    void filterKeepsKnownWords();
    void nothingKnownGivesNoLines();
};

void TestGeneratedText::keysForTheMinutesAsked_data()
{
    QTest::addColumn<OnAirKind>("kind");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("lettersPerMinute");
    QTest::addColumn<bool>("farnsworth");

    QTest::newRow("QSO, one minute, slow") << OnAirKind::Qso << 1 << 40 << false;
    QTest::newRow("QSO, three minutes, Farnsworth") << OnAirKind::Qso << 3 << 40 << true;
    QTest::newRow("contest, two minutes, fast") << OnAirKind::Contest << 2 << 150 << false;
    QTest::newRow("callsigns, one minute") << OnAirKind::Calls << 1 << 100 << false;
    QTest::newRow("words, the fewest minutes, the top speed") << OnAirKind::Words << 1 << 250 << false;
}

void TestGeneratedText::keysForTheMinutesAsked()
{
    QFETCH(OnAirKind, kind);
    QFETCH(int, minutes);
    QFETCH(int, lettersPerMinute);
    QFETCH(bool, farnsworth);
    GenerateChoice choice;
    choice.text.kind = kind;
    choice.minutes = minutes;
    const KeyingParameters keying = keyingAt(lettersPerMinute, farnsworth);

    // No filter alphabet, seed 5; the caller checks the list is non-empty before withoutLastUnit
    // takes its last line.
    const QStringList lines = generateEditorLines(choice, keying, nullptr, 5);
    QVERIFY(!lines.isEmpty());
    // At least the time asked, and the text is the shortest of whole units that is.
    QVERIFY2(keyedSeconds(lines, keying) >= minutes * 60, qPrintable(QString::number(keyedSeconds(lines, keying))));
    // Falling short without the last unit shows the generator adds no unit beyond the first that
    // reaches the target.
    const QStringList shorter = withoutLastUnit(lines, kind);
    QVERIFY2(keyedSeconds(shorter, keying) < minutes * 60, qPrintable(QString::number(keyedSeconds(shorter, keying))));
}

void TestGeneratedText::linesHoldWholeUnits_data()
{
    QTest::addColumn<OnAirKind>("kind");
    QTest::addColumn<OnAirLanguage>("language");

    QTest::newRow("QSO, English") << OnAirKind::Qso << OnAirLanguage::English;
    QTest::newRow("QSO, German") << OnAirKind::Qso << OnAirLanguage::German;
    QTest::newRow("contest") << OnAirKind::Contest << OnAirLanguage::English;
    QTest::newRow("callsigns") << OnAirKind::Calls << OnAirLanguage::English;
    QTest::newRow("words, German") << OnAirKind::Words << OnAirLanguage::German;
}

void TestGeneratedText::linesHoldWholeUnits()
{
    QFETCH(OnAirKind, kind);
    QFETCH(OnAirLanguage, language);
    GenerateChoice choice;
    choice.text.kind = kind;
    choice.text.language = language;
    // Four minutes at 100 letters per minute give enough text for the more-than-three-lines check.
    choice.minutes = 4;

    const QStringList lines = generateEditorLines(choice, keyingAt(100), nullptr, 9);
    QVERIFY(lines.size() > 3);
    for (const QString& line : lines) {
        // Every line must be non-empty, have no leading or trailing whitespace and no double
        // space.
        QVERIFY2(!line.isEmpty() && line.trimmed() == line && !line.contains(QLatin1String("  ")), qPrintable(line));
        if (kind == OnAirKind::Calls || kind == OnAirKind::Words)
            QVERIFY2(line.size() <= 60, qPrintable(line));
    }
    switch (kind) {
    case OnAirKind::Qso:
        // Each transmission on a line of its own: the contact opens with a call and every over ends with K, KN, AR or
        // the closing SK (E E may follow it).
        QVERIFY2(lines.first().startsWith(QLatin1String("CQ ")), qPrintable(lines.first()));
        for (const QString& line : lines)
            QVERIFY2(QRegularExpression(QStringLiteral(" (K|KN|AR|SK|SK E E|BK)$")).match(line).hasMatch(),
                     qPrintable(line));
        break;
    case OnAirKind::Contest:
        // A substring test on the joined text: TEST only has to appear somewhere.
        QVERIFY(lines.join(QLatin1Char(' ')).contains(QLatin1String("TEST")));
        break;
    case OnAirKind::Calls: {
        // The first branch needs a letter with a digit somewhere after it, so "DL1ABC" passes; the
        // second takes a leading digit plus at least one more character, so "2E0XYZ" passes; "AB/"
        // has no digit and fails both.
        const QRegularExpression call(QStringLiteral("^[A-Z0-9/]*[A-Z][A-Z0-9/]*[0-9][A-Z0-9/]*$|^[0-9][A-Z0-9/]+$"));
        for (const QString& word : lines.join(QLatin1Char(' ')).split(QLatin1Char(' ')))
            QVERIFY2(call.match(word).hasMatch(), qPrintable(word));
        break;
    }
    case OnAirKind::Words:
        for (const QString& word : lines.join(QLatin1Char(' ')).split(QLatin1Char(' ')))
            QVERIFY2(FrequentWords(language).contains(Cp1252::fromUnicode(word).bytes), qPrintable(word));
        break;
    }
}

void TestGeneratedText::seedDecidesTheText()
{
    GenerateChoice choice;
    choice.text.kind = OnAirKind::Words;
    choice.text.randomWords = true;
    choice.minutes = 1;
    const KeyingParameters keying = keyingAt(60);
    // Two runs with seed 42 must give identical lines; seed 43 must give different ones.
    QCOMPARE(generateEditorLines(choice, keying, nullptr, 42), generateEditorLines(choice, keying, nullptr, 42));
    QVERIFY(generateEditorLines(choice, keying, nullptr, 42) != generateEditorLines(choice, keying, nullptr, 43));
    // Both halves of a 64-bit seed count.
    QVERIFY(generateEditorLines(choice, keying, nullptr, 42) !=
            generateEditorLines(choice, keying, nullptr, 42 | (std::uint64_t(1) << 40)));
}

void TestGeneratedText::filterKeepsKnownWords_data()
{
    QTest::addColumn<OnAirKind>("kind");
    QTest::addColumn<OnAirLanguage>("language");
    QTest::addColumn<QByteArray>("set");

    // The set leaves out f, j, p, q, v, w, x, y and z, so ordinary text is bound to need
    // filtering.
    const QByteArray letters("abcdeghiklmnorstu");
    // The contact rows add a few digits; the German row also adds the Cp1252 byte \xFC, the ü of
    // the row name.
    QTest::newRow("QSO, English") << OnAirKind::Qso << OnAirLanguage::English << letters + "579";
    QTest::newRow("QSO, German, with ü") << OnAirKind::Qso << OnAirLanguage::German << letters + "\xFC" + "59";
    QTest::newRow("callsigns") << OnAirKind::Calls << OnAirLanguage::English << letters + "0123456789";
    QTest::newRow("words") << OnAirKind::Words << OnAirLanguage::English << letters;
}

void TestGeneratedText::filterKeepsKnownWords()
{
    QFETCH(OnAirKind, kind);
    QFETCH(OnAirLanguage, language);
    QFETCH(QByteArray, set);
    GenerateChoice choice;
    choice.text.kind = kind;
    choice.text.language = language;
    choice.minutes = 2;
    const FilterAlphabet known = BuildFilterAlphabet(set, {}, false);
    const KeyingParameters keying = keyingAt(80);

    const QStringList lines = generateEditorLines(choice, keying, &known, 3);
    // Filtered text must still fill the two minutes asked.
    QVERIFY(keyedSeconds(lines, keying) >= 120);
    for (const QString& line : lines) {
        QVERIFY2(!line.isEmpty() && !line.contains(QLatin1String("  ")), qPrintable(line));
        // Capitals, the umlauts among them, key as their small letters.
        for (const char c : Cp1252::fromUnicode(line.toLower()).bytes)
            QVERIFY2(known.test(static_cast<unsigned char>(c)), qPrintable(line));
    }
    // Without the filter the same seed brings characters the learner does not know.
    const QString unfiltered = generateEditorLines(choice, keying, nullptr, 3).join(QLatin1Char(' ')).toLower();
    const QByteArray bytes = Cp1252::fromUnicode(unfiltered).bytes;
    // At least one byte outside the set shows the filter changed the text for this seed.
    QVERIFY(
        std::any_of(bytes.begin(), bytes.end(), [&](char c) { return !known.test(static_cast<unsigned char>(c)); }));
}

void TestGeneratedText::nothingKnownGivesNoLines()
{
    // Callsigns always hold a digit.
    GenerateChoice choice;
    choice.text.kind = OnAirKind::Calls;
    // Every letter and the slash but no digit, so no callsign can be built at all.
    const FilterAlphabet known = BuildFilterAlphabet("abcdefghijklmnopqrstuvwxyz/", {}, false);
    // With nothing buildable the result is an empty list, not padding; minutes stays at its
    // GenerateChoice default.
    QVERIFY(generateEditorLines(choice, keyingAt(60), &known, 1).isEmpty());
}

QTEST_GUILESS_MAIN(TestGeneratedText)
#include "tst_generatedtext.moc"
