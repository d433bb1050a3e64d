// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the calculation pages, the hidden winding
// parameters, the menu and the event wiring.
//
// The controls are built from one table (main_controls.cpp) that also gives
// the settings file its component list in creation order. The window is the
// engine's page (calc::CoilPage): the calculations read its edits and write
// its labels by objectName. It is also the settings file's form
// (tarvelo::SavedForm), whose outer bounds tarvelo::WindowFrame keeps
// (window_frame.h); its numeric edits take their input as edit_behaviour.h
// describes. Every handler Qt calls goes through tarvelo::Guarded,
// so no C++ exception crosses a Qt frame: an escaping error shows the error
// box and the event loop goes on.
#pragma once

#include "coil_page.h"
#include "components.h"
#include "edit_behaviour.h"
#include "modal_answers.h"
#include "save_ini.h"
#include "window_frame.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPrinter>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class QAction;
class QButtonGroup;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTabWidget;

class TParamForm;

namespace calc {
struct PageInfo;
struct ChoiceInfo;
} // namespace calc
class TAboutForm;

namespace tarvelo {

// The program file's name up to its first point, every letter after the
// first in lower case ("tarvelo" for the binary tarvelo).
QString ApplicationTitle();
QString ApplicationTitleFor(const QString& programFileName);

// A modal box with one OK button, captioned with the application's title,
// shown through ModalAnswers().messageBox when it is set.
void ShowMessageBox(QWidget* parent, const QString& text, QMessageBox::Icon icon);
// The error box: Critical icon; a full stop is added when the message's last
// character sorts after '.'.
void ShowErrorBox(const QString& message);
QString ErrorBoxText(const QString& message);

// Gives the columns of Qt's own file dialog the width of their contents.
void FitFileDialogColumns(QFileDialog& dialog);

// Runs f; an exception that leaves it is shown in the error box instead of
// travelling on into Qt.
template <class F> void Guarded(F&& f) noexcept {
    try {
        f();
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowErrorBox(QStringLiteral("Unknown error"));
    }
}

} // namespace tarvelo

class TMainForm : public QMainWindow, public calc::CoilPage, public tarvelo::SavedForm {
    Q_OBJECT

public:
    using Handler = void (TMainForm::*)(QObject* Sender);

    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Page handlers: normalise the sender's text, write it back, calculate.
    // CalcPage runs the page the sender belongs to (an edit of its fields,
    // or its tab page); CalcOptRazmF and CalcIndF run the two pages the
    // winding-parameters dialog recalculates.
    void CalcPage(QObject* Sender);
    void CalcOptRazmF(QObject* Sender);
    void CalcIndF(QObject* Sender);
    void PlotnEditChange(QObject* Sender);
    void DiamRadioButtonClick(QObject* Sender);
    void AttRadioButtonClick(QObject* Sender);

    void FormCreate();
    // Saves the settings; false (after showing the error box) when the
    // file could not be written, and the window then stays open.
    bool FormClose();

    void N9Click(QObject* Sender = nullptr); // Открыть
    // What "Открыть" does with the file chosen: `file` becomes the current
    // settings file and the window takes its inputs and bounds (tarvelo FILE).
    void openSettingsFile(const QString& file);
    void N7Click(QObject* Sender = nullptr);  // Сохранить
    void N8Click(QObject* Sender = nullptr);  // Сохранить как...
    void N14Click(QObject* Sender = nullptr); // Печать
    void N11Click(QObject* Sender = nullptr); // Выход
    void N4Click(QObject* Sender = nullptr);  // Параметры намотки
    void N13Click(QObject* Sender = nullptr); // Файл помощи, F1
    void N5Click(QObject* Sender = nullptr);  // О программе

    // The catalogue page on the tab shown (inside "Многослойная", its inner
    // tab's), or null.
    const calc::PageInfo* shownPage() const;

    char32_t CheckKey(char32_t key) const;
    QString ChangeSeparator(const QString& text) const;

    // calc::CoilPage
    std::string editText(std::string_view edit) const override;
    void setCaption(std::string_view label, const std::string& caption) override;
    bool isChecked(std::string_view radioButton) const override;
    void setEditEnabled(std::string_view edit, bool enabled) override;
    void showMessage(const std::string& text) override;
    char decimalSeparator() const override;
    void resultsKept(std::string_view page, const calc::TCoilRec& rec) override {
        if (onResultsKept)
            onResultsKept(page, rec);
    }

