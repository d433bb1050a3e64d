// SPDX-License-Identifier: GPL-3.0-or-later
// Saving and restoring a window's inputs in a settings file of INI form.
//
// The current file is IniName(). SaveForm writes the window's outer bounds
// into a section named after the window and one section per edit, check box,
// combo box and group box; LoadForm reads them back in the same component
// order and runs each restored edit's change handler.
#pragma once

#include "components.h"
#include "ini_file.h"

#include <QRect>
#include <QString>

#include <functional>

namespace tarvelo {

// A window as the settings file sees it.
class SavedForm {
public:
    virtual ~SavedForm() = default;
    virtual QString formName() const = 0;  // section name, e.g. "MainForm"
    virtual QRect outerBounds() const = 0; // frame included, screen pixels
    // Each takes effect at once; width and height are outer sizes.
    virtual void setOuterTop(int top) = 0;
    virtual void setOuterLeft(int left) = 0;
    virtual void setOuterWidth(int width) = 0;
    virtual void setOuterHeight(int height) = 0;
    virtual const ComponentList& components() const = 0;
};

QString IniName();
// `fileName` with its extension replaced by ".ini", or ".ini" appended when
// it has none.
QString WithIniExtension(const QString& fileName);
// Makes `fileName` with its extension replaced by ".ini" (or ".ini" appended
// when it has none) the current settings file.
void SetIniName(const QString& fileName);

// Restores the bounds (when withBounds) and every component from IniName().
// An error while restoring one component is dropped and loading goes on.
void LoadForm(SavedForm& form, bool withBounds);

// Writes the bounds (when withBounds) and every component to IniName().
// Messages ("Не смог сохранить настройки!", "Ошибка!!!!   " + position) go
// to showMessage; after a save that wrote characters Windows-1251 cannot
// hold as "?", a message naming those fields goes to warnLoss (to
// showMessage when there is none). A file that cannot be written throws
// IniWriteError and leaves the file as it was.
void SaveForm(SavedForm& form, bool withBounds,
              const std::function<void(const QString&)>& showMessage,
              const std::function<void(const QString&)>& warnLoss = {});

// The message naming the fields whose texts hold characters Windows-1251
// cannot (each by its caption, or its name where it has none) and what they
// hold; empty when every text can be saved as it is. `beforeSaving` words it
// for a save still to come.
QString LossMessage(SavedForm& form, bool beforeSaving = false);

// The steps of LoadForm and SaveForm, for one open settings file. A component
// whose object is not of its kind raises an error.
void LoadControls(IniFile& ini, SavedForm& form);
void LoadControl(IniFile& ini, const Component& component);
void SaveControls(IniFile& ini, SavedForm& form,
                  const std::function<void(const QString&)>& showMessage);
void SaveControl(IniFile& ini, const Component& component);

} // namespace tarvelo
