// SPDX-License-Identifier: GPL-3.0-or-later
#include "about.h"

#include "about_settings.h"
#include "desktop_open.h"
#include "dialog_owner.h"
#include "pictures.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

const QColor TAboutForm::kLinkColour(0, 0, 255);
const QColor TAboutForm::kPressedColour(128, 0, 128);

namespace {

void SetUnderline(QObject* label, bool on) {
    auto* widget = static_cast<QLabel*>(label);
    QFont font = widget->font();
    font.setUnderline(on);
    widget->setFont(font);
}

void SetColour(QObject* label, const QColor& colour) {
    auto* widget = static_cast<QLabel*>(label);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

QPixmap IconPicture(int side, qreal ratio) {
    return tarvelo::DrawPicture(QStringLiteral(":/tarvelo/icon.svg"), QSize(side, side), ratio,
                                Qt::transparent);
}

} // namespace

TAboutForm::TAboutForm(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_mainWindow(mainWindow) {
    setObjectName("AboutForm");
    new tarvelo::StayWithOwner(this, mainWindow);
    setWindowTitle(QStringLiteral("О программе"));
    QFont base = mainWindow ? mainWindow->font() : font();
    base.setPixelSize(11);
    setFont(base);
    setFixedSize(366, 166);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(16, 16, 48, 48);
    Image1->setPixmap(IconPicture(48, devicePixelRatioF()));

    Label2 = new QLabel(QStringLiteral(" - Расчет катушек индуктивности"), this);
    Label2->setObjectName("Label2");
    Label2->move(72, 16);
    Label2->adjustSize();

    Label1 = MakeLink("Label1", QStringLiteral("Посетить домашний сайт"), QPoint(72, 48));

    Label4 = new QLabel(QString::fromUtf8(tarvelo::about::kSign), this);
    Label4->setObjectName("Label4");
    QFont signFont = base;
    signFont.setPixelSize(13);
    Label4->setFont(signFont);
    Label4->move(72, 80);
    Label4->adjustSize();

    Label5 = MakeLink("Label5", QString::fromUtf8(tarvelo::about::kAuthorName), QPoint(88, 80));

    BitBtn1 = new QPushButton(
        QIcon::fromTheme("dialog-ok", style()->standardIcon(QStyle::SP_DialogOkButton)),
        QStringLiteral("OK"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(152, 128, 75, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    // Tab goes from OK to the two links and back.
    setTabOrder(BitBtn1, Label1);
    setTabOrder(Label1, Label5);
    Image1->setAccessibleName(QStringLiteral("Значок программы: красная пружина катушки"));
}

QLabel* TAboutForm::MakeLink(const char* name, const QString& text, QPoint place) {
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setCursor(Qt::PointingHandCursor);
    // Reachable with Tab, and opened with Enter or Space (KeyLink).
    label->setFocusPolicy(Qt::TabFocus);
    label->setAccessibleDescription(QStringLiteral("Ссылка: Enter или пробел открывает её"));
    SetColour(label, kLinkColour);
    label->move(place);
    label->adjustSize();
    label->installEventFilter(this);
    return label;
}

void TAboutForm::FormShow(QObject* /*Sender*/) {
    Label2->setText(m_mainWindow->windowTitle() +
                    QStringLiteral(" - Расчет катушек индуктивности"));
    // A font wider than the one the box was drawn for, or a long caption, is
    // narrowed so the line stays inside the box.
    QFont line = font();
    Label2->setFont(line);
    const int room = width() - Label2->x() - 8;
    const int needed = Label2->sizeHint().width();
    if (needed > room) {
        line.setStretch(std::max(50, 100 * room / needed));
        Label2->setFont(line);
        // Some font engines do not stretch (Wine's GDI among them): there
        // the size gives way instead.
        if (Label2->sizeHint().width() > room && line.pixelSize() > 0) {
            line.setStretch(QFont::Unstretched);
            line.setPixelSize(std::max(6, line.pixelSize() * room / needed));
            Label2->setFont(line);
        }
    }
    Label2->adjustSize();
}

void TAboutForm::Label1Click(QObject* /*Sender*/) {
    tarvelo::OpenWithDesktop(QUrl(QString::fromUtf8(tarvelo::about::kHomeAddress)));
}
void TAboutForm::Label1MouseEnter(QObject* Sender) {
    SetUnderline(Sender, true);
}
void TAboutForm::Label1MouseLeave(QObject* Sender) {
    SetUnderline(Sender, false);
}
void TAboutForm::Label1MouseDown(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
    SetColour(Sender, kPressedColour);
}
void TAboutForm::Label1MouseUp(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
    SetColour(Sender, kLinkColour);
}

void TAboutForm::Label5Click(QObject* /*Sender*/) {
    tarvelo::OpenWithDesktop(
        QUrl(QStringLiteral("mailto:") + QString::fromUtf8(tarvelo::about::kMailAddress)));
}
void TAboutForm::Label5MouseEnter(QObject* Sender) {
    SetUnderline(Sender, true);
}
void TAboutForm::Label5MouseLeave(QObject* Sender) {
    SetUnderline(Sender, false);
}
void TAboutForm::Label5MouseDown(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
    SetColour(Sender, kPressedColour);
}
void TAboutForm::Label5MouseUp(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
    SetColour(Sender, kLinkColour);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
    const bool first = watched == Label1;
    if (!first && watched != Label5)
        return QDialog::eventFilter(watched, event);
    auto* label = static_cast<QLabel*>(watched);

    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return KeyLink(label, static_cast<QKeyEvent*>(event));
    case QEvent::FocusOut:
        // Focus gone before the key came up: like a release outside.
        if (m_keyLabel == label) {
            m_keyLabel = nullptr;
            first ? Label1MouseUp(label, Qt::LeftButton, {}, QPoint())
                  : Label5MouseUp(label, Qt::LeftButton, {}, QPoint());
        }
        label->update();
        break;
    case QEvent::FocusIn:
        label->update();
        break;
    case QEvent::Paint:
        if (label->hasFocus()) {
            // QLabel draws no focus of its own: the label paints, then the
            // style's focus frame goes round it.
            static_cast<QObject*>(label)->event(event);
            QPainter painter(label);
            QStyleOptionFocusRect frame;
            frame.initFrom(label);
            frame.backgroundColor = label->palette().color(QPalette::Window);
            label->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, label);
            return true;
        }
        break;
    case QEvent::Enter:
        first ? Label1MouseEnter(label) : Label5MouseEnter(label);
        break;
    case QEvent::Leave:
        first ? Label1MouseLeave(label) : Label5MouseLeave(label);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The second press of a double click is no new click: the link
        // opened once with the first.
        if (mouse->button() == Qt::LeftButton)
            m_pressedLabel = event->type() == QEvent::MouseButtonPress ? label : nullptr;
        const QPoint pos = mouse->position().toPoint();
        first ? Label1MouseDown(label, mouse->button(), mouse->modifiers(), pos)
              : Label5MouseDown(label, mouse->button(), mouse->modifiers(), pos);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // The label holds the mouse from press to release, so the release
        // comes here even outside it; only a release over it is a click.
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        const bool click = mouse->button() == Qt::LeftButton && m_pressedLabel == label &&
                           label->rect().contains(pos);
        if (mouse->button() == Qt::LeftButton)
            m_pressedLabel = nullptr;
        if (click)
            first ? Label1Click(label) : Label5Click(label);
        first ? Label1MouseUp(label, mouse->button(), mouse->modifiers(), pos)
              : Label5MouseUp(label, mouse->button(), mouse->modifiers(), pos);
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

bool TAboutForm::KeyLink(QLabel* label, QKeyEvent* key) {
    const int code = key->key();
    const bool activates = code == Qt::Key_Space || code == Qt::Key_Return || code == Qt::Key_Enter;
    if (!activates || key->modifiers() & ~Qt::KeypadModifier)
        return false; // Tab and the rest go on to the box
    const bool first = label == Label1;
    // The key works like the left button: down turns the link purple, up
    // turns it blue and opens it, once however long the key is held.
    if (key->type() == QEvent::KeyPress) {
        if (!key->isAutoRepeat()) {
            m_keyLabel = label;
            m_key = code;
            first ? Label1MouseDown(label, Qt::LeftButton, {}, QPoint())
                  : Label5MouseDown(label, Qt::LeftButton, {}, QPoint());
        }
        return true;
    }
    if (key->isAutoRepeat() || m_keyLabel != label || m_key != code)
        return true;
    m_keyLabel = nullptr;
    first ? Label1Click(label) : Label5Click(label);
    first ? Label1MouseUp(label, Qt::LeftButton, {}, QPoint())
          : Label5MouseUp(label, Qt::LeftButton, {}, QPoint());
    return true;
}

void TAboutForm::reject() {
    if (m_closing)
        QDialog::reject();
}

void TAboutForm::closeEvent(QCloseEvent* event) {
    m_closing = true;
    QDialog::closeEvent(event);
    m_closing = false;
}

void TAboutForm::setVisible(bool visible) {
    if (visible && !isVisible()) {
        m_placement.BeforeShow(this, m_mainWindow);
        FormShow(this);
        BitBtn1->setFocus(); // Enter presses OK, also after a link had the focus
        const qreal ratio = m_mainWindow ? m_mainWindow->devicePixelRatioF() : devicePixelRatioF();
        if (Image1->pixmap().devicePixelRatio() != ratio)
            Image1->setPixmap(IconPicture(48, ratio));
    }
    QDialog::setVisible(visible);
}
