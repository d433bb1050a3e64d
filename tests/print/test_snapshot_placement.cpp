#include "snapshot_print.h"

#include <QTest>

#include <cfenv>
#include <climits>

using tarvelo::PlaceSnapshot;

class TestSnapshotPlacement : public QObject {
    Q_OBJECT
private slots:
    void places_data();
    void places();
    void ignoresCallersRoundingMode_data();
    void ignoresCallersRoundingMode();
};

void TestSnapshotPlacement::places_data()
{
    QTest::addColumn<double>("pw");
    QTest::addColumn<double>("ph");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    // fitW = 4800, fitH = 3385.26...
    QTest::newRow("portrait") << 4800.0 << 6800.0 << 570 << 402 << 480 << 480 << 2400 << 1693;
    // fitW = 6805.97..., fitH = 4800: the top margin comes from the width
    QTest::newRow("landscape") << 6800.0 << 4800.0 << 570 << 402 << 681 << 681 << 3403 << 2400;
    QTest::newRow("square counts as landscape")
        << 5000.0 << 5000.0 << 570 << 402 << 709 << 709 << 3545 << 2500;
    // 472.5 and 2362.5 go down to the even neighbour ...
    QTest::newRow("halves down to even") << 4725.0 << 6800.0 << 570 << 402 << 472 << 472 << 2362
                                         << 1666;
    // ... 473.5 and 2367.5 go up to it
    QTest::newRow("halves up to even") << 4735.0 << 6800.0 << 570 << 402 << 474 << 474 << 2368
                                       << 1670;
    QTest::newRow("window without area") << 4800.0 << 6800.0 << 0 << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("page without area") << 0.0 << 0.0 << 570 << 402 << 0 << 0 << 0 << 0;
    // fitH would be far beyond int: held at the largest value, not wrapped
    QTest::newRow("needle-thin window") << 4800.0 << 6800.0 << 1 << 16777215 << 480 << 480 << 2400
                                        << INT_MAX;
}

void TestSnapshotPlacement::places()
{
    QFETCH(double, pw);
    QFETCH(double, ph);
    QFETCH(int, w);
    QFETCH(int, h);
    const tarvelo::SnapshotPlacement p = PlaceSnapshot(pw, ph, w, h);
    QTEST(p.x, "x");
    QTEST(p.y, "y");
    QTEST(p.width, "width");
    QTEST(p.height, "height");
}

void TestSnapshotPlacement::ignoresCallersRoundingMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("upward") << FE_UPWARD;
    QTest::newRow("downward") << FE_DOWNWARD;
    QTest::newRow("toward zero") << FE_TOWARDZERO;
}

void TestSnapshotPlacement::ignoresCallersRoundingMode()
{
    QFETCH(int, mode);
    QCOMPARE(std::fesetround(mode), 0);
    const tarvelo::SnapshotPlacement p = PlaceSnapshot(4725, 6800, 570, 402);
    const int after = std::fegetround();
    std::fesetround(FE_TONEAREST);
    QCOMPARE(after, mode); // the caller's mode is given back
    QCOMPARE(p.x, 472);
    QCOMPARE(p.width, 2362);
    QCOMPARE(p.height, 1666);
}

QTEST_APPLESS_MAIN(TestSnapshotPlacement)
#include "test_snapshot_placement.moc"
