// SPDX-License-Identifier: GPL-3.0-or-later
// The placement rules of a framed window, against a window that only
// records what it is told: the window manager's late frame, its corrections
// and dropped resizes, and the settings file's bounds.
#include "window_frame.h"

#include <QByteArray>
#include <QTest>

#include <cstdint>
#include <optional>

using tarvelo::WindowFrame;

namespace {

struct FakeWindow final : tarvelo::FramedWindow {
    QRect geometry;
    std::optional<QMargins> reported; // none: no native window yet
    std::optional<QRect> screen;
    QList<QRect> screens;
    QSize smallest{549, 372};

    QRect clientGeometry() const override { return geometry; }
    void setClientGeometry(const QRect& g) override { geometry = g; }
    void resizeClient(QSize size) override { geometry.setSize(size); }
    std::optional<QMargins> reportedFrame() const override { return reported; }
    std::optional<QRect> screenGeometry() const override { return screen; }
    QList<QRect> availableScreens() const override { return screens; }
    QSize smallestClientSize() const override { return smallest; }
};

// One look at the frame after the window manager has done something: the
// extents it now reports, and the client geometry it has given the window
// (none: it left the window alone).
struct Look {
    std::optional<QMargins> reported;
    std::optional<QRect> wmGeometry;
};

const QSize kDesign(570, 402);
const QPoint kDesignPos(350, 250);
const QRect kScreen(0, 0, 1024, 768);
// Left, top, right, bottom: a title bar of 20 pixels, borders of 1 and 5.
const QMargins kFrame(1, 20, 1, 5);
// The design size centred on kScreen, frame included.
const QRect kCentred(227, 183, 570, 402);
// The same, as the client area inside kFrame.
const QRect kCentredClient(228, 203, 568, 377);

} // namespace

Q_DECLARE_METATYPE(QList<Look>)
Q_DECLARE_METATYPE(std::optional<QMargins>)

class TestWindowFrame : public QObject {
    Q_OBJECT

private slots:
    void notShownYet() {
        // Before the first showing the outer bounds are the client geometry:
        // no frame is counted, even one the platform already reports.
        FakeWindow window;
        window.reported = kFrame;
        window.screen = kScreen;
        WindowFrame frame(window, kDesign, kDesignPos);
        frame.placeAtStart();
        QCOMPARE(window.geometry, QRect(kDesignPos, kDesign));
        QCOMPARE(frame.frame(), QMargins());
        QCOMPARE(frame.outerBounds(), QRect(kDesignPos, kDesign));
        frame.placeByFrame();
        QCOMPARE(window.geometry, QRect(kDesignPos, kDesign));
    }

    void placement_data() {
        QTest::addColumn<QSize>("outerSize");
        QTest::addColumn<std::optional<QRect>>("screen");
        QTest::addColumn<QList<Look>>("looks");
        QTest::addColumn<QRect>("client");
        QTest::addColumn<QRect>("outer");

        const std::optional<QRect> screen = kScreen;
        QTest::newRow("no window manager")
            << kDesign << screen << QList<Look>{{}, {}} << kCentred << kCentred;
        QTest::newRow("extents not yet known")
            << kDesign << screen << QList<Look>{{QMargins(-1, -1, -1, -1), {}}} << kCentred
            << kCentred;
        QTest::newRow("frame at the first look")
            << kDesign << screen << QList<Look>{{kFrame, {}}} << kCentredClient << kCentred;
        QTest::newRow("frame after a few looks")
            << kDesign << screen << QList<Look>{{}, {QMargins(), {}}, {kFrame, {}}}
            << kCentredClient << kCentred;
        QTest::newRow("extents corrected while the window stands")
            << kDesign << screen << QList<Look>{{QMargins(0, 0, 2, 25), {}}, {kFrame, {}}}
            << kCentredClient << kCentred;
        // Once the user has moved the window, a change of the extents
        // leaves it where it is.
        QTest::newRow("extents changed after a move")
            << kDesign << screen
            << QList<Look>{{kFrame, {}}, {QMargins(2, 30, 2, 2), QRect(40, 50, 568, 377)}}
            << QRect(40, 50, 568, 377) << QRect(38, 20, 572, 409);
        QTest::newRow("resize dropped by the window manager")
            << kDesign << screen << QList<Look>{{kFrame, {}}, {kFrame, QRect(228, 203, 570, 402)}}
            << kCentredClient << kCentred;
        QTest::newRow("unframed size after a move")
            << kDesign << screen << QList<Look>{{kFrame, {}}, {kFrame, QRect(300, 310, 570, 402)}}
            << QRect(300, 310, 570, 402) << QRect(299, 290, 572, 427);
        QTest::newRow("larger than the screen")
            << QSize(1200, 900) << screen << QList<Look>{{kFrame, {}}} << QRect(1, 20, 1198, 875)
            << QRect(0, 0, 1200, 900);
        QTest::newRow("on a screen right of another")
            << kDesign << std::optional<QRect>(QRect(1024, 100, 1280, 1024))
            << QList<Look>{{kFrame, {}}} << QRect(1380, 431, 568, 377)
            << QRect(1379, 411, 570, 402);
        QTest::newRow("frame thicker than the window")
            << QSize(10, 10) << screen << QList<Look>{{QMargins(8, 30, 8, 8), {}}}
            << QRect(515, 409, 1, 1) << QRect(507, 379, 17, 39);
        QTest::newRow("no screen: left where it was made")
            << kDesign << std::optional<QRect>() << QList<Look>{{kFrame, {}}}
            << QRect(350, 250, 568, 377) << QRect(349, 230, 570, 402);
    }

