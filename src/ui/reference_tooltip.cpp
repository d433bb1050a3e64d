// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference_tooltip.h"

#include "main_window.h"

#include "coil_rec.h"
#include "pages.h"
#include "reference.h"
#include "solve.h"

#include <QAccessible>
#include <QEvent>
#include <QHelpEvent>
#include <QString>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelo {

namespace {

// The page a watched widget belongs to.
constexpr const char* kPageProperty = "tarveloReferencePage";
constexpr const char* kTooltipsName = "ReferenceTooltips";

class ReferenceTooltips : public QObject, public QAccessible::ActivationObserver {
public:
    explicit ReferenceTooltips(TMainForm& form) : QObject(&form), m_form(form) {
        for (const calc::PageInfo& page : calc::Pages())
            m_pages.push_back({page.id, {}, {}});
        QAccessible::installActivationObserver(this);
    }
    ~ReferenceTooltips() override { QAccessible::removeActivationObserver(this); }

    void kept(std::string_view page, const calc::TCoilRec& rec) {
        if (Page* p = find(page)) {
            p->record = rec;
            p->text.reset();
            scheduleDescription(*p);
        }
    }

    // A screen reader that starts later finds every page described.
    void accessibilityActiveChanged(bool active) override {
        m_accessible = active;
        if (active)
            for (Page& p : m_pages)
                scheduleDescription(p);
    }

    // The lines of the page's last results ("" when there are none).
    QString lines(std::string_view page) {
        Page* p = find(page);
        if (!p || !p->record)
            return {};
        if (!p->text)
            p->text = ReferenceLines(p->id, *p->record, m_form.decimalSeparator());
        return *p->text;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip)
            return false;
        const QVariant page = watched->property(kPageProperty);
        if (!page.isValid())
            return false;
        const QString text = lines(page.toString().toStdString());
        if (text.isEmpty())
            return false;
        auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), text, qobject_cast<QWidget*>(watched));
        return true;
    }

private:
    struct Page {
        std::string_view id;
        std::optional<calc::TCoilRec> record; // the last results written
        std::optional<QString> text;          // computed at the first use
        bool describing = false;              // a description update is due
    };

    // The result group's accessible description follows the results once
    // the keystroke's work is done: one model run per page and turn of the
    // event loop, however many labels were written. Only while a screen
    // reader (an accessibility client) is there to read it: the model's
    // run can take milliseconds, which typing alone should not pay.
    void scheduleDescription(Page& p) {
        if (p.describing || !p.record || !m_accessible)
            return;
        p.describing = true;
        QTimer::singleShot(0, this, [this, id = p.id] { Guarded([&] { describe(id); }); });
    }

    void describe(std::string_view id) {
        Page* p = find(id);
        if (!p)
            return;
        p->describing = false;
        const calc::PageInfo* page = calc::FindPage(id);
        if (!page)
            return;
        const QString text = lines(id);
        const std::string_view group = page->resultGroup;
        if (auto* w =
                m_form.findChild<QWidget*>(QString::fromUtf8(group.data(), int(group.size())))) {
            if (w->accessibleDescription() != text)
                w->setAccessibleDescription(text);
        }
    }
    Page* find(std::string_view id) {
        for (Page& p : m_pages)
            if (p.id == id)
                return &p;
        return nullptr;
    }

    TMainForm& m_form;
    std::vector<Page> m_pages; // one a page of the catalogue
    // Whether an accessibility client is active, as Qt last told us.
    bool m_accessible = QAccessible::isActive();
};

} // namespace

QString ReferenceLines(std::string_view page, const calc::TCoilRec& rec, char separator) {
    const auto comparison = calc::reference::Compare(page, rec);
    // A page without a model says why it has none (its figures are exact,
    // say) in place of the comparison.
    const calc::PageInfo* info = calc::FindPage(page);
    if (!comparison && info && !calc::HasModel(*info) && !info->reference.noModel.empty())
        return QString::fromUtf8(info->reference.noModel.data(),
                                 int(info->reference.noModel.size()));
    QString text =
        comparison ? QString::fromStdString(calc::reference::ComparisonText(*comparison, separator))
                   : QString();
    // A model that has no value for this coil says where it has one.
    if (!comparison && info && calc::HasModel(*info) && !info->reference.accepts.empty())
        text =
            QStringLiteral("По точной модели: значения нет (модель: ") +
            QString::fromUtf8(info->reference.accepts.data(), int(info->reference.accepts.size())) +
            QLatin1Char(')');
    // On the pages that take a required inductance, the turns that give it
    // by the model; no line where there are none.
    if (const auto exact = calc::ExactTurns(page, rec); exact && comparison)
        text += QLatin1Char('\n') + QString::fromStdString(calc::ExactTurnsText(
                                        exact->requiredMicrohenry, exact->turns, separator));
    return text;
}

QString ShownReferenceLines(TMainForm& form, std::string_view page) {
    // Only InstallReferenceTooltips makes a child of that name.
    auto* tooltips = static_cast<ReferenceTooltips*>(
        form.findChild<QObject*>(QString::fromLatin1(kTooltipsName), Qt::FindDirectChildrenOnly));
    return tooltips ? tooltips->lines(page) : QString();
}

void InstallReferenceTooltips(TMainForm& form) {
    auto* tooltips = new ReferenceTooltips(form);
    tooltips->setObjectName(QString::fromLatin1(kTooltipsName));
    for (const calc::PageInfo& page : calc::Pages()) {
        const QString id = QString::fromUtf8(page.id.data(), int(page.id.size()));
        for (std::string_view name : calc::TooltipWidgets(page)) {
            const QString widget = QString::fromUtf8(name.data(), int(name.size()));
            if (auto* w = form.findChild<QWidget*>(widget)) {
                w->setProperty(kPageProperty, id);
                w->installEventFilter(tooltips);
            }
        }
    }
    form.onResultsKept = [tooltips](std::string_view page, const calc::TCoilRec& rec) {
        tooltips->kept(page, rec);
    };
}

} // namespace tarvelo
