/*
 * Checks ToneGenerator::sample against hand-worked values for each Timbre, where the full scale is
 * 8192. It tests that every timbre starts at 0 and that the output stays periodic long after hz ×
 * n exceeds 32 bits. It also checks that WaveTables::fill writes, for a run of 3000 frames from
 * any start index, exactly what sample gives frame by frame.
 */
#include "audio/ToneGenerator.h"

#include <QTest>

#include <cmath>

using namespace piltrane;
using namespace piltrane::ToneGenerator;

Q_DECLARE_METATYPE(piltrane::Timbre)

class TestToneGenerator : public QObject
{
    Q_OBJECT

private slots:
    void samples_data();
    void samples();
    void everyTimbreStartsAtZero();
    void longToneStaysPeriodic_data();
    void longToneStaysPeriodic();
    void tablesGiveTheSameSamples_data();
    void tablesGiveTheSameSamples();
};

void TestToneGenerator::samples_data()
{
    QTest::addColumn<Timbre>("timbre");
    QTest::addColumn<int>("hz");
    QTest::addColumn<qint64>("n");
    QTest::addColumn<int>("sample");
    QTest::addColumn<int>("frameRate");
    // 666 Hz at 20500 frames per second.
    QTest::newRow("sine n=1") << Timbre::Sine << 666 << qint64(1) << 1661 << 20500;
    // Phase d = 7 × 666 / 20500 ≈ 0.2274 lies on the rising quarter, so 8192 × 4 × d ≈ 7452.
    QTest::newRow("triangle n=7") << Timbre::Triangle << 666 << qint64(7) << 7452 << 20500;
    // d = 0.5: sawtooth peak, rect's lower level.
    QTest::newRow("sawtooth d=0.5") << Timbre::Sawtooth << 1 << qint64(10250) << 8192 << 20500;
    // One frame later the sawtooth has wrapped to the bottom: -8192 + 8192 × 2 × (1/20500) rounds
    // to -8191.
    QTest::newRow("sawtooth just above 0.5") << Timbre::Sawtooth << 1 << qint64(10251) << -8191 << 20500;
    QTest::newRow("rect d=0.5") << Timbre::Rect << 1 << qint64(10250) << -4096 << 20500;
    // 3 Hz × 5125 / 20500 = 0.75 of a period.
    QTest::newRow("rect d=0.75") << Timbre::Rect << 3 << qint64(5125) << 6144 << 20500;
    QTest::newRow("rect d=0.25") << Timbre::Rect << 1 << qint64(5125) << -2048 << 20500;
    QTest::newRow("triangle d=0.5") << Timbre::Triangle << 1 << qint64(10250) << 0 << 20500;
    QTest::newRow("triangle d=0.75") << Timbre::Triangle << 3 << qint64(5125) << -8192 << 20500;
    // Ties go to even: 8192 × 4 × d = 0.5 at d = 1/65536.
    QTest::newRow("tie to even") << Timbre::Triangle << 1 << qint64(1) << 0 << 65536;
    // Here 8192 × 4 × 3/65536 = 1.5, which rounds to 2, the even neighbour.
    QTest::newRow("tie to even, odd side") << Timbre::Triangle << 3 << qint64(1) << 2 << 65536;
}

void TestToneGenerator::samples()
{
    QFETCH(Timbre, timbre);
    QFETCH(int, hz);
    QFETCH(qint64, n);
    QFETCH(int, sample);
    QFETCH(int, frameRate);
    QCOMPARE(int(ToneGenerator::sample(timbre, hz, n, frameRate)), sample);
}

void TestToneGenerator::everyTimbreStartsAtZero()
{
    for (Timbre t : {Timbre::Sine, Timbre::Triangle, Timbre::Sawtooth, Timbre::Rect})
        QCOMPARE(int(sample(t, 666, 0)), 0);
}

void TestToneGenerator::longToneStaysPeriodic_data()
{
    QTest::addColumn<Timbre>("timbre");
    QTest::newRow("triangle") << Timbre::Triangle;
    QTest::newRow("sawtooth") << Timbre::Sawtooth;
    QTest::newRow("rect") << Timbre::Rect;
}

void TestToneGenerator::longToneStaysPeriodic()
{
    // At 6600 Hz one period of the pattern is 20500 / gcd(6600, 20500) = 205 samples; far beyond 16 s
    // of tone (where 6600 × n passes 2^31) the samples repeat exactly.
    QFETCH(Timbre, timbre);
    // 205 × 100000 is a whole number of 205-sample periods, so far + i has the same phase as i,
    // while 6600 × far ≈ 1.35 × 10^11 is well beyond 32 bits.
    const qint64 far = 205LL * 100000; // 1000 s of tone
    for (qint64 i = 0; i < 205; ++i)
        QCOMPARE(sample(timbre, 6600, far + i), sample(timbre, 6600, i));
}

void TestToneGenerator::tablesGiveTheSameSamples_data()
{
    QTest::addColumn<Timbre>("timbre");
    QTest::addColumn<int>("hz");
    QTest::addColumn<int>("frameRate");
    QTest::addColumn<qint64>("n0");
    for (Timbre t : {Timbre::Sine, Timbre::Triangle, Timbre::Sawtooth, Timbre::Rect}) {
        const QByteArray name = QByteArray::number(int(t));
        QTest::newRow(name + " 666 Hz from 0") << t << 666 << 20500 << qint64(0);
        // The start index is past the point where hz × n overflows 32 bits.
        QTest::newRow(name + " 6600 Hz far on") << t << 6600 << 20500 << qint64(123456789);
        // The start index is the last frame of the first second, so the run crosses the one-second
        // boundary.
        QTest::newRow(name + " 30 Hz at 48000") << t << 30 << 48000 << qint64(47999);
    }
}

void TestToneGenerator::tablesGiveTheSameSamples()
{
    QFETCH(Timbre, timbre);
    QFETCH(int, hz);
    QFETCH(int, frameRate);
    QFETCH(qint64, n0);
    // The tables depend only on the frame rate; frequency, timbre and start index are given to
    // fill.
    const WaveTables tables(frameRate);
    std::vector<std::int16_t> out(3000);
    tables.fill(out.data(), out.size(), timbre, hz, n0);
    for (size_t i = 0; i < out.size(); ++i)
        QCOMPARE(out[i], sample(timbre, hz, n0 + qint64(i), frameRate));
}

QTEST_GUILESS_MAIN(TestToneGenerator)
#include "tst_tonegenerator.moc"
