#include "main_window.h"

#include "calculations.h"
#include "error_text.h"
#include "numbers.h"
#include "pages.h"

#include "about.h"
#include "desktop_open.h"
#include "param.h"
#include "reference_tooltip.h"
#include "settings_place.h"
#include "snapshot_print.h"
#include "version.h"
#include "window_bounds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

TMainForm* MainForm = nullptr;
TParamForm* ParamForm = nullptr;
TAboutForm* AboutForm = nullptr;

namespace tarvelo {

QString ApplicationTitle() {
    return ApplicationTitleFor(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

QString ApplicationTitleFor(const QString& programFileName) {
    QString name = programFileName;
    const int point = name.indexOf(QLatin1Char('.'));
    if (point >= 0)
        name.truncate(point);
    return name.left(1) + name.mid(1).toLower();
}

void ShowMessageBox(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
    // A message raised while a dialog is up (the recalculations of the
    // winding-parameters dialog's OK) belongs over that dialog.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        parent = modal;
    QMessageBox box(icon, ApplicationTitle(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    if (const auto& answer = ModalAnswers().messageBox)
        answer(box);
    else
        box.exec();
}

QString ErrorBoxText(const QString& message) {
    return QString::fromStdString(calc::ErrorBoxText(message.toStdString()));
}

void FitFileDialogColumns(QFileDialog& dialog) {
    // Qt's own file dialog sizes the size, type and date columns for English
    // texts; the Russian ones ("71 байт", "Неизвестно") were cut. They take
    // the width of what they show, and the name column the rest. A desktop's
    // own dialog has no such view.
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView* header = view->header();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

void ShowErrorBox(const QString& message) {
    ShowMessageBox(MainForm, ErrorBoxText(message), QMessageBox::Critical);
}

} // namespace tarvelo

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    MainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tarvelo - " TARVELO_VERSION " beta"));
    setWindowIcon(QIcon(QStringLiteral(":/tarvelo/icon.svg")));
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);
    buildControls();
    tarvelo::InstallReferenceTooltips(*this);
    resize(m_outerSize);
    moveFrameTo(m_outerPos);
    tarvelo::Guarded([this] { FormCreate(); });
}

TMainForm::~TMainForm() {
    if (MainForm == this)
        MainForm = nullptr;
}

QObject* TMainForm::object(std::string_view name) const {
    const auto it = m_byName.find(std::string(name));
    return it == m_byName.end() ? nullptr : it->second;
}

QWidget* TMainForm::widget(std::string_view name) const {
    return qobject_cast<QWidget*>(object(name));
}

const tarvelo::ComponentList& TMainForm::components() const {
    return m_components;
}

// ---- page handlers -------------------------------------------------------

QString TMainForm::senderText(QObject* Sender) const {
    if (auto* edit = qobject_cast<QLineEdit*>(Sender))
        return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(Sender))
        return button->text();
    if (auto* page = qobject_cast<QWidget*>(Sender)) {
        // A tab page sits in the tab widget's stack; its caption is the tab's.
        if (auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget())) {
            if (auto* pages = qobject_cast<QTabWidget*>(stack->parentWidget()))
                return pages->tabText(pages->indexOf(page));
        }
    }
    return {};
}

void TMainForm::setSenderText(QObject* Sender, const QString& text) {
    // Only an edit can hold a separator. An unchanged text is not set again:
    // QLineEdit::setText would fire no change, but it would move the cursor
    // to the end and clear the selection and the undo history. A changed
    // text runs the edit's change handler at once.
    auto* edit = qobject_cast<QLineEdit*>(Sender);
    if (!edit)
        return;
    if (edit->text() != text)
        normaliseEdit(edit, text);
    m_settledTexts[edit] = edit->text();
}

void TMainForm::normaliseEdit(QLineEdit* edit, const QString& text) {
    const QString current = edit->text();
    // A text set by the program has no undo history; the user's paste or
    // drop has, and keeps it.
    if (!edit->isUndoAvailable() || current.size() != text.size()) {
        edit->setText(text);
        return;
    }
    // Undo or redo has brought back a text as it was before it was
    // normalised: take one more step the same way, so that one Undo takes
    // back the paste together with its normalisation (and one Redo brings
    // both back), instead of landing on a text that is normalised again at
    // once and so never leaving it.
    if (edit->isRedoAvailable()) {
        const auto settled = m_settledTexts.find(edit);
        const bool backwards = settled != m_settledTexts.end() && settled->second == text;
        if (backwards ? edit->isUndoAvailable() : edit->isRedoAvailable()) {
            backwards ? edit->undo() : edit->redo();
            if (edit->text() != current)
                return;
        }
    }
    // Replace the span from the first to the last changed character as one
    // edit of the user's kind: it can be undone, and the cursor and the
    // selection stay where the paste left them (the length does not change).
    int first = 0;
    while (current[first] == text[first])
        ++first;
    int last = current.size() - 1;
    while (current[last] == text[last])
        --last;
    const int cursor = edit->cursorPosition();
    const int selectionStart = edit->selectionStart();
    const int selectionLength = edit->selectionLength();
    edit->setSelection(first, last - first + 1);
    edit->insert(text.mid(first, last - first + 1)); // fires the change once
    if (edit->text() != text)
        return; // a nested handler has changed it since
    if (selectionLength > 0 && selectionStart == cursor)
        edit->setSelection(selectionStart + selectionLength, -selectionLength);
    else if (selectionLength > 0)
        edit->setSelection(selectionStart, selectionLength);
    else
        edit->setCursorPosition(cursor);
}

void TMainForm::runPageHandler(QObject* Sender, void (*calculation)(calc::CoilPage&)) {
    setSenderText(Sender, ChangeSeparator(senderText(Sender)));
    calculation(*this);
}

void TMainForm::CalcPage(QObject* Sender) {
    const auto it = m_pageOf.find(Sender);
    if (it == m_pageOf.end())
        throw std::logic_error("no page of the control " +
                               (Sender ? Sender->objectName().toStdString() : std::string()));
    runPageHandler(Sender, it->second->calculate);
}

void TMainForm::CalcOptRazmF(QObject* Sender) {
    runPageHandler(Sender, &calc::OptRazm);
}
void TMainForm::CalcIndF(QObject* Sender) {
    runPageHandler(Sender, &calc::IndCalc);
}

void TMainForm::PlotnEditChange(QObject* Sender) {
    setSenderText(Sender, ChangeSeparator(senderText(Sender)));
}

void TMainForm::DiamRadioButtonClick(QObject*) {
    calc::DiamRadioButtonClick(*this);
}
void TMainForm::AttRadioButtonClick(QObject*) {
    calc::AttRadioButtonClick(*this);
}

char32_t TMainForm::CheckKey(char32_t key) const {
    return calc::CheckKey(key, decimalSeparator());
}

QString TMainForm::ChangeSeparator(const QString& text) const {
    return QString::fromStdString(calc::ChangeSeparator(text.toStdString(), decimalSeparator()));
}

// ---- the engine's page ---------------------------------------------------

std::string TMainForm::editText(std::string_view edit) const {
    if (auto* e = qobject_cast<QLineEdit*>(object(edit)))
        return e->text().toStdString();
    return {};
}

void TMainForm::setCaption(std::string_view label, const std::string& caption) {
    if (auto* l = qobject_cast<QLabel*>(object(label)))
        l->setText(QString::fromStdString(caption));
    if (onCaptionWritten)
        onCaptionWritten(label, caption);
}

bool TMainForm::isChecked(std::string_view radioButton) const {
    auto* radio = qobject_cast<QRadioButton*>(object(radioButton));
    return radio && radio->isChecked();
}

void TMainForm::setEditEnabled(std::string_view edit, bool enabled) {
    if (auto* e = qobject_cast<QLineEdit*>(object(edit)))
        e->setEnabled(enabled);
}

void TMainForm::showMessage(const std::string& text) {
    tarvelo::ShowMessageBox(this, QString::fromStdString(text), QMessageBox::NoIcon);
}

char TMainForm::decimalSeparator() const {
    const QString point = QLocale().decimalPoint();
    if (point == QLatin1String(","))
        return ',';
    return '.';
}

// ---- events ---------------------------------------------------------------

bool TMainForm::filterKey(QLineEdit* edit, QKeyEvent* key) {
    QString text = key->text();
    const Qt::KeyboardModifiers mods = key->modifiers();
    // Ctrl with a letter types a control character (Ctrl+V is 22), whatever
    // text the platform attaches to the event.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key->key() >= Qt::Key_A &&
        key->key() <= Qt::Key_Z)
        text = QChar(char16_t(key->key() - Qt::Key_A + 1));
    if (text.isEmpty())
        return false; // arrows, Home, End, Shift+arrows...: no character
    switch (key->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false; // keys that edit or move rather than type
    default:
        break;
    }
    const char32_t typed = text.toUcs4().value(0);
    const char32_t replaced = CheckKey(typed);
    if (replaced == 0)
        return true;
    if (replaced == typed)
        return false;
    edit->insert(QString::fromUcs4(&replaced, 1));
    return true;
}

