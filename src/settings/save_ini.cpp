// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_ini.h"

#include "cp1251.h"
#include "ini_file.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include <memory>
#include <optional>
#include <stdexcept>

namespace tarvelo {

namespace {

// Empty until SetIniName runs. IniFile refuses an empty path, which SaveForm reports through
// showMessage and LoadForm leaves to its caller.
QString g_iniName;

// The cast gives null for a missing object as well as for one of another class, so both raise the
// error. LoadControls drops it, SaveControls turns it into a message.
template <typename Widget> Widget* widgetOf(const Component& component) {
    auto* widget = qobject_cast<Widget*>(component.object);
    if (!widget)
        throw std::logic_error("Component " + component.name.toStdString() + " is not of its kind");
    return widget;
}

void runHandler(const Component& component, QObject* sender) {
    if (component.handler)
        component.handler(sender);
}

} // namespace

QString IniName() {
    return g_iniName;
}

QString WithIniExtension(const QString& fileName) {
    // The last point or directory separator decides whether there is an
    // extension to replace.
    qsizetype at = fileName.size() - 1;
    // "dir/coil.exe" stops at the point and gives "dir/coil.ini"; "a.b/coil" stops at the slash
    // and gives "a.b/coil.ini". With neither, as in an empty name, the scan ends at -1.
    while (at >= 0 && fileName[at] != u'.' && fileName[at] != u'/')
        --at;
    if (at >= 0 && fileName[at] == u'.')
        return fileName.left(at) + QStringLiteral(".ini");
    return fileName + QStringLiteral(".ini");
}

void SetIniName(const QString& fileName) {
    g_iniName = WithIniExtension(fileName);
}

void LoadControl(IniFile& ini, const Component& component) {
    const QString& section = component.name;
    switch (component.kind) {
    case ComponentKind::Edit: {
        auto* edit = widgetOf<QLineEdit>(component);
        // An edit whose text changes reports it itself, so its handler then
        // runs twice.
        edit->setText(ini.ReadString(section, QStringLiteral("Text"),
                                     component.whenMissing.value_or(QStringLiteral("-1"))));
        runHandler(component, edit);
        break;
    }
    case ComponentKind::RadioGroup: {
        auto* group = widgetOf<QButtonGroup>(component);
        // An index that names no button (a file edited by hand, an option
        // since removed) checks the first.
        QAbstractButton* button =
            group->button(ini.ReadInteger(section, QStringLiteral("ItemIndex"), 0));
        if (!button)
            button = group->button(0);
        if (button)
            button->setChecked(true);
        runHandler(component, group);
        break;
    }
    case ComponentKind::CheckBox: {
        auto* box = widgetOf<QCheckBox>(component);
        box->setChecked(ini.ReadBool(section, QStringLiteral("State"), false));
        runHandler(component, box);
        break;
    }
    case ComponentKind::ComboBox: {
        auto* box = widgetOf<QComboBox>(component);
        box->setCurrentIndex(ini.ReadInteger(section, QStringLiteral("ItemIndex"), -1));
        runHandler(component, box);
        break;
    }
    case ComponentKind::GroupBox: {
        auto* box = widgetOf<QGroupBox>(component);
        // Only a caption still of the "GroupBox..." kind is taken from the
        // file; the window's own captions stay.
        const QString caption = box->title();
        if (caption.size() >= 4 && caption.startsWith(QStringLiteral("Gro")))
            box->setTitle(
                ini.ReadString(section, QStringLiteral("Caption"), QStringLiteral("Нет названия")));
        break;
    }
    case ComponentKind::Other:
        break;
    }
}

void LoadControls(IniFile& ini, SavedForm& form) {
    const ComponentList& list = form.components();
    const size_t count = list.size();
    // The list is the form's own, and a handler run by LoadControl may alter it: the second test
    // keeps i inside a list that shrank, and count leaves out entries added on the way.
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        try {
            LoadControl(ini, list[i]);
        } catch (...) {
            // One component that cannot be restored does not stop the rest.
        }
    }
}

void LoadForm(SavedForm& form, bool withBounds) {
    IniFile ini(IniName());
    const QString section = form.formName();
    if (withBounds) {
        // The bounds come before the controls, so the change handlers run after the window has
        // been given its restored size.
        form.setOuterTop(ini.ReadInteger(section, QStringLiteral("Top"), 10));
        form.setOuterLeft(ini.ReadInteger(section, QStringLiteral("Left"), 10));
        form.setOuterWidth(ini.ReadInteger(section, QStringLiteral("Width"), 700));
        form.setOuterHeight(ini.ReadInteger(section, QStringLiteral("Height"), 260));
    }
    LoadControls(ini, form);
}

