#include "reference_tooltip.h"

#include "main_window.h"

#include "coil_rec.h"
#include "pages.h"
#include "reference.h"
#include "solve.h"

#include <QEvent>
#include <QHelpEvent>
#include <QString>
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

class ReferenceTooltips : public QObject {
public:
    explicit ReferenceTooltips(TMainForm& form) : QObject(&form), m_form(form) {
        for (const calc::PageInfo& page : calc::Pages())
            m_pages.push_back({page.id, {}, {}});
    }

    void kept(std::string_view page, const calc::TCoilRec& rec) {
        if (Page* p = find(page)) {
            p->record = rec;
            p->text.reset();
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip)
            return false;
        const QVariant page = watched->property(kPageProperty);
        Page* p = page.isValid() ? find(page.toString().toStdString()) : nullptr;
        if (!p || !p->record)
            return false;
        if (!p->text) {
            const char separator = m_form.decimalSeparator();
            const auto comparison = calc::reference::Compare(p->id, *p->record);
            p->text = comparison ? QString::fromStdString(
                                       calc::reference::ComparisonText(*comparison, separator))
                                 : QString();
            // A model that has no value for this coil says where it has one.
            const calc::PageInfo* info = calc::FindPage(p->id);
            if (!comparison && info && calc::HasModel(*info) && !info->reference.accepts.empty())
                p->text = QStringLiteral("По точной модели: значения нет (модель: ") +
                          QString::fromUtf8(info->reference.accepts.data(),
                                            int(info->reference.accepts.size())) +
                          QLatin1Char(')');
            // On the pages that take a required inductance, the turns that
            // give it by the model; no line where there are none.
            if (const auto exact = calc::ExactTurns(p->id, *p->record); exact && comparison)
                *p->text += QLatin1Char('\n') +
                            QString::fromStdString(calc::ExactTurnsText(exact->requiredMicrohenry,
                                                                        exact->turns, separator));
        }
        if (p->text->isEmpty())
            return false;
        auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), *p->text, qobject_cast<QWidget*>(watched));
        return true;
    }

private:
    struct Page {
        std::string_view id;
        std::optional<calc::TCoilRec> record; // the last results written
        std::optional<QString> text;          // computed at the first tooltip
    };
    Page* find(std::string_view id) {
        for (Page& p : m_pages)
            if (p.id == id)
                return &p;
        return nullptr;
    }

    TMainForm& m_form;
    std::vector<Page> m_pages; // one a page of the catalogue
};

} // namespace

void InstallReferenceTooltips(TMainForm& form) {
    auto* tooltips = new ReferenceTooltips(form);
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