bool TMainForm::filterCommit(QLineEdit* edit, QInputMethodEvent* input) {
    const QString commit = input->commitString();
    QString kept;
    for (const char32_t typed : commit.toUcs4()) {
        const char32_t replaced = CheckKey(typed);
        if (replaced != 0)
            kept += QString::fromUcs4(&replaced, 1);
    }
    if (kept == commit)
        return false;
    // The filtered commit comes back through here and passes unchanged.
    QInputMethodEvent filtered(input->preeditString(), input->attributes());
    filtered.setCommitString(kept, input->replacementStart(), input->replacementLength());
    QCoreApplication::sendEvent(edit, &filtered);
    return true;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            bool drop = false;
            tarvelo::Guarded([&] { drop = filterKey(edit, static_cast<QKeyEvent*>(event)); });
            return drop;
        }
    } else if (event->type() == QEvent::InputMethod) {
        // An input method commits its text in one event, bypassing the key
        // presses: the committed characters pass the same filter.
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            bool drop = false;
            tarvelo::Guarded(
                [&] { drop = filterCommit(edit, static_cast<QInputMethodEvent*>(event)); });
            return drop;
        }
    } else if (event->type() == QEvent::Show && !event->spontaneous()) {
        // A page becomes visible: its tab was chosen, the outer tab holding
        // it was chosen, or the window is shown. A window restored from
        // minimised gets spontaneous show events only. The calculation runs
        // once the showing is complete, from the event loop, so that a
        // message it shows (a density below 1) does not open inside the tab
        // switch or before the window is on the screen.
        const auto it = m_showHandlers.find(watched);
        if (it != m_showHandlers.end()) {
            const Handler handler = it->second;
            QTimer::singleShot(0, this, [this, watched, handler] {
                tarvelo::Guarded([&] { (this->*handler)(watched); });
            });
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    bool closing = false;
    tarvelo::Guarded([&] { closing = FormClose(); });
    if (!closing) {
        event->ignore();
        return;
    }
    event->accept();
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous() && !m_shownOnce) {
        // A window moved to a screen of another scale draws its pictures
        // anew for it.
        if (QWindow* window = windowHandle())
            connect(window, &QWindow::screenChanged, this, [this] { renderDrawings(); });
        renderDrawings();
        m_shownOnce = true;
        placeAtFirstShowing();
    }
}

