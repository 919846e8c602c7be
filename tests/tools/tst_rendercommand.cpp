#include "RenderCommand.h"

#include "KeyingExpectation.h"

#include "core/keying/ElementTiming.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace piltrane;
using namespace piltrane::test;

Q_DECLARE_METATYPE(piltrane::RhythmInputs)

namespace {

struct Result
{
    int code = 0;
    QString out;
    QString err;
};

QString readAll(std::FILE* f)
{
    std::rewind(f);
    QByteArray bytes;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, qsizetype(n));
    return QString::fromUtf8(bytes);
}

Result run(const QStringList& args)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Result r;
    r.code = runRenderCommand(QStringList{QStringLiteral("piltrane-render")} + args, out, err);
    r.out = readAll(out);
    r.err = readAll(err);
    std::fclose(out);
    std::fclose(err);
    return r;
}

} // namespace

class TestRenderCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writesTheKeyedText_data();
    void writesTheKeyedText();
    void readsTextFromFile();
    void refusesBadInput_data();
    void refusesBadInput();
    void helpListsTheOptions();

private:
    QTemporaryDir m_dir;
};

void TestRenderCommand::init()
{
    QVERIFY(m_dir.isValid());
}

void TestRenderCommand::writesTheKeyedText_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("lpm");
    QTest::addColumn<RhythmInputs>("rhythm");
    QTest::newRow("defaults: 25 letters per minute")
        << QStringList{} << 25 << RhythmInputs{50, 300, 300, 700, false, 60};
    QTest::newRow("wpm") << QStringList{QStringLiteral("--wpm"), QStringLiteral("20")} << 100
                         << RhythmInputs{50, 300, 300, 700, false, 60};
    QTest::newRow("farnsworth in wpm") << QStringList{QStringLiteral("--wpm"), QStringLiteral("5"),
                                                      QStringLiteral("--farnsworth"), QStringLiteral("12")}
                                       << 25 << RhythmInputs{50, 300, 300, 700, true, 60};
    QTest::newRow("rhythm fields") << QStringList{QStringLiteral("--lpm"),        QStringLiteral("60"),
                                                  QStringLiteral("--ratio"),      QStringLiteral("60"),
                                                  QStringLiteral("--dash"),       QStringLiteral("400"),
                                                  QStringLiteral("--char-space"), QStringLiteral("500"),
                                                  QStringLiteral("--word-space"), QStringLiteral("900")}
                                   << 60 << RhythmInputs{60, 400, 500, 900, false, 60};
}

void TestRenderCommand::writesTheKeyedText()
{
    QFETCH(QStringList, options);
    QFETCH(int, lpm);
    QFETCH(RhythmInputs, rhythm);
    const QString path = m_dir.filePath(QStringLiteral("out.wav"));
    const Result r = run(options + QStringList{QStringLiteral("--timbre"), QStringLiteral("sin"),
                                               QStringLiteral("--tone"), QStringLiteral("800"), QStringLiteral("-o"),
                                               path, QStringLiteral("CQ"), QStringLiteral("DE")});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    std::vector<short> samples;
    int rate = 0;
    QVERIFY(readWav(path, samples, rate));
    QCOMPARE(rate, 20500);
    const std::vector<Segment> want = expectedSegments("CQ DE", ComputeElementTimes(lpm, rhythm).times);
    const std::vector<Segment> got = measuredSegments(samples, rate, 800);
    QCOMPARE(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        QVERIFY2(std::abs(got[i].ms - want[i].ms) < 0.1, qPrintable(QStringLiteral("segment %1").arg(i)));
}

void TestRenderCommand::readsTextFromFile()
{
    // A UTF-8 file with a line break: the umlaut is keyed as its own sign, the line break as a word gap.
    const QString input = m_dir.filePath(QStringLiteral("text.txt"));
    QFile file(input);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xC3\xA4\r\nE");
    file.close();
    const QString fromFile = m_dir.filePath(QStringLiteral("file.wav"));
    const QString fromText = m_dir.filePath(QStringLiteral("text.wav"));
    QCOMPARE(run({QStringLiteral("-i"), input, QStringLiteral("-o"), fromFile}).code, 0);
    QCOMPARE(run({QStringLiteral("-o"), fromText, QString::fromUtf8("\u00e4 E")}).code, 0);
    QFile a(fromFile), b(fromText);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), b.readAll());
}

