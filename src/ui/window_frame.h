// SPDX-License-Identifier: GPL-3.0-or-later
// Where a top-level window stands and how large it is, counted with the
// window manager's frame (as the settings file keeps it), although the frame
// is known only after the window manager has framed the shown window.
//
// WindowFrame holds the outer bounds asked for and gives the window its
// client geometry from them, again as the frame becomes known or is
// corrected. It sees the window only through FramedWindow, so its rules can
// be tried without a window manager; FramedWidget is that view of a QWidget.
#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QByteArray;
class QWidget;

namespace tarvelo {

class FramedWindow {
public:
    virtual ~FramedWindow() = default;
    // The client area's geometry on the desktop (QWidget::geometry).
    virtual QRect clientGeometry() const = 0;
    virtual void setClientGeometry(const QRect& geometry) = 0;
    virtual void resizeClient(QSize size) = 0;
    // The frame extents the platform reports for the window (they may be
    // negative while unknown); none while the window has no native window.
    virtual std::optional<QMargins> reportedFrame() const = 0;
    // The whole screen the window is on; none without a screen.
    virtual std::optional<QRect> screenGeometry() const = 0;
    // The available areas of all screens.
    virtual QList<QRect> availableScreens() const = 0;
    // The smallest client size the window's layout allows.
    virtual QSize smallestClientSize() const = 0;
};

class WindowFrame {
public:
    WindowFrame(FramedWindow& window, QSize outerSize, QPoint outerPos)
        : m_window(window), m_outerSize(outerSize), m_outerPos(outerPos) {}

    // Gives the not yet shown window the outer bounds it was made with.
    void placeAtStart();
    // The window's first showing: it is centred on its screen.
    void shown();
    bool shownOnce() const { return m_shownOnce; }
    // Looks at the frame again (after a move, resize, activation or paint,
    // or a change of the window's properties): places the window by it when
    // it has just become known, has been corrected, or the window manager
    // dropped the resize.
    void placeByFrame();

    // The frame extents, once the window manager has framed the shown
    // window; until then (and without a window manager) none.
    QMargins frame() const;

    // The bounds for the settings file, frame included.
    QRect outerBounds() const;
    // A settings file may hold any bounds: they are kept as stored as long
    // as the window fits a screen, its title bar can be reached and its
    // controls are not cut off (window_bounds.h); other values are brought
    // into range.
    void setOuterTop(int top);
    void setOuterLeft(int left);
    void setOuterWidth(int width);
    void setOuterHeight(int height);

    // Whether a native event can carry the window manager's frame extents: an
    // X11 property change (_NET_FRAME_EXTENTS is a property of the window).
    static bool MayCarryFrameExtents(const QByteArray& eventType, const void* message);

private:
    void placeAtFirstShowing();
    void applyOuterSize();
    QRect reachableOuterBounds(int left, int top, int width, int height) const;
    void setReachableSize(const QRect& bounds);
    void moveFrameTo(QPoint framePos);
    QPoint framePosition() const;

    FramedWindow& m_window;
    // Outer bounds as set before the frame is known.
    QSize m_outerSize;
    QPoint m_outerPos;
    bool m_shownOnce = false;
    bool m_frameApplied = false;
    QMargins m_placedFrame; // the frame extents the window was placed with
    QRect m_placedGeometry; // and where that put it
    QSize m_unframedSize;   // the size it was shown with, before the frame was known
};

// A QWidget as WindowFrame sees it.
class FramedWidget final : public FramedWindow {
public:
    explicit FramedWidget(QWidget& widget) : m_widget(widget) {}

    QRect clientGeometry() const override;
    void setClientGeometry(const QRect& geometry) override;
    void resizeClient(QSize size) override;
    std::optional<QMargins> reportedFrame() const override;
    std::optional<QRect> screenGeometry() const override;
    QList<QRect> availableScreens() const override;
    QSize smallestClientSize() const override;

private:
    QWidget& m_widget;
};

} // namespace tarvelo