    void placement() {
        QFETCH(QSize, outerSize);
        QFETCH(std::optional<QRect>, screen);
        QFETCH(QList<Look>, looks);
        QFETCH(QRect, client);
        QFETCH(QRect, outer);

        FakeWindow window;
        window.screen = screen;
        WindowFrame frame(window, outerSize, kDesignPos);
        frame.placeAtStart();
        frame.shown();
        QVERIFY(frame.shownOnce());
        for (const Look& look : looks) {
            window.reported = look.reported;
            if (look.wmGeometry)
                window.geometry = *look.wmGeometry;
            frame.placeByFrame();
        }
        QCOMPARE(window.geometry, client);
        QCOMPARE(frame.outerBounds(), outer);
        // Looking again changes nothing.
        frame.placeByFrame();
        QCOMPARE(window.geometry, client);
    }

    void settingsBounds_data() {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QByteArray>("bound");
        QTest::addColumn<int>("value");
        QTest::addColumn<QRect>("outer");
        QTest::addColumn<QRect>("client");

        // Before the showing, without a frame: the client takes the bounds.
        QTest::newRow("left, not shown") << false << QByteArray("left") << 100
                                         << QRect(100, 250, 570, 402) << QRect(100, 250, 570, 402);
        QTest::newRow("width, not shown") << false << QByteArray("width") << 600
                                          << QRect(350, 250, 600, 402) << QRect(350, 250, 600, 402);
        // Shown and framed: the bounds count the frame.
        QTest::newRow("top, framed") << true << QByteArray("top") << 10 << QRect(227, 10, 570, 402)
                                     << QRect(228, 30, 568, 377);
        QTest::newRow("height, framed") << true << QByteArray("height") << 420
                                        << QRect(227, 183, 570, 420) << QRect(228, 203, 568, 395);
        // Out of range: brought into reach (window_bounds.h).
        QTest::newRow("title bar below the screen")
            << true << QByteArray("top") << 2000 << QRect(227, 366, 570, 402)
            << QRect(228, 386, 568, 377);
        QTest::newRow("narrower than the layout")
            << true << QByteArray("width") << 100 << QRect(227, 183, 551, 402)
            << QRect(228, 203, 549, 377);
        QTest::newRow("taller than the screen")
            << true << QByteArray("height") << 5000 << QRect(227, 0, 570, 768)
            << QRect(228, 20, 568, 743);
    }

    void settingsBounds() {
        QFETCH(bool, shown);
        QFETCH(QByteArray, bound);
        QFETCH(int, value);
        QFETCH(QRect, outer);
        QFETCH(QRect, client);

        FakeWindow window;
        window.screen = kScreen;
        window.screens = {kScreen};
        WindowFrame frame(window, kDesign, kDesignPos);
        frame.placeAtStart();
        if (shown) {
            frame.shown();
            window.reported = kFrame;
            frame.placeByFrame();
            QCOMPARE(window.geometry, kCentredClient);
        }
        if (bound == "left")
            frame.setOuterLeft(value);
        else if (bound == "top")
            frame.setOuterTop(value);
        else if (bound == "width")
            frame.setOuterWidth(value);
        else if (bound == "height")
            frame.setOuterHeight(value);
        else
            QFAIL("unknown bound");
        QCOMPARE(frame.outerBounds(), outer);
        QCOMPARE(window.geometry, client);
    }

    void sizeFromSettingsIsTheOneCentred() {
        // Bounds loaded before the showing: the window is centred with the
        // loaded size and given it, frame included, once framed.
        FakeWindow window;
        window.screen = kScreen;
        window.screens = {kScreen};
        WindowFrame frame(window, kDesign, kDesignPos);
        frame.placeAtStart();
        frame.setOuterWidth(800);
        frame.setOuterHeight(600);
        frame.shown();
        QCOMPARE(window.geometry, QRect(112, 84, 800, 600));
        window.reported = kFrame;
        frame.placeByFrame();
        QCOMPARE(window.geometry, QRect(113, 104, 798, 575));
        QCOMPARE(frame.outerBounds(), QRect(112, 84, 800, 600));
    }

    void frameExtentsEvent_data() {
        QTest::addColumn<QByteArray>("eventType");
        QTest::addColumn<int>("responseType"); // -1: no message
        QTest::addColumn<bool>("looked");

        const QByteArray xcb("xcb_generic_event_t");
        QTest::newRow("property change") << xcb << 28 << true;
        QTest::newRow("property change sent by a client") << xcb << (28 | 0x80) << true;
        QTest::newRow("configure") << xcb << 22 << false;
        QTest::newRow("expose") << xcb << 12 << false;
        QTest::newRow("no message") << xcb << -1 << false;
        QTest::newRow("another platform's message")
            << QByteArray("windows_generic_MSG") << 28 << false;
    }

    void frameExtentsEvent() {
        QFETCH(QByteArray, eventType);
        QFETCH(int, responseType);
        QFETCH(bool, looked);

        // The start of an xcb event: its response type, then the rest.
        std::uint8_t event[32] = {};
        event[0] = static_cast<std::uint8_t>(responseType);
        const void* message = responseType < 0 ? nullptr : event;
        QCOMPARE(WindowFrame::MayCarryFrameExtents(eventType, message), looked);
    }
};

QTEST_GUILESS_MAIN(TestWindowFrame)
#include "test_window_frame.moc"
