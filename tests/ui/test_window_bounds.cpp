// SPDX-License-Identifier: GPL-3.0-or-later
// The outer bounds a window gets from whatever a settings file holds.
#include "window_bounds.h"

#include <QTest>

#include <climits>

using tarvelo::ReachableOuterBounds;

namespace {

// Stored values; QRect cannot hold them (it computes the right and bottom
// edges, which overflow for the absurd ones).
struct Stored {
    int left, top, width, height;
};

const QSize kSmallest(557, 395); // what the window's layout needs, frame included
const QRect kScreen(0, 0, 1024, 768);
// A panel along the top of the left screen; the right one is taller and
// starts lower, so a gap lies below the left one.
const QList<QRect> kOne{kScreen};
const QList<QRect> kTwo{QRect(0, 24, 1280, 776), QRect(1280, 100, 1920, 1080)};

} // namespace

Q_DECLARE_METATYPE(QList<QRect>)
Q_DECLARE_METATYPE(Stored)

class TestWindowBounds : public QObject {
    Q_OBJECT

private slots:
    void bounds_data() {
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<Stored>("asked");
        QTest::addColumn<QRect>("given");

        // Kept exactly: the values a window that was used normally saves.
        QTest::newRow("design bounds")
            << kOne << Stored{227, 183, 570, 402} << QRect(227, 183, 570, 402);
        QTest::newRow("whole screen") << kOne << Stored{0, 0, 1024, 768} << QRect(0, 0, 1024, 768);
        QTest::newRow("pushed partly off the left")
            << kOne << Stored{-400, 100, 570, 402} << QRect(-400, 100, 570, 402);
        QTest::newRow("pushed partly off the bottom")
            << kOne << Stored{300, 700, 570, 402} << QRect(300, 700, 570, 402);
        QTest::newRow("grip of the title bar left on the right")
            << kOne << Stored{1024 - 100, 0, 570, 402} << QRect(1024 - 100, 0, 570, 402);
        QTest::newRow("on the second screen")
            << kTwo << Stored{2000, 300, 800, 600} << QRect(2000, 300, 800, 600);
        QTest::newRow("across both screens")
            << kTwo << Stored{1000, 200, 800, 600} << QRect(1000, 200, 800, 600);

        // Sizes: never smaller than the layout needs, never larger than the
        // largest screen offers.
        QTest::newRow("zero size") << kOne << Stored{10, 10, 0, 0} << QRect(10, 10, 557, 395);
        QTest::newRow("negative size") << kOne << Stored{10, 10, -5, -5} << QRect(10, 10, 557, 395);
        QTest::newRow("smallest int size")
            << kOne << Stored{10, 10, INT_MIN, INT_MIN} << QRect(10, 10, 557, 395);
        QTest::newRow("8000 x 8000")
            << kOne << Stored{10, 10, 8000, 8000} << QRect(0, 0, 1024, 768);
        QTest::newRow("taller than the screen, moved up onto it")
            << kOne << Stored{300, 100, 570, 1000} << QRect(300, 0, 570, 768);
        QTest::newRow("largest int size")
            << kOne << Stored{0, 0, INT_MAX, INT_MAX} << QRect(0, 0, 1024, 768);
        QTest::newRow("larger than the left screen, fits the right")
            << kTwo << Stored{1400, 150, 1500, 950} << QRect(1400, 150, 1500, 950);

        // Positions whose title bar cannot be reached: moved as little as
        // it takes onto the nearest screen.
        QTest::newRow("top far below")
            << kOne << Stored{10, 5000, 570, 402} << QRect(10, 366, 570, 402);
        QTest::newRow("top far above")
            << kOne << Stored{10, -3000, 570, 402} << QRect(10, 0, 570, 402);
        QTest::newRow("title bar just above the screen")
            << kOne << Stored{10, -1, 570, 402} << QRect(10, 0, 570, 402);
        QTest::newRow("only the frame's bottom on screen")
            << kOne << Stored{10, 768 - 29, 570, 402} << QRect(10, 366, 570, 402);
        QTest::newRow("left far right")
            << kOne << Stored{5000, 10, 570, 402} << QRect(454, 10, 570, 402);
        QTest::newRow("left far left")
            << kOne << Stored{-3000, 10, 570, 402} << QRect(0, 10, 570, 402);
        QTest::newRow("both far off")
            << kOne << Stored{5000, 5000, 570, 402} << QRect(454, 366, 570, 402);
        QTest::newRow("top near the largest int")
            << kOne << Stored{10, 2147483246, 570, 402} << QRect(10, 366, 570, 402);
        QTest::newRow("every value the largest int")
            << kOne << Stored{INT_MAX, INT_MAX, INT_MAX, INT_MAX} << QRect(0, 0, 1024, 768);
        QTest::newRow("every value the smallest int")
            << kOne << Stored{INT_MIN, INT_MIN, INT_MIN, INT_MIN} << QRect(0, 0, 557, 395);
        QTest::newRow("under the panel")
            << kTwo << Stored{100, 10, 570, 402} << QRect(100, 24, 570, 402);
        QTest::newRow("in the gap below the left screen")
            << kTwo << Stored{200, 900, 570, 402} << QRect(200, 398, 570, 402);
        QTest::newRow("beyond the right screen")
            << kTwo << Stored{4000, 300, 570, 402} << QRect(3200 - 570, 300, 570, 402);
    }

    void bounds() {
        QFETCH(QList<QRect>, screens);
        QFETCH(Stored, asked);
        QFETCH(QRect, given);
        const QRect got = ReachableOuterBounds(asked.left, asked.top, asked.width, asked.height,
                                               kSmallest, screens);
        QCOMPARE(got, given);
        // The title bar can be reached on some screen.
        bool reachable = false;
        for (const QRect& s : screens) {
            const int onScreen = std::min(got.left() + got.width(), s.left() + s.width()) -
                                 std::max(got.left(), s.left());
            reachable = reachable || (got.top() >= s.top() &&
                                      got.top() + tarvelo::kTitleStrip <= s.top() + s.height() &&
                                      onScreen >= std::min(got.width(), tarvelo::kTitleGrip));
        }
        QVERIFY(reachable);
    }

    // The layout's needs come first, even on a screen too small for them;
    // without any screen, only sizes are looked at.
    void smallScreenAndNoScreen() {
        QCOMPARE(ReachableOuterBounds(50, 50, 570, 402, kSmallest, {QRect(0, 0, 320, 240)}),
                 QRect(0, 0, 557, 395));
        QCOMPARE(ReachableOuterBounds(-3000, 5000, 570, 402, kSmallest, {}),
                 QRect(-3000, 5000, 570, 402));
        QCOMPARE(ReachableOuterBounds(5, 5, 0, 0, kSmallest, {}), QRect(5, 5, 557, 395));
    }
};

QTEST_APPLESS_MAIN(TestWindowBounds)
#include "test_window_bounds.moc"
