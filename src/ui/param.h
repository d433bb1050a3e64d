// SPDX-License-Identifier: GPL-3.0-or-later
// The winding-parameters dialog: its own copies of the insulation thickness
// and the winding density, taken from the main window's hidden fields once at
// start-up and written back, followed by a recalculation, on OK.
//
// The dialog knows the main window only through what it is handed: the two
// hidden fields, the two page handlers and the keystroke filter.
#pragma once

#include "dialog_placement.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TParamForm : public QDialog {
    Q_OBJECT

public:
    using PageHandler = std::function<void(QObject* sender)>;
    using KeyFilter = std::function<char32_t(char32_t key)>;

    TParamForm(QWidget* mainWindow, QLineEdit* mainIsoEdit, QLineEdit* mainPlotnEdit,
               PageHandler calcOptRazmF, PageHandler calcIndF, KeyFilter checkKey);

    // Copies the main window's PlotnEdit, then IsoEdit, into the dialog.
    void FormCreate(QObject* Sender);
    // Replaces Key by the main window's filter result; 0 drops the keystroke.
    void IsoEditKeyPress(QObject* Sender, char32_t& Key);
    // Writes both texts back to the main window and recalculates the former
    // and inductance pages.
    void BitBtn1Click(QObject* Sender);

    QLabel* Label1;
    QLineEdit* IsoEdit;
    QLabel* Label2;
    QLineEdit* PlotnEdit;
    QPushButton* BitBtn1;

    // The outer size the window is given.
    static constexpr int kOuterWidth = 257;
    static constexpr int kOuterHeight = 187;

public slots:
    // Escape lands here and is ignored; only the frame's close button cancels.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

public:
    void setVisible(bool visible) override;

private:
    void FitOuterSize();
    void FitLabelsBeforeEdits();

    QWidget* m_mainWindow;
    QLineEdit* m_mainIsoEdit;
    QLineEdit* m_mainPlotnEdit;
    PageHandler m_calcOptRazmF;
    PageHandler m_calcIndF;
    KeyFilter m_checkKey;
    tarvelo::FirstShowPlacement m_placement;
    bool m_closing = false;
    bool m_resending = false;
    bool m_sizeFitted = false;
};
