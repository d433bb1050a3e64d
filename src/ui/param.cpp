// SPDX-License-Identifier: GPL-3.0-or-later
#include "param.h"

#include "dialog_owner.h"
#include "edit_menu.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

// The character a key press types, as the keystroke filter sees it: Ctrl with
// a letter is the control code (Ctrl+V is 22), backspace is 8. Keys that
// edit or steer rather than type (arrows, Delete, Enter, Escape, Tab) give 0
// and are left alone, so the default button and focus keys keep working.
char32_t TypedCharacter(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return 0;
    case Qt::Key_Backspace:
        return 8;
    default:
        break;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && event->key() >= Qt::Key_A &&
        event->key() <= Qt::Key_Z)
        return char32_t(event->key() - Qt::Key_A + 1);
    const QString text = event->text();
    if (text.isEmpty())
        return 0;
    const QList<uint> codes = text.toUcs4();
    return codes.isEmpty() ? 0 : char32_t(codes.first());
}

} // namespace

TParamForm::TParamForm(QWidget* mainWindow, QLineEdit* mainIsoEdit, QLineEdit* mainPlotnEdit,
                       PageHandler calcOptRazmF, PageHandler calcIndF, KeyFilter checkKey)
    // A dialog of the main window (transient for it, kept above it with the
    // messages of its OK), framed as an ordinary sizeable window.
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                              Qt::WindowCloseButtonHint),
      m_mainWindow(mainWindow), m_mainIsoEdit(mainIsoEdit), m_mainPlotnEdit(mainPlotnEdit),
      m_calcOptRazmF(std::move(calcOptRazmF)), m_calcIndF(std::move(calcIndF)),
      m_checkKey(std::move(checkKey)) {
    setObjectName("ParamForm");
    new tarvelo::StayWithOwner(this, mainWindow);
    setWindowTitle(QStringLiteral("Параметры намотки"));
    // A window does not inherit its parent's font by itself.
    if (mainWindow)
        setFont(mainWindow->font());
    resize(kOuterWidth, kOuterHeight);

    Label1 = new QLabel(QStringLiteral("Толщина изоляции, мм"), this);
    Label1->setObjectName("Label1");
    Label1->move(16, 24);
    Label1->adjustSize();

    IsoEdit = new QLineEdit(QStringLiteral("0"), this);
    IsoEdit->setObjectName("IsoEdit");
    IsoEdit->setGeometry(144, 16, 81, IsoEdit->sizeHint().height());
    Label1->setBuddy(IsoEdit);

    Label2 = new QLabel(QStringLiteral("Плотность намотки"), this);
    Label2->setObjectName("Label2");
    Label2->move(16, 56);
    Label2->adjustSize();

    PlotnEdit = new QLineEdit(QStringLiteral("1"), this);
    PlotnEdit->setObjectName("PlotnEdit");
    PlotnEdit->setGeometry(144, 48, 81, PlotnEdit->sizeHint().height());
    Label2->setBuddy(PlotnEdit);

    BitBtn1 = new QPushButton(
        QIcon::fromTheme("dialog-ok", style()->standardIcon(QStyle::SP_DialogOkButton)),
        QStringLiteral("OK"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(96, 104, 75, 25);
    BitBtn1->setDefault(true);

    FitLabelsBeforeEdits();

    setTabOrder(IsoEdit, PlotnEdit);
    setTabOrder(PlotnEdit, BitBtn1);

    IsoEdit->installEventFilter(this);
    PlotnEdit->installEventFilter(this);
    tarvelo::UseNumericEditMenu(*IsoEdit);
    tarvelo::UseNumericEditMenu(*PlotnEdit);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // The result is OK, but the dialog stays up while the pages are
        // recalculated, so their messages appear over it.
        setResult(QDialog::Accepted);
        BitBtn1Click(BitBtn1);
        accept();
    });

    FormCreate(this);
}

void TParamForm::FitLabelsBeforeEdits() {
    // The captions end where the edits begin; a font wider than the one the
    // layout was drawn for is narrowed rather than cut off by the edit.
    const int room = IsoEdit->x() - Label1->x() - 4;
    const int needed = std::max(Label1->sizeHint().width(), Label2->sizeHint().width());
    if (needed <= room)
        return;
    for (QLabel* label : {Label1, Label2}) {
        QFont narrow = label->font();
        narrow.setStretch(std::max(50, 100 * room / needed));
        label->setFont(narrow);
        label->adjustSize();
    }
}

void TParamForm::FormCreate(QObject* /*Sender*/) {
    PlotnEdit->setText(m_mainPlotnEdit->text());
    IsoEdit->setText(m_mainIsoEdit->text());
}

void TParamForm::IsoEditKeyPress(QObject* /*Sender*/, char32_t& Key) {
    Key = m_checkKey ? m_checkKey(Key) : Key;
}

void TParamForm::BitBtn1Click(QObject* Sender) {
    // setText emits the main window's change signal only when the text differs.
    m_mainPlotnEdit->setText(PlotnEdit->text());
    m_mainIsoEdit->setText(IsoEdit->text());
    if (m_calcOptRazmF)
        m_calcOptRazmF(Sender);
    if (m_calcIndF)
        m_calcIndF(Sender);
}

void TParamForm::reject() {
    if (m_closing)
        QDialog::reject();
}

void TParamForm::closeEvent(QCloseEvent* event) {
    // QDialog turns a close request into reject(); let that one through.
    m_closing = true;
    QDialog::closeEvent(event);
    m_closing = false;
}

void TParamForm::setVisible(bool visible) {
    if (visible)
        m_placement.BeforeShow(this, m_mainWindow, QSize(kOuterWidth, kOuterHeight));
    QDialog::setVisible(visible);
    if (visible)
        FitOuterSize();
}

bool TParamForm::event(QEvent* event) {
    // The frame's size is known only once the window manager has framed the
    // window; it arrives with a move or resize.
    if (!m_sizeFitted && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        FitOuterSize();
    return QDialog::event(event);
}

void TParamForm::FitOuterSize() {
    if (m_sizeFitted || !isVisible())
        return;
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame.isEmpty())
        return;
    m_sizeFitted = true;
    resize(kOuterWidth - frame.width(), kOuterHeight - frame.height());
}

bool TParamForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || m_resending ||
        (watched != IsoEdit && watched != PlotnEdit))
        return QDialog::eventFilter(watched, event);

    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const char32_t typed = TypedCharacter(keyEvent);
    if (typed == 0)
        return false;
    char32_t key = typed;
    IsoEditKeyPress(watched, key);
    if (key == typed)
        return false;
    if (key != 0) {
        // Another character replaces the typed one: the edit gets it as if
        // that had been typed.
        const QString text = QString::fromUcs4(&key, 1);
        QKeyEvent replacement(QEvent::KeyPress, key == 8 ? Qt::Key_Backspace : Qt::Key_unknown,
                              Qt::NoModifier, text);
        m_resending = true;
        QCoreApplication::sendEvent(watched, &replacement);
        m_resending = false;
    }
    return true;
}