QMargins TMainForm::frameMargins() const {
    // The window manager's frame extents, once it has framed the window;
    // until then (and without a window manager) none.
    const QWindow* window = windowHandle();
    if (!m_shownOnce || !window)
        return {};
    const QMargins m = window->frameMargins();
    if (m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0)
        return {};
    return m;
}

bool TMainForm::event(QEvent* event) {
    const bool result = QMainWindow::event(event);
    if (m_shownOnce &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
         event->type() == QEvent::WindowActivate || event->type() == QEvent::UpdateRequest))
        placeByFrame();
    return result;
}

bool TMainForm::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    // The window manager announces the frame extents in a property of the
    // window (_NET_FRAME_EXTENTS), and Qt only notes that its cached frame
    // margins are stale: no event follows. When the property comes after
    // the last move, resize or paint of the showing, the window would keep
    // its client size as the outer size and grow by the frame at the next
    // start. So every property change of the window is looked at too, once
    // Qt has handled it (it sees the event after this filter).
    constexpr std::uint8_t kPropertyNotify = 28; // XCB_PROPERTY_NOTIFY
    if (m_shownOnce && eventType == "xcb_generic_event_t" && message &&
        (*static_cast<const std::uint8_t*>(message) & 0x7f) == kPropertyNotify)
        QTimer::singleShot(0, this, [this] { placeByFrame(); });
    return QMainWindow::nativeEvent(eventType, message, result);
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
void TMainForm::placeByFrame() {
    const QMargins frame = frameMargins();
    if (frame.isNull())
        return;
    const bool firstFrame = !m_frameApplied;
    const bool frameCorrected =
        m_frameApplied && frame != m_placedFrame && geometry() == m_placedGeometry;
    const bool resizeDropped = m_frameApplied && size() != m_placedGeometry.size() &&
                               size() == m_unframedSize &&
                               geometry().topLeft() == m_placedGeometry.topLeft();
    if (firstFrame || frameCorrected || resizeDropped) {
        if (firstFrame)
            m_unframedSize = size();
        m_frameApplied = true;
        m_placedFrame = frame;
        applyOuterSize();
        placeAtFirstShowing();
        m_placedGeometry = geometry();
    }
}

