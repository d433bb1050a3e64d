// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window.h"

#include "calculations.h"
#include "error_text.h"
#include "numbers.h"
#include "pages.h"

#include "about.h"
#include "desktop_open.h"
#include "edit_behaviour.h"
#include "page_actions.h"
#include "param.h"
#include "pictures.h"
#include "qt_translations.h"
#include "reference_tooltip.h"
#include "settings_place.h"
#include "snapshot_print.h"
#include "version.h"
#include "view_text.h"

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
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QWindow>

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
    setWindowIcon(tarvelo::ProgramIcon());
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);
    buildControls();
    tarvelo::InstallReferenceTooltips(*this);
    tarvelo::InstallPageActions(*this);
    captionComponents();
    m_frame.placeAtStart();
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
    // Only an edit can hold a separator.
    if (auto* edit = qobject_cast<QLineEdit*>(Sender))
        m_settledEdits.settle(*edit, text);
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

const calc::PageInfo* TMainForm::shownPage() const {
    auto* tabs = static_cast<QTabWidget*>(widget("PageControl2"));
    while (tabs) {
        QWidget* sheet = tabs->currentWidget();
        if (!sheet)
            return nullptr;
        if (const auto it = m_pageOf.find(sheet); it != m_pageOf.end())
            return it->second;
        tabs = sheet->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
    }
    return nullptr;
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

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            bool drop = false;
            tarvelo::Guarded([&] {
                drop = tarvelo::FilterNumericKey(*edit, *static_cast<QKeyEvent*>(event),
                                                 decimalSeparator());
            });
            return drop;
        }
    } else if (event->type() == QEvent::InputMethod) {
        // An input method commits its text in one event, bypassing the key
        // presses: the committed characters pass the same filter.
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            bool drop = false;
            tarvelo::Guarded([&] {
                drop = tarvelo::FilterNumericCommit(*edit, *static_cast<QInputMethodEvent*>(event),
                                                    decimalSeparator());
            });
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
    if (!event->spontaneous() && !m_frame.shownOnce()) {
        // A window moved to a screen of another scale draws its pictures
        // anew for it.
        if (QWindow* window = windowHandle())
            connect(window, &QWindow::screenChanged, this, [this] { renderDrawings(); });
        renderDrawings();
        m_frame.shown();
    }
}

bool TMainForm::event(QEvent* event) {
    const bool result = QMainWindow::event(event);
    if (m_frame.shownOnce() &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
         event->type() == QEvent::WindowActivate || event->type() == QEvent::UpdateRequest))
        m_frame.placeByFrame();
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
    if (m_frame.shownOnce() && tarvelo::WindowFrame::MayCarryFrameExtents(eventType, message))
        QTimer::singleShot(0, this, [this] { m_frame.placeByFrame(); });
    return QMainWindow::nativeEvent(eventType, message, result);
}

// ---- bounds for the settings file ----------------------------------------

QString TMainForm::formName() const {
    return objectName();
}

QRect TMainForm::outerBounds() const {
    return m_frame.outerBounds();
}

void TMainForm::setOuterTop(int top) {
    m_frame.setOuterTop(top);
}

void TMainForm::setOuterLeft(int left) {
    m_frame.setOuterLeft(left);
}

void TMainForm::setOuterWidth(int width) {
    m_frame.setOuterWidth(width);
}

void TMainForm::setOuterHeight(int height) {
    m_frame.setOuterHeight(height);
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
    writeSettingsFile();
}

// Writes the current settings file; a field that lost characters to
// Windows-1251 is named in a warning.
void TMainForm::writeSettingsFile() {
    tarvelo::SaveForm(
        *this, true, [this](const QString& m) { showSettingsMessage(m); },
        [this](const QString& m) {
            // At closing the user has already agreed to it.
            if (!m_lossConfirmed)
                tarvelo::ShowMessageBox(this, m, QMessageBox::Warning);
        });
}

// Closing would write characters Windows-1251 cannot hold as "?": the user
// says whether to save so and close, or to go back to the window. Nothing is
// written unless they choose to save.
bool TMainForm::confirmLossAtClosing() {
    const QString loss = tarvelo::LossMessage(*this, true);
    if (loss.isEmpty())
        return true;
    QMessageBox box(QMessageBox::Warning, tarvelo::ApplicationTitle(), loss, QMessageBox::NoButton,
                    this);
    box.setTextFormat(Qt::PlainText);
    QPushButton* save =
        box.addButton(QStringLiteral("Сохранить и закрыть"), QMessageBox::AcceptRole);
    QPushButton* back = box.addButton(QStringLiteral("Вернуться"), QMessageBox::RejectRole);
    box.setDefaultButton(back);
    box.setEscapeButton(back);
    if (const auto& answer = tarvelo::ModalAnswers().messageBox)
        answer(box);
    else
        box.exec();
    return box.clickedButton() == save;
}

