#include "core/session/CountWeights.h"

#include "core/keying/MorseTable.h"

#include <QTest>

using namespace piltrane;

namespace {

QByteArray range(int first, int last)
{
    QByteArray codes;
    for (int code = first; code <= last; ++code)
        codes.append(char(code));
    return codes;
}

QByteArray codes(std::initializer_list<int> list)
{
    QByteArray result;
    for (int code : list)
        result.append(char(code));
    return result;
}

const QByteArray UmlautCodes = codes({0x84, 0x8E, 0xC4, 0xE4, 0x94, 0x99, 0xD6, 0xF6, 0x81, 0x9A, 0xDC, 0xFC});

} // namespace

class TestCountWeights : public QObject
{
    Q_OBJECT

private slots:
    void initialWeights_data();
    void initialWeights();
    void weightTotals();
    void transcription_data();
    void transcription();
    void transcriptionTouchesNothingElse();
};

void TestCountWeights::initialWeights_data()
{
    QTest::addColumn<QByteArray>("codes");
    QTest::addColumn<int>("weight");

    QTest::newRow("percent (VE)") << codes({'%'}) << 1;
    QTest::newRow("capitals") << range('A', 'Z') << 1;
    QTest::newRow("small letters") << range('a', 'z') << 1;
    QTest::newRow("accented letters of 437 and 1252")
        << codes({129, 130, 132, 133, 134, 142, 143, 144, 148, 153, 154, 160, 164, 165, 181, 183,
                  192, 193, 196, 197, 201, 209, 214, 220, 224, 228, 229, 233, 241, 246, 252})
        << 1;
    QTest::newRow("! \" $") << codes({33, 34, 36}) << 2;
    QTest::newRow("& to /") << range(38, 47) << 2;
    QTest::newRow("digits") << range('0', '9') << 2;
    QTest::newRow(": to at sign") << range(58, 64) << 2;
    QTest::newRow("brackets, backslash, underscore, grave") << codes({91, 92, 93, 95, 96}) << 2;
    QTest::newRow("braces and bar") << codes({123, 124, 125}) << 2;
    QTest::newRow("two-letter signs ch and sz") << codes({169, 223, 225}) << 2;
    QTest::newRow("control codes and space") << range(0, 32) << 0;
    QTest::newRow("# ^ ~ DEL") << codes({'#', '^', '~', 127}) << 0;
    QTest::newRow("unlisted high codes") << codes({128, 131, 141, 163, 170, 191, 195, 200, 255}) << 0;
}

void TestCountWeights::initialWeights()
{
    QFETCH(QByteArray, codes);
    QFETCH(int, weight);
    const CountWeights weights;
    for (char code : codes)
        QVERIFY2(weights[std::uint8_t(code)] == weight, qPrintable(QString::number(std::uint8_t(code))));
}

void TestCountWeights::weightTotals()
{
    // The rows above name every weighted code; the totals show that nothing else carries a weight.
    const CountWeights weights;
    int byWeight[3] = {};
    for (int code = 0; code < 256; ++code) {
        const int w = weights[std::uint8_t(code)];
        QVERIFY(w >= 0 && w <= 2);
        ++byWeight[w];
    }
    QCOMPARE(byWeight[1], 84);
    QCOMPARE(byWeight[2], 41);
    QCOMPARE(byWeight[0], 131);
}

void TestCountWeights::transcription_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("transcribe");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("weight");

    const struct
    {
        const char* name;
        QByteArray codes;
        const char* own;
        const char* transcribed;
    } umlauts[] = {
        {"ae", UmlautCodes.mid(0, 4), ".-.-", ".-+."},
        {"oe", UmlautCodes.mid(4, 4), "---.", "---+."},
        {"ue", UmlautCodes.mid(8, 4), "..--", "..-+."},
    };
    for (const auto& umlaut : umlauts) {
        for (char code : umlaut.codes) {
            const int c = std::uint8_t(code);
            QTest::addRow("%s 0x%X transcribed", umlaut.name, c) << c << true << umlaut.transcribed << 2;
            QTest::addRow("%s 0x%X own sign", umlaut.name, c) << c << false << umlaut.own << 1;
        }
    }
}

void TestCountWeights::transcription()
{
    QFETCH(int, code);
    QFETCH(bool, transcribe);
    QFETCH(QString, pattern);
    QFETCH(int, weight);

    // Switch to the opposite first, so that each row shows the way there and back.
    MorseTable table;
    CountWeights weights;
    ApplyUmlautTranscription(table, weights, !transcribe);
    ApplyUmlautTranscription(table, weights, transcribe);
    QCOMPARE(QString::fromLatin1(table[std::uint8_t(code)].view()), pattern);
    QCOMPARE(weights[std::uint8_t(code)], weight);
}

void TestCountWeights::transcriptionTouchesNothingElse()
{
    const MorseTable freshTable;
    const CountWeights freshWeights;
    MorseTable table;
    CountWeights weights;
    ApplyUmlautTranscription(table, weights, true);
    for (int code = 0; code < 256; ++code) {
        if (UmlautCodes.contains(char(code)))
            continue;
        const auto c = std::uint8_t(code);
        QVERIFY2(table[c] == freshTable[c], qPrintable(QString::number(code)));
        QVERIFY2(weights[c] == freshWeights[c], qPrintable(QString::number(code)));
    }
}

QTEST_GUILESS_MAIN(TestCountWeights)
#include "tst_countweights.moc"