void TMainForm::placeAtFirstShowing() {
    const QScreen* s = screen();
    if (!s)
        return;
    const QRect desktop = s->geometry();
    const int left = std::max(0, (desktop.width() - m_outerSize.width()) / 2);
    const int top = std::max(0, (desktop.height() - m_outerSize.height()) / 2);
    moveFrameTo(QPoint(desktop.left() + left, desktop.top() + top));
}

// ---- bounds for the settings file ----------------------------------------
//
// The outer bounds are derived from the client geometry and the window
// manager's frame extents: QWidget::move() and frameGeometry() rely on a
// frame size Qt updates lazily, which can still be zero just after the
// window has been framed.

void TMainForm::moveFrameTo(QPoint framePos) {
    const QMargins frame = frameMargins();
    setGeometry(QRect(framePos + QPoint(frame.left(), frame.top()), size()));
}

QPoint TMainForm::framePosition() const {
    const QMargins frame = frameMargins();
    return geometry().topLeft() - QPoint(frame.left(), frame.top());
}

void TMainForm::applyOuterSize() {
    const QMargins frame = frameMargins();
    resize(std::max(1, m_outerSize.width() - frame.left() - frame.right()),
           std::max(1, m_outerSize.height() - frame.top() - frame.bottom()));
}

QString TMainForm::formName() const {
    return objectName();
}

QRect TMainForm::outerBounds() const {
    if (!m_shownOnce)
        return QRect(m_outerPos, m_outerSize);
    return QRect(framePosition(), size().grownBy(frameMargins()));
}

// A settings file may hold any bounds: they are kept as stored as long as
// the window fits a screen, its title bar can be reached and its controls
// are not cut off (window_bounds.h); other values are brought into range.
QRect TMainForm::reachableOuterBounds(int left, int top, int width, int height) const {
    QList<QRect> screens;
    for (const QScreen* s : QGuiApplication::screens())
        screens.append(s->availableGeometry());
    return tarvelo::ReachableOuterBounds(left, top, width, height,
                                         minimumSizeHint().grownBy(frameMargins()), screens);
}

void TMainForm::setOuterTop(int top) {
    const QRect now = outerBounds();
    const QRect r = reachableOuterBounds(now.left(), top, now.width(), now.height());
    m_outerPos = r.topLeft();
    moveFrameTo(m_outerPos);
}

void TMainForm::setOuterLeft(int left) {
    const QRect now = outerBounds();
    const QRect r = reachableOuterBounds(left, now.top(), now.width(), now.height());
    m_outerPos = r.topLeft();
    moveFrameTo(m_outerPos);
}

void TMainForm::setOuterWidth(int width) {
    const QRect now = outerBounds();
    setReachableSize(reachableOuterBounds(now.left(), now.top(), width, now.height()));
}

void TMainForm::setOuterHeight(int height) {
    const QRect now = outerBounds();
    setReachableSize(reachableOuterBounds(now.left(), now.top(), now.width(), height));
}

// A new size may leave the title bar out of reach where the old one did not.
void TMainForm::setReachableSize(const QRect& bounds) {
    m_outerSize = bounds.size();
    applyOuterSize();
    if (bounds.topLeft() != outerBounds().topLeft()) {
        m_outerPos = bounds.topLeft();
        moveFrameTo(m_outerPos);
    }
}

// ---- settings, printing, dialogs, exit -----------------------------------

void TMainForm::showSettingsMessage(const QString& text) {
    tarvelo::ShowMessageBox(this, text, QMessageBox::NoIcon);
}

// An error while a component is restored is dropped and loading goes on,
// also when it comes from the change handler the edit runs itself as its
// text is set.
void TMainForm::restoreSettings() {
    m_restoringSettings = true;
    try {
        tarvelo::LoadForm(*this, true);
    } catch (...) {
        m_restoringSettings = false;
        throw;
    }
    m_restoringSettings = false;
}

void TMainForm::runChangeHandler(Handler handler, QObject* sender) {
    if (!m_restoringSettings) {
        tarvelo::Guarded([&] { (this->*handler)(sender); });
        return;
    }
    try {
        (this->*handler)(sender);
    } catch (const std::exception&) {
    }
}