    // tarvelo::SavedForm
    QString formName() const override;
    QRect outerBounds() const override;
    void setOuterTop(int top) override;
    void setOuterLeft(int left) override;
    void setOuterWidth(int width) override;
    void setOuterHeight(int height) override;
    const tarvelo::ComponentList& components() const override;

    // Called after every label write of a calculation (observers, the
    // start-up benchmark).
    std::function<void(std::string_view label, const std::string& caption)> onCaptionWritten;
    // Called with each page's record after its labels are written (the
    // reference tooltips keep it).
    std::function<void(std::string_view page, const calc::TCoilRec& rec)> onResultsKept;
    // Where "Файл помощи" finds the help document (tarvelo::FindHelpDocument
    // when empty); an empty path means there is none.
    std::function<QString()> helpDocument;

    // The printer "Печать" uses, made at its first use; after a failed job
    // a fresh one with the same choices takes its place. setPrinter puts
    // another in place (a test's, whose device fails on demand).
    QPrinter& printer();
    void setPrinter(std::unique_ptr<QPrinter> printer) { m_printer = std::move(printer); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

public:
    struct ControlRow; // a row of the control table

private:
    // Building the controls from their table (main_controls.cpp).
    void buildControls();
    void buildClientArea();
    void addControl(const ControlRow& entry);
    QLineEdit* addEdit(const ControlRow& entry, const QString& text, QWidget* parent,
                       tarvelo::Component& component);
    QAction* addMenuItem(const ControlRow& entry, const QString& text, QMenu* menu);
    void nameEditsByCaptions();
    void orderKeyboardFocus();
    void keepPagesAroundControls();
    void showStartPages();
    // The pages laid out from their catalogue entries (generated_pages.cpp).
    void buildGeneratedPages();
    void buildGeneratedPage(const calc::PageInfo& info, QTabWidget& holder, bool nested);
    void registerGenerated(QObject* object, const QString& name, tarvelo::ComponentKind kind,
                           std::function<void(QObject*)> handler = {},
                           std::optional<QString> whenMissing = std::nullopt);
    void enableChosenField(QButtonGroup& group);
    void chooseOption(QButtonGroup& group);
    // Draws the pictures at the window's device pixel ratio (again when it
    // has changed).
    void renderDrawings();
    QWidget* widget(std::string_view name) const;
    QObject* object(std::string_view name) const;
    void runPageHandler(QObject* Sender, void (*calculation)(calc::CoilPage&));
    QString senderText(QObject* Sender) const;
    void setSenderText(QObject* Sender, const QString& text);
    void showSettingsMessage(const QString& text);
    void writeSettingsFile();
    bool confirmLossAtClosing();
    void captionComponents();
    void restoreSettings();
    void saveSettings();
    enum class FileUse { Open, SaveAs };
    QString chooseSettingsFile(FileUse use);
    void runChangeHandler(Handler handler, QObject* sender);

    std::unordered_map<std::string, QObject*> m_byName;
    std::unordered_map<QObject*, Handler> m_showHandlers; // pages
    // The catalogue page of each page's tab and of each of its fields' edits.
    std::unordered_map<QObject*, const calc::PageInfo*> m_pageOf;
    // The choice each radio button group of a generated page stands for, and
    // the generated pages' drawings with their resources.
    std::unordered_map<const QButtonGroup*, const calc::ChoiceInfo*> m_choiceOf;
    std::vector<std::pair<QLabel*, QString>> m_generatedDrawings;
    tarvelo::SettledEdits m_settledEdits;
    tarvelo::ComponentList m_components;

    // The outer bounds the window is made with, before the settings file's.
    tarvelo::FramedWidget m_framedWidget{*this};
    tarvelo::WindowFrame m_frame{m_framedWidget, {570, 402}, {350, 250}};
    bool m_restoringSettings = false; // errors of restored edits are dropped
    bool m_lossConfirmed = false;     // closing: the user chose to save with "?"
    // The settings file in the user's configuration folder when the program
    // started with it (its folder is made at the first save), else empty.
    QString m_userSettingsFile;

    std::unique_ptr<QPrinter> m_printer;
};

// The program-wide form references, each set before its form's creation
// handler runs and valid until the program ends.
extern TMainForm* MainForm;
extern TParamForm* ParamForm;
extern TAboutForm* AboutForm;
