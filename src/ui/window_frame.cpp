// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_frame.h"

#include "window_bounds.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdint>

namespace tarvelo {

void WindowFrame::placeAtStart() {
    m_window.resizeClient(m_outerSize);
    moveFrameTo(m_outerPos);
}

void WindowFrame::shown() {
    m_shownOnce = true;
    placeAtFirstShowing();
}

QMargins WindowFrame::frame() const {
    if (!m_shownOnce)
        return {};
    const std::optional<QMargins> m = m_window.reportedFrame();
    if (!m || m->left() < 0 || m->top() < 0 || m->right() < 0 || m->bottom() < 0)
        return {};
    return *m;
}

bool WindowFrame::MayCarryFrameExtents(const QByteArray& eventType, const void* message) {
    constexpr std::uint8_t kPropertyNotify = 28; // XCB_PROPERTY_NOTIFY
    return eventType == "xcb_generic_event_t" && message &&
           (*static_cast<const std::uint8_t*>(message) & 0x7f) == kPropertyNotify;
}

// The frame is known only after the window manager has framed the window:
// then give the window its outer size and centre it again. While the window
// is being framed the extents can be reported split wrongly between the
// sides for a moment (Qt guesses them from the frame window until the
// window manager's property arrives), so the placement is redone when they
// change, as long as the window still stands where it was put. A window
// manager still framing the window can also drop the resize and report the
// size the window was mapped with, where the window was put: the outer size
// is then given again.
void WindowFrame::placeByFrame() {
    const QMargins frame = this->frame();
    if (frame.isNull())
        return;
    const QRect geometry = m_window.clientGeometry();
    const bool firstFrame = !m_frameApplied;
    const bool frameCorrected =
        m_frameApplied && frame != m_placedFrame && geometry == m_placedGeometry;
    const bool resizeDropped = m_frameApplied && geometry.size() != m_placedGeometry.size() &&
                               geometry.size() == m_unframedSize &&
                               geometry.topLeft() == m_placedGeometry.topLeft();
    if (firstFrame || frameCorrected || resizeDropped) {
        if (firstFrame)
            m_unframedSize = geometry.size();
        m_frameApplied = true;
        m_placedFrame = frame;
        applyOuterSize();
        placeAtFirstShowing();
        m_placedGeometry = m_window.clientGeometry();
    }
}

void WindowFrame::placeAtFirstShowing() {
    const std::optional<QRect> desktop = m_window.screenGeometry();
    if (!desktop)
        return;
    const int left = std::max(0, (desktop->width() - m_outerSize.width()) / 2);
    const int top = std::max(0, (desktop->height() - m_outerSize.height()) / 2);
    moveFrameTo(QPoint(desktop->left() + left, desktop->top() + top));
}

// The outer bounds are derived from the client geometry and the window
// manager's frame extents: QWidget::move() and frameGeometry() rely on a
// frame size Qt updates lazily, which can still be zero just after the
// window has been framed.

void WindowFrame::moveFrameTo(QPoint framePos) {
    const QMargins frame = this->frame();
    m_window.setClientGeometry(
        QRect(framePos + QPoint(frame.left(), frame.top()), m_window.clientGeometry().size()));
}

QPoint WindowFrame::framePosition() const {
    const QMargins frame = this->frame();
    return m_window.clientGeometry().topLeft() - QPoint(frame.left(), frame.top());
}

void WindowFrame::applyOuterSize() {
    const QMargins frame = this->frame();
    m_window.resizeClient(QSize(std::max(1, m_outerSize.width() - frame.left() - frame.right()),
                                std::max(1, m_outerSize.height() - frame.top() - frame.bottom())));
}

QRect WindowFrame::outerBounds() const {
    if (!m_shownOnce)
        return QRect(m_outerPos, m_outerSize);
    return QRect(framePosition(), m_window.clientGeometry().size().grownBy(frame()));
}

QRect WindowFrame::reachableOuterBounds(int left, int top, int width, int height) const {
    return ReachableOuterBounds(left, top, width, height,
                                m_window.smallestClientSize().grownBy(frame()),
                                m_window.availableScreens());
}

void WindowFrame::setOuterTop(int top) {
    const QRect now = outerBounds();
    const QRect r = reachableOuterBounds(now.left(), top, now.width(), now.height());
    m_outerPos = r.topLeft();
    moveFrameTo(m_outerPos);
}

void WindowFrame::setOuterLeft(int left) {
    const QRect now = outerBounds();
    const QRect r = reachableOuterBounds(left, now.top(), now.width(), now.height());
    m_outerPos = r.topLeft();
    moveFrameTo(m_outerPos);
}

void WindowFrame::setOuterWidth(int width) {
    const QRect now = outerBounds();
    setReachableSize(reachableOuterBounds(now.left(), now.top(), width, now.height()));
}

void WindowFrame::setOuterHeight(int height) {
    const QRect now = outerBounds();
    setReachableSize(reachableOuterBounds(now.left(), now.top(), now.width(), height));
}

// A new size may leave the title bar out of reach where the old one did not.
void WindowFrame::setReachableSize(const QRect& bounds) {
    m_outerSize = bounds.size();
    applyOuterSize();
    if (bounds.topLeft() != outerBounds().topLeft()) {
        m_outerPos = bounds.topLeft();
        moveFrameTo(m_outerPos);
    }
}

// ---- FramedWidget ---------------------------------------------------------

QRect FramedWidget::clientGeometry() const {
    return m_widget.geometry();
}

void FramedWidget::setClientGeometry(const QRect& geometry) {
    m_widget.setGeometry(geometry);
}

void FramedWidget::resizeClient(QSize size) {
    m_widget.resize(size);
}

std::optional<QMargins> FramedWidget::reportedFrame() const {
    const QWindow* window = m_widget.windowHandle();
    if (!window)
        return std::nullopt;
    return window->frameMargins();
}

std::optional<QRect> FramedWidget::screenGeometry() const {
    const QScreen* s = m_widget.screen();
    if (!s)
        return std::nullopt;
    return s->geometry();
}

QList<QRect> FramedWidget::availableScreens() const {
    QList<QRect> screens;
    for (const QScreen* s : QGuiApplication::screens())
        screens.append(s->availableGeometry());
    return screens;
}

QSize FramedWidget::smallestClientSize() const {
    return m_widget.minimumSizeHint();
}

} // namespace tarvelo
