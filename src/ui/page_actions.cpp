// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_actions.h"

#include "edit_menu.h"
#include "main_window.h"
#include "reference_tooltip.h"
#include "solve_dialog.h"
#include "view_text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

#include <string>
#include <string_view>

namespace tarvelo {

namespace {

template <class W> W* Find(TMainForm& form, std::string_view name) {
    return form.findChild<W*>(ViewText(name));
}

// The captions of the tabs that lead to the page, outer first:
// "Многослойная — Витки". The outer tab widget is made before the inner ones.
QString TabPath(TMainForm& form, const calc::PageInfo& page) {
    QStringList path;
    QWidget* edit = Find<QLineEdit>(form, page.fields.front().name);
    for (auto* tabs : form.findChildren<QTabWidget*>())
        for (int i = 0; edit && i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(edit))
                path << tabs->tabText(i);
    return path.isEmpty() ? ViewText(page.caption) : path.join(QStringLiteral(" — "));
}

void CopyText(const QString& text) {
    QApplication::clipboard()->setText(text);
}

void AddSolveAction(QMenu& menu, TMainForm& form, std::string_view field, std::string_view target) {
    const calc::PageInfo* page = form.shownPage();
    if (!page)
        return;
    QAction* solve = menu.addAction(QStringLiteral("Подобрать…"));
    QObject::connect(solve, &QAction::triggered, &form, [&form, page, field, target] {
        Guarded([&] { RunSolveDialog(form, *page, field, target); });
    });
}

// The menu of a result label (or of its group: `label` empty).
void ShowResultMenu(TMainForm& form, QWidget& widget, std::string_view label,
                    const QPoint& position) {
    auto* menu = new QMenu(&widget);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* l = qobject_cast<QLabel*>(&widget)) {
        QAction* copy = menu->addAction(QStringLiteral("Копировать"));
        QObject::connect(copy, &QAction::triggered, l,
                         [l] { CopyText(l->hasSelectedText() ? l->selectedText() : l->text()); });
    }
    QAction* page = menu->addAction(QStringLiteral("Копировать страницу"));
    page->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    QObject::connect(page, &QAction::triggered, &form, [&form] {
        Guarded([&] {
            if (const calc::PageInfo* p = form.shownPage())
                CopyText(PageText(form, *p));
        });
    });
    menu->addSeparator();
    AddSolveAction(*menu, form, {}, label);
    menu->popup(widget.mapToGlobal(position));
}

} // namespace

QString PageText(TMainForm& form, const calc::PageInfo& page) {
    QStringList lines;
    lines << TabPath(form, page);
    for (const calc::FieldInfo& f : calc::InputFields(page)) {
        auto* edit = Find<QLineEdit>(form, f.name);
        if (!edit || !edit->isEnabled())
            continue;
        lines << ViewText(f.caption) + QStringLiteral(": ") + edit->text();
    }
    // A choice of its own row (a shape): its caption, when it has one, and
    // the option checked. The options of a choice of fields are in the
    // lines above, as the one field enabled.
    for (const calc::ChoiceInfo& c : page.choices) {
        if (c.options.empty() || !c.options.front().field.empty())
            continue;
        for (const calc::OptionInfo& o : c.options)
            if (form.isChecked(calc::RadioName(c, o)))
                lines << (c.caption.empty()
                              ? ViewText(o.caption)
                              : ViewText(c.caption) + QStringLiteral(": ") + ViewText(o.caption));
    }
    for (const calc::LabelInfo& l : page.results)
        if (auto* label = Find<QLabel>(form, l.name))
            lines << label->text();
    const QString model = ShownReferenceLines(form, page.id);
    if (!model.isEmpty())
        lines << model;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void InstallPageActions(TMainForm& form) {
    // «Опции»: the solver for the page shown, and copying it.
    if (auto* options = Find<QMenu>(form, "N3")) {
        options->addSeparator();
        QAction* solve = options->addAction(QStringLiteral("Подобрать…"));
        solve->setObjectName(QStringLiteral("SolveItem"));
        solve->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
        solve->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(solve, &QAction::triggered, &form, [&form] {
            Guarded([&] {
                if (const calc::PageInfo* page = form.shownPage())
                    RunSolveDialog(form, *page);
            });
        });
        QAction* copy = options->addAction(QStringLiteral("Копировать страницу"));
        copy->setObjectName(QStringLiteral("CopyPageItem"));
        copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+C")));
        copy->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(copy, &QAction::triggered, &form, [&form] {
            Guarded([&] {
                if (const calc::PageInfo* page = form.shownPage())
                    CopyText(PageText(form, *page));
            });
        });
    }

    for (const calc::PageInfo& page : calc::Pages()) {
        // Result labels: selectable, with their menu; the group's menu too.
        for (const calc::LabelInfo& l : page.results) {
            auto* label = Find<QLabel>(form, l.name);
            if (!label)
                continue;
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            label->setContextMenuPolicy(Qt::CustomContextMenu);
            QObject::connect(label, &QWidget::customContextMenuRequested, label,
                             [&form, label, name = l.name](const QPoint& at) {
                                 ShowResultMenu(form, *label, name, at);
                             });
        }
        if (auto* group = Find<QGroupBox>(form, page.resultGroup)) {
            group->setContextMenuPolicy(Qt::CustomContextMenu);
            QObject::connect(
                group, &QWidget::customContextMenuRequested, group,
                [&form, group](const QPoint& at) { ShowResultMenu(form, *group, {}, at); });
        }
        // The edits' menu: Qt's, then the solver for that edit.
        for (const calc::FieldInfo& f : page.fields) {
            auto* edit = Find<QLineEdit>(form, f.name);
            if (!edit)
                continue;
            QObject::disconnect(edit, &QWidget::customContextMenuRequested, nullptr, nullptr);
            edit->setContextMenuPolicy(Qt::CustomContextMenu);
            QObject::connect(edit, &QWidget::customContextMenuRequested, edit,
                             [&form, edit, name = f.name](const QPoint& at) {
                                 QMenu* menu = NumericEditMenu(*edit);
                                 menu->setAttribute(Qt::WA_DeleteOnClose);
                                 menu->addSeparator();
                                 AddSolveAction(*menu, form, name, {});
                                 menu->popup(edit->mapToGlobal(at));
                             });
        }
    }
}

} // namespace tarvelo
