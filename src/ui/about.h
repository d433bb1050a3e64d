// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: the program's line rebuilt from the main window's caption at
// every showing, and two link labels (the home site and a mail to the author)
// that open through the desktop.
#pragma once

#include "dialog_placement.h"

#include <QDialog>

class QKeyEvent;
class QLabel;
class QPushButton;

class TAboutForm : public QDialog {
    Q_OBJECT

public:
    explicit TAboutForm(QWidget* mainWindow);

    void FormShow(QObject* Sender);

    void Label1Click(QObject* Sender);
    void Label1MouseEnter(QObject* Sender);
    void Label1MouseLeave(QObject* Sender);
    void Label1MouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                         QPoint pos);
    void Label1MouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                       QPoint pos);

    void Label5Click(QObject* Sender);
    void Label5MouseEnter(QObject* Sender);
    void Label5MouseLeave(QObject* Sender);
    void Label5MouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                         QPoint pos);
    void Label5MouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                       QPoint pos);

    QLabel* Image1;
    QLabel* Label2;
    QLabel* Label1;
    QLabel* Label4;
    QLabel* Label5;
    QPushButton* BitBtn1;

    static const QColor kLinkColour;    // blue, at rest
    static const QColor kPressedColour; // purple, while a button is down

public slots:
    // Escape lands here and is ignored; OK and the close button still close.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public:
    void setVisible(bool visible) override;

private:
    QLabel* MakeLink(const char* name, const QString& text, QPoint place);
    // Enter or Space on a focused link; true when the key was the link's.
    bool KeyLink(QLabel* label, QKeyEvent* key);

    QWidget* m_mainWindow;
    tarvelo::FirstShowPlacement m_placement;
    QLabel* m_pressedLabel = nullptr; // where the left button went down
    QLabel* m_keyLabel = nullptr;     // where Enter or Space went down
    int m_key = 0;
    bool m_closing = false;
};