void TestRenderCommand::refusesBadInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QString out = QStringLiteral("-o");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--speed"), QStringLiteral("3")} << 2
                                    << "Unknown option";
    QTest::newRow("no text") << QStringList{out, QStringLiteral("x.wav")} << 1 << "no text";
    QTest::newRow("speed too low") << QStringList{QStringLiteral("--lpm"), QStringLiteral("9"), QStringLiteral("E")}
                                   << 1 << "--lpm must be between 10 and 600";
    QTest::newRow("speed too high") << QStringList{QStringLiteral("--wpm"), QStringLiteral("121"), QStringLiteral("E")}
                                    << 1 << "--wpm must be between 2 and 120";
    QTest::newRow("speed not a number") << QStringList{QStringLiteral("--lpm"), QStringLiteral("fast"),
                                                       QStringLiteral("E")}
                                        << 1 << "whole number";
    QTest::newRow("two speeds") << QStringList{QStringLiteral("--lpm"), QStringLiteral("60"), QStringLiteral("--wpm"),
                                               QStringLiteral("12"), QStringLiteral("E")}
                                << 1 << "not both";
    QTest::newRow("ratio") << QStringList{QStringLiteral("--ratio"), QStringLiteral("95"), QStringLiteral("E")} << 1
                           << "--ratio must be between 10 and 90";
    QTest::newRow("tone") << QStringList{QStringLiteral("--tone"), QStringLiteral("20"), QStringLiteral("E")} << 1
                          << "--tone must be between 30 and 6600";
    QTest::newRow("timbre") << QStringList{QStringLiteral("--timbre"), QStringLiteral("square"), QStringLiteral("E")}
                            << 1 << "--timbre must be sin, tri, saw or rect";
    QTest::newRow("ramp") << QStringList{QStringLiteral("--ramp"), QStringLiteral("-1"), QStringLiteral("E")} << 1
                          << "--ramp must be between 0 and 50";
    QTest::newRow("text and input") << QStringList{QStringLiteral("-i"), QStringLiteral("a.txt"), QStringLiteral("E")}
                                    << 1 << "not both";
    QTest::newRow("unreadable input") << QStringList{QStringLiteral("-i"), QStringLiteral("/nonexistent/a.txt")} << 1
                                      << "cannot read /nonexistent/a.txt";
    QTest::newRow("unwritable output") << QStringList{out, QStringLiteral("/nonexistent/dir/x.wav"),
                                                      QStringLiteral("E")}
                                       << 1 << "cannot write /nonexistent/dir/x.wav";
    QTest::newRow("play and output") << QStringList{QStringLiteral("--play"), out, QStringLiteral("x.wav"),
                                                    QStringLiteral("E")}
                                     << 1 << "exclude each other";
}

void TestRenderCommand::refusesBadInput()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const Result r = run(args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.err.startsWith(QStringLiteral("piltrane-render: ")));
}

void TestRenderCommand::helpListsTheOptions()
{
    const Result r = run({QStringLiteral("--help")});
    QCOMPARE(r.code, 0);
    for (const char* option : {"--input", "--output", "--play", "--wpm", "--lpm", "--farnsworth", "--ratio", "--dash",
                               "--char-space", "--word-space", "--tone", "--timbre", "--ramp"})
        QVERIFY2(r.out.contains(QLatin1String(option)), option);
}

QTEST_GUILESS_MAIN(TestRenderCommand)
#include "tst_rendercommand.moc"
