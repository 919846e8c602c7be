#include "core/session/SpeedVariation.h"

#include <QTest>

using namespace piltrane;

namespace {

constexpr int None = -1;

} // namespace

class TestSpeedVariation : public QObject
{
    Q_OBJECT

private slots:
    void atWordGap_data();
    void atWordGap();
    void period_data();
    void period();
    void modeFromTriState_data();
    void modeFromTriState();
};

void TestSpeedVariation::atWordGap_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("setSpeed");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("effective");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("expected"); // None: speed left alone, no retiming

    const int off = int(SpeedVariationMode::Off);
    const int once = int(SpeedVariationMode::Once);
    const int cont = int(SpeedVariationMode::Continuous);

    QTest::newRow("off never changes") << off << 45 << 90 << 60 << 45 << 30 << None;

    QTest::newRow("once at 0 s: the set speed") << once << 45 << 90 << 60 << 45 << 0 << 45;
    QTest::newRow("once at 30 s: 45 + 30 * 45 / 60 = 67") << once << 45 << 90 << 60 << 45 << 30 << 67;
    QTest::newRow("once at 59 s truncates") << once << 45 << 90 << 60 << 85 << 59 << 89;
    QTest::newRow("once at 60 s: the target") << once << 45 << 90 << 60 << 89 << 60 << 90;
    QTest::newRow("once beyond the period is held at the target") << once << 45 << 90 << 60 << 89 << 200 << 90;
    QTest::newRow("once, target reached: left alone") << once << 45 << 90 << 60 << 90 << 300 << None;
    QTest::newRow("once, target below the set speed: left alone") << once << 100 << 60 << 60 << 100 << 30 << None;
    QTest::newRow("once, a set speed typed below 10 is raised to 10") << once << 4 << 90 << 60 << 4 << 0 << 10;

    QTest::newRow("continuous at 0 s: the set speed") << cont << 45 << 90 << 60 << 45 << 0 << 45;
    QTest::newRow("continuous rising at 30 s") << cont << 45 << 90 << 60 << 45 << 30 << 67;
    QTest::newRow("continuous at 60 s: the target") << cont << 45 << 90 << 60 << 89 << 60 << 90;
    QTest::newRow("continuous falling at 90 s: 90 - 22") << cont << 45 << 90 << 60 << 90 << 90 << 68;
    QTest::newRow("continuous at 120 s: back at the set speed") << cont << 45 << 90 << 60 << 46 << 120 << 45;
    QTest::newRow("continuous rising again at 150 s") << cont << 45 << 90 << 60 << 45 << 150 << 67;
    QTest::newRow("continuous with a lower target falls first") << cont << 100 << 40 << 60 << 100 << 30 << 70;
    QTest::newRow("continuous, lower target, truncates towards zero") << cont << 100 << 41 << 60 << 100 << 1 << 100;
    QTest::newRow("continuous, lower target, rising back") << cont << 100 << 40 << 60 << 40 << 90 << 70;
    QTest::newRow("continuous clamped to 10") << cont << 4 << 20 << 60 << 4 << 0 << 10;
    QTest::newRow("continuous clamped to 600") << cont << 700 << 600 << 60 << 600 << 0 << 600;
    QTest::newRow("continuous far into a run") << cont << 45 << 600 << 10 << 45 << 36000005 << 322;
    QTest::newRow("once from a start hours back does not overflow")
        << once << 45 << 600 << 1800 << 45 << 36000005 << 600;
}

void TestSpeedVariation::atWordGap()
{
    QFETCH(int, mode);
    QFETCH(int, setSpeed);
    QFETCH(int, target);
    QFETCH(int, period);
    QFETCH(int, effective);
    QFETCH(int, seconds);
    QFETCH(int, expected);

    SpeedVariation variation;
    variation.setMode(SpeedVariationMode(mode));
    variation.setTarget(target);
    variation.setPeriod(period);
    const std::optional<int> speed = variation.atWordGap(setSpeed, effective, seconds);
    QCOMPARE(speed.value_or(None), expected);
}

void TestSpeedVariation::period_data()
{
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("speedAt5s"); // continuous 45 -> 90

    QTest::newRow("0 while typing counts as 10") << 0 << 10 << 67;
    QTest::newRow("9 counts as 10") << 9 << 10 << 67;
    QTest::newRow("10") << 10 << 10 << 67;
    QTest::newRow("1800") << 1800 << 1800 << 45;
    QTest::newRow("1801 counts as 1800") << 1801 << 1800 << 45;
}

void TestSpeedVariation::period()
{
    QFETCH(int, typed);
    QFETCH(int, period);
    QFETCH(int, speedAt5s);

    SpeedVariation variation;
    variation.setMode(SpeedVariationMode::Continuous);
    variation.setTarget(90);
    variation.setPeriod(typed);
    QCOMPARE(variation.period(), period);
    QCOMPARE(variation.atWordGap(45, 45, 5).value_or(None), speedAt5s);
}

void TestSpeedVariation::modeFromTriState_data()
{
    QTest::addColumn<piltrane::TriState>("state");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("controlsEnabled");
    QTest::newRow("unchecked: off") << TriState::Unchecked << int(SpeedVariationMode::Off) << false;
    QTest::newRow("grayed: once") << TriState::Greyed << int(SpeedVariationMode::Once) << true;
    QTest::newRow("checked: continuous") << TriState::Checked << int(SpeedVariationMode::Continuous) << true;
}

void TestSpeedVariation::modeFromTriState()
{
    QFETCH(piltrane::TriState, state);
    QFETCH(int, mode);
    QFETCH(bool, controlsEnabled);
    const SpeedVariationMode m = SpeedVariationModeFromTriState(state);
    QCOMPARE(int(m), mode);
    QCOMPARE(VariationControlsEnabled(m), controlsEnabled);
}

QTEST_GUILESS_MAIN(TestSpeedVariation)
#include "tst_speedvariation.moc"
