// SPDX-License-Identifier: GPL-3.0-or-later
// The component list of a window, as the settings file walks it.
//
// A window lists its components in creation order; the settings file saves
// and restores them in that order, identifies each by its name (the section
// name) and kind, and, after restoring an edit, runs the edit's change
// handler with the edit as sender.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tarvelo {

enum class ComponentKind {
    Edit,     // QLineEdit
    CheckBox, // QCheckBox
    ComboBox, // QComboBox
    GroupBox, // QGroupBox
    // QButtonGroup of radio buttons, its ids the options' positions: saved
    // as ItemIndex, the checked button's id; a file without it checks id 0.
    RadioGroup,
    Other, // labels, pages, pictures, menu items, dialogs...: not saved
};

struct Component {
    QString name; // objectName, e.g. "LInEdit"
    ComponentKind kind = ComponentKind::Other;
    QObject* object = nullptr; // the widget, action or dialog itself (may be null for Other)
    // The change handler of an edit (click handler of a check box, change
    // handler of a combo box), called with the component as sender; empty
    // when it has none.
    std::function<void(QObject* sender)> handler;
    // An edit's text when the file has no Text for it; unset, it gets "-1"
    // as the first pages' edits always have. A page added later sets its
    // start text, so that a file older than the page leaves the page as it
    // starts.
    std::optional<QString> whenMissing = std::nullopt;
    // What the user knows it by, in messages: an edit's caption, "Заголовок
    // группы" for a group box; empty where the name must do.
    QString caption = {};
};

using ComponentList = std::vector<Component>;

} // namespace tarvelo