void TMainForm::FormCreate() {
    // Beside the program, or in the user's configuration folder when the
    // program is installed or its folder cannot be written (settings_place.h).
    const tarvelo::SettingsPlace place = tarvelo::StartSettingsPlace(
        QCoreApplication::applicationFilePath(), QStringLiteral(TARVELO_INSTALLED_MARK),
        tarvelo::UserConfigFolder());
    if (place.inUserFolder)
        m_userSettingsFile = place.file;
    tarvelo::SetIniName(place.file);
    // Only a file is a settings file: a folder of that name is not read
    // (closing then fails to write and says so).
    if (QFileInfo(tarvelo::IniName()).isFile()) {
        restoreSettings();
        return;
    }
    static_cast<QLineEdit*>(widget("PlotnEdit"))->setText(QStringLiteral("1"));
    static_cast<QLineEdit*>(widget("IsoEdit"))->setText(QStringLiteral("0"));
}

void TMainForm::saveSettings() {
    // A folder that cannot be made leaves the save to fail and report the
    // file it could not write.
    if (!m_userSettingsFile.isEmpty() && tarvelo::IniName() == m_userSettingsFile)
        tarvelo::MakeFolderFor(m_userSettingsFile);
    tarvelo::SaveForm(*this, true, [this](const QString& m) { showSettingsMessage(m); });
}

bool TMainForm::FormClose() {
    try {
        saveSettings();
    } catch (const std::exception& e) {
        tarvelo::ShowErrorBox(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TMainForm::N7Click(QObject*) {
    saveSettings();
}

void TMainForm::N8Click(QObject*) {
    const QString filter = object("SaveDialog1")->property("filter").toString();
    QString chosen;
    if (const auto& answer = tarvelo::ModalAnswers().saveFile) {
        chosen = answer(this, filter);
    } else {
        QFileDialog dialog(this, QString(), QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        tarvelo::FitFileDialogColumns(dialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    if (chosen.isEmpty())
        return;
    tarvelo::SetIniName(chosen);
    tarvelo::SaveForm(*this, true, [this](const QString& m) { showSettingsMessage(m); });
}

void TMainForm::N9Click(QObject*) {
    const QString filter = object("OpenDialog1")->property("filter").toString();
    QString chosen;
    if (const auto& answer = tarvelo::ModalAnswers().openFile) {
        chosen = answer(this, filter);
    } else {
        // The chosen file need not exist: a save dialog's file mode would ask
        // about overwriting, so use an open dialog that accepts any name.
        QFileDialog dialog(this, QString(), QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
        tarvelo::FitFileDialogColumns(dialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    if (chosen.isEmpty())
        return;
    tarvelo::SetIniName(chosen);
    restoreSettings();
}

QPrinter& TMainForm::printer() {
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

void TMainForm::N14Click(QObject*) {
    // Chosen from the menu with the mouse, the command runs as the menu
    // closes: the screen still shows the menu over the window, and the menu
    // bar its open title, until the window repaints. It repaints now, so the
    // picture shows the window as it is under the menu.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    repaint();
    try {
        // The print dialog offers as many pages as the inner page control has.
        const int pages = static_cast<QTabWidget*>(widget("PageControl1"))->count();
        tarvelo::PrintWindowSnapshot(this, printer(), pages, tarvelo::ModalAnswers().print);
    } catch (...) {
        // A printer a failed job has left behind may stay failed: the next
        // print starts with a fresh one, set up as the user chose.
        m_printer = tarvelo::FreshPrinterLike(*m_printer);
        throw;
    }
}

void TMainForm::N11Click(QObject*) {
    // Ends the event loop without closing the window: nothing is saved.
    QCoreApplication::exit(0);
}

void TMainForm::N4Click(QObject*) {
    if (ParamForm)
        ParamForm->exec();
}

void TMainForm::N5Click(QObject*) {
    if (AboutForm)
        AboutForm->exec();
}

void TMainForm::N13Click(QObject*) {
    // A help file in the working directory, when there is one, is handed to
    // the desktop first; if the desktop cannot open it, or there is none,
    // the help that comes with the program opens in the browser.
    const QUrl workingDirHelp = tarvelo::HelpFileUrl();
    if (QFileInfo(workingDirHelp.toLocalFile()).isFile() &&
        tarvelo::OpenWithDesktop(workingDirHelp))
        return;
    const QString document = helpDocument ? helpDocument() : tarvelo::FindHelpDocument();
    if (document.isEmpty()) {
        tarvelo::ShowMessageBox(
            this,
            QStringLiteral("Не найден файл помощи:\n") +
                tarvelo::InstalledHelpDocument(QCoreApplication::applicationDirPath()),
            QMessageBox::Warning);
        return;
    }
    tarvelo::OpenWithDesktop(QUrl::fromLocalFile(document));
}