// Each saved component by the name the user knows: an edit by its caption
// (the catalogue's), a group box as a group's title.
void TMainForm::captionComponents() {
    for (tarvelo::Component& c : m_components) {
        if (c.kind == tarvelo::ComponentKind::GroupBox) {
            c.caption = QStringLiteral("Заголовок группы");
            continue;
        }
        if (c.kind != tarvelo::ComponentKind::Edit)
            continue;
        const std::string name = c.name.toStdString();
        for (const calc::PageInfo& page : calc::Pages())
            for (const calc::FieldInfo& f : calc::InputFields(page))
                if (c.caption.isEmpty() && f.name == name)
                    c.caption = tarvelo::ViewText(f.caption);
    }
}

bool TMainForm::FormClose() {
    try {
        if (!confirmLossAtClosing())
            return false;
        m_lossConfirmed = true;
        saveSettings();
        m_lossConfirmed = false;
    } catch (const std::exception& e) {
        m_lossConfirmed = false;
        tarvelo::ShowErrorBox(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TMainForm::N7Click(QObject*) {
    saveSettings();
}

void TMainForm::N8Click(QObject*) {
    const QString chosen = chooseSettingsFile(FileUse::SaveAs);
    if (chosen.isEmpty())
        return;
    tarvelo::SetIniName(chosen);
    writeSettingsFile();
}

void TMainForm::N9Click(QObject*) {
    const QString chosen = chooseSettingsFile(FileUse::Open);
    if (chosen.isEmpty())
        return;
    openSettingsFile(chosen);
}

void TMainForm::openSettingsFile(const QString& file) {
    tarvelo::SetIniName(file);
    restoreSettings();
}

// The settings file the user chooses to open or to save as, with the filter
// of OpenDialog1 or SaveDialog1; empty when
// the user cancelled. The chosen file need not exist, and saving as a file
// that does is not asked about.
QString TMainForm::chooseSettingsFile(FileUse use) {
    const bool save = use == FileUse::SaveAs;
    const QString filter =
        object(save ? "SaveDialog1" : "OpenDialog1")->property("filter").toString();
    const auto& answer = save ? tarvelo::ModalAnswers().saveFile : tarvelo::ModalAnswers().openFile;
    if (answer)
        return answer(this, filter);
    // Opening uses an open dialog that accepts any name: a save dialog's
    // file mode would ask about overwriting.
    QFileDialog dialog(this, QString(), QString(), filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (save)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    tarvelo::FitFileDialogColumns(dialog);
    tarvelo::UseRussianFileSizes(dialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        return dialog.selectedFiles().constFirst();
    return {};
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
    // the desktop first; if the desktop cannot open it (at once, or when its
    // opener ends in failure), or there is none, the help that comes with
    // the program opens in the browser, and failing that the user is told.
    // An opener still running after a while may have hung: the user is told
    // where the file is, should it not have opened.
    const auto slow = [this](const QString& file) {
        return [this, file] {
            tarvelo::ShowMessageBox(
                this,
                QStringLiteral("Программа открытия файлов не ответила за %1 с. Если файл "
                               "помощи не открылся, откройте его сами: %2")
                    .arg(std::chrono::duration_cast<std::chrono::seconds>(tarvelo::OpenerWait())
                             .count())
                    .arg(QDir::toNativeSeparators(file)),
                QMessageBox::Warning);
        };
    };
    const auto programHelp = [this, slow] {
        const QString document = helpDocument ? helpDocument() : tarvelo::FindHelpDocument();
        if (document.isEmpty()) {
            tarvelo::ShowMessageBox(
                this,
                QStringLiteral("Не найден файл помощи:\n") +
                    tarvelo::InstalledHelpDocument(QCoreApplication::applicationDirPath()),
                QMessageBox::Warning);
            return;
        }
        tarvelo::OpenWithDesktop(
            QUrl::fromLocalFile(document), this,
            [this, document] {
                tarvelo::ShowMessageBox(this,
                                        QStringLiteral("Не удалось открыть файл помощи: ") +
                                            QDir::toNativeSeparators(document),
                                        QMessageBox::Warning);
            },
            slow(document));
    };
    const QUrl workingDirHelp = tarvelo::HelpFileUrl();
    if (QFileInfo(workingDirHelp.toLocalFile()).isFile())
        tarvelo::OpenWithDesktop(workingDirHelp, this, programHelp,
                                 slow(workingDirHelp.toLocalFile()));
    else
        programHelp();
}
