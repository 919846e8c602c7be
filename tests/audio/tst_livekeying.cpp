#include <QTest>
class TestLiveKeying : public QObject
{
    Q_OBJECT private slots : void placeholder() { QSKIP("written next"); }
};
QTEST_GUILESS_MAIN(TestLiveKeying)
#include "tst_livekeying.moc"