void SaveControl(IniFile& ini, const Component& component) {
    const QString& section = component.name;
    switch (component.kind) {
    case ComponentKind::Edit:
        ini.WriteString(section, QStringLiteral("Text"), widgetOf<QLineEdit>(component)->text());
        break;
    case ComponentKind::CheckBox:
        ini.WriteBool(section, QStringLiteral("State"),
                      widgetOf<QCheckBox>(component)->isChecked());
        break;
    case ComponentKind::ComboBox:
        ini.WriteInteger(section, QStringLiteral("ItemIndex"),
                         widgetOf<QComboBox>(component)->currentIndex());
        break;
    case ComponentKind::GroupBox:
        ini.WriteString(section, QStringLiteral("Caption"),
                        widgetOf<QGroupBox>(component)->title());
        break;
    case ComponentKind::RadioGroup:
        ini.WriteInteger(section, QStringLiteral("ItemIndex"),
                         widgetOf<QButtonGroup>(component)->checkedId());
        break;
    case ComponentKind::Other:
        break;
    }
}

namespace {

// The text a component puts into the settings file, for an edit or a group
// box; none for the others.
std::optional<QString> SavedText(const Component& component) {
    // Checks the cast itself instead of calling widgetOf, because an error thrown here would leave
    // SaveForm after the file is already committed.
    if (component.kind == ComponentKind::Edit)
        if (auto* edit = qobject_cast<QLineEdit*>(component.object))
            return edit->text();
    if (component.kind == ComponentKind::GroupBox)
        if (auto* box = qobject_cast<QGroupBox*>(component.object))
            return box->title();
    return std::nullopt;
}

} // namespace

QString LossMessage(SavedForm& form, bool beforeSaving) {
    Cp1251Codec codec;
    QString fields;
    for (const Component& component : form.components()) {
        const std::optional<QString> text = SavedText(component);
        QString back;
        if (!text || (codec.decode(codec.encode(*text), &back) && back == *text))
            continue;
        constexpr int kShown = 40;
        fields += QStringLiteral("\n") +
                  (component.caption.isEmpty() ? component.name : component.caption) +
                  QStringLiteral(": «") +
                  (text->size() > kShown ? text->left(kShown) + QStringLiteral("…") : *text) +
                  QStringLiteral("»");
    }
    if (fields.isEmpty())
        return {};
    return (beforeSaving ? QStringLiteral("Символы, которых нет в кодировке Windows-1251, будут "
                                          "записаны в файл настроек как «?». Поля:")
                         : QStringLiteral("Символы, которых нет в кодировке Windows-1251, записаны "
                                          "в файл настроек как «?». Поля:")) +
           fields;
}

void SaveControls(IniFile& ini, SavedForm& form,
                  const std::function<void(const QString&)>& showMessage) {
    const ComponentList& list = form.components();
    const size_t count = list.size();
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        try {
            SaveControl(ini, list[i]);
        } catch (...) {
            // The number is the zero-based place in the list, so the third component gives 2. The
            // loop then goes on with the next component.
            if (showMessage)
                showMessage(QStringLiteral("Ошибка!!!!   ") + QString::number(i));
        }
    }
}

void SaveForm(SavedForm& form, bool withBounds,
              const std::function<void(const QString&)>& showMessage,
              const std::function<void(const QString&)>& warnLoss) {
    std::unique_ptr<IniFile> ini;
    try {
        ini = std::make_unique<IniFile>(IniName());
    } catch (...) {
        if (showMessage)
            showMessage(QStringLiteral("Не смог сохранить настройки!"));
        return;
    }
    const QString section = form.formName();
    if (withBounds) {
        const QRect bounds = form.outerBounds();
        // Nothing here catches an IniWriteError: it leaves SaveForm, and the IniFile's destructor
        // drops what was written.
        ini->WriteInteger(section, QStringLiteral("Top"), bounds.top());
        ini->WriteInteger(section, QStringLiteral("Left"), bounds.left());
        ini->WriteInteger(section, QStringLiteral("Width"), bounds.width());
        ini->WriteInteger(section, QStringLiteral("Height"), bounds.height());
    }
    SaveControls(*ini, form, showMessage);
    // An error above leaves through here without committing: the old file
    // stays whole.
    ini->commit();
    // The file is Windows-1251 text: a character it cannot hold (typed,
    // pasted, or read from a UTF-8 file) is written as "?", and the user is
    // told which fields lost what.
    const auto& warn = warnLoss ? warnLoss : showMessage;
    if (warn)
        if (const QString loss = LossMessage(form); !loss.isEmpty())
            warn(loss);
}

} // namespace tarvelo
