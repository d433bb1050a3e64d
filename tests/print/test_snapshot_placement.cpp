// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot_print.h"

#include <QImage>
#include <QSet>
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
    void reducesToFullTable_data();
    void reducesToFullTable();
};

void TestSnapshotPlacement::places_data() {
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
    QTest::newRow("halves down to even")
        << 4725.0 << 6800.0 << 570 << 402 << 472 << 472 << 2362 << 1666;
    // ... 473.5 and 2367.5 go up to it
    QTest::newRow("halves up to even")
        << 4735.0 << 6800.0 << 570 << 402 << 474 << 474 << 2368 << 1670;
    // fitH = 4677 / 570 * 570 = 4677.000000000001, just above 4677: divided
    // first, the height comes out 2339; multiplied first it would be 2338
    QTest::newRow("divided before multiplied")
        << 4677.0 << 6800.0 << 570 << 570 << 468 << 468 << 2338 << 2339;
    QTest::newRow("window without area") << 4800.0 << 6800.0 << 0 << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("page without area") << 0.0 << 0.0 << 570 << 402 << 0 << 0 << 0 << 0;
    // fitH would be far beyond int: held at the largest value, not wrapped
    QTest::newRow("needle-thin window")
        << 4800.0 << 6800.0 << 1 << 16777215 << 480 << 480 << 2400 << INT_MAX;
}

void TestSnapshotPlacement::places() {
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

void TestSnapshotPlacement::ignoresCallersRoundingMode_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("upward") << FE_UPWARD;
    QTest::newRow("downward") << FE_DOWNWARD;
    QTest::newRow("toward zero") << FE_TOWARDZERO;
}

void TestSnapshotPlacement::ignoresCallersRoundingMode() {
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

void TestSnapshotPlacement::reducesToFullTable_data() {
    QTest::addColumn<int>("stripColours"); // colours of the strip beside the flat field
    QTest::addColumn<bool>("lossless");
    QTest::newRow("few colours") << 40 << true;
    QTest::newRow("256 colours with the field") << 255 << true;
    QTest::newRow("257 colours with the field") << 256 << false;
    QTest::newRow("many colours") << 1200 << false; // the strip repeats after 256
}

// A window-like picture: a flat field with a strip of distinct colours.
void TestSnapshotPlacement::reducesToFullTable() {
    QFETCH(int, stripColours);
    QFETCH(bool, lossless);
    const QRgb flat = qRgb(0xef, 0xef, 0xef);
    QImage source(stripColours, 60, QImage::Format_RGB32);
    source.fill(flat);
    for (int x = 0; x < stripColours; ++x) {
        const QRgb c = qRgb(x % 256, (x * 7) % 256, 255 - (x * 3) % 256);
        for (int y = 0; y < 4; ++y)
            source.setPixel(x, y, c);
    }
    QSet<QRgb> distinct;
    for (int x = 0; x < stripColours; ++x)
        distinct.insert(source.pixel(x, 0));
    QVERIFY(!distinct.contains(flat));
    QCOMPARE(distinct.size() + 1 <= 256, lossless); // the row tests what it says

    const QImage reduced = tarvelo::ReduceTo256Colours(source);
    QCOMPARE(reduced.format(), QImage::Format_Indexed8);
    QCOMPARE(reduced.size(), source.size());
    QCOMPARE(reduced.colorCount(), 256);

    const QImage back = reduced.convertToFormat(QImage::Format_RGB32);
    if (lossless) {
        QCOMPARE(back, source); // nothing lost
        return;
    }
    // The flat field stays exact (no dithering), the rest comes out near.
    for (int y = 4; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            QCOMPARE(back.pixel(x, y), flat);
    for (int x = 0; x < stripColours; ++x) {
        const QRgb a = source.pixel(x, 0), b = back.pixel(x, 0);
        const int error =
            qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
        QVERIFY2(error <= 3 * 64,
                 qPrintable(QString("column %1: %2 became %3").arg(x).arg(a, 6, 16).arg(b, 6, 16)));
    }
}

QTEST_APPLESS_MAIN(TestSnapshotPlacement)
#include "test_snapshot_placement.moc"
