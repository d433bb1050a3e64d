// SPDX-License-Identifier: GPL-3.0-or-later
#include "solve_dialog.h"

#include "main_window.h"
#include "modal_answers.h"
#include "view_text.h"

#include "memory_page.h"
#include "numbers.h"
#include "page_solve.h"
#include "reference.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <exception>
#include <optional>

namespace tarvelo {

namespace {

// The page as the window holds it, in memory: every input's text and
// whether its edit is enabled, and the radio buttons' choice. A choice is a
// field of the memory page but no edit of the window: its option comes from
// the radio button checked, never from an edit's text.
void CopyPage(TMainForm& form, const calc::PageInfo& page, calc::MemoryPage& memory) {
    if (form.isChecked("AttRadioButton"))
        memory.setChecked("AttRadioButton");
    for (const calc::FieldInfo& f : calc::InputFields(page)) {
        if (calc::FindChoice(page, f.name))
            continue;
        memory.setEditText(f.name, form.editText(f.name));
        if (auto* edit = form.findChild<QLineEdit*>(ViewText(f.name)))
            memory.setEditEnabled(f.name, edit->isEnabled());
    }
    for (const calc::ChoiceInfo& c : page.choices)
        for (const calc::OptionInfo& o : c.options)
            if (const std::string radio = calc::RadioName(c, o); form.isChecked(radio))
                memory.setChecked(radio);
}

// What the target shows now, for the page as the window holds it.
std::optional<long double> PresentValue(TMainForm& form, const calc::PageInfo& page,
                                        std::string_view target) {
    calc::MemoryPage memory(form.decimalSeparator());
    CopyPage(form, page, memory);
    try {
        page.calculate(memory);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!memory.messages.empty())
        return std::nullopt;
    if (target != calc::kModelTarget)
        return memory.value(target);
    if (!memory.keptRecord)
        return std::nullopt;
    const auto c = calc::reference::Compare(page.id, *memory.keptRecord);
    return c ? std::optional<long double>(c->modelMicrohenry) : std::nullopt;
}

QString Number(long double value, char separator) {
    return QString::fromStdString(calc::GeneralText(value, 10, separator));
}

} // namespace

QString FieldCaption(std::string_view field) {
    for (const calc::PageInfo& page : calc::Pages())
        for (const calc::FieldInfo& f : calc::InputFields(page))
            if (f.name == field)
                return ViewText(f.caption);
    return ViewText(field);
}

QString TargetCaption(const calc::PageInfo& page, std::string_view target) {
    if (target == calc::kModelTarget)
        return QStringLiteral("Индуктивность по точной модели, мкГн");
    for (const calc::LabelInfo& l : page.results)
        if (l.name == target) {
            QString caption = ViewText(l.prefix).trimmed();
            if (caption.endsWith(QLatin1Char('=')))
                caption.chop(1);
            caption = caption.trimmed();
            const QString unit = ViewText(l.suffix).trimmed();
            return unit.isEmpty() ? caption : caption + QStringLiteral(", ") + unit;
        }
    return ViewText(target);
}

SolveOutcomeText DescribeSolve(const calc::PageInfo& page, TMainForm& form, std::string_view field,
                               std::string_view target, const QString& valueText) {
    SolveOutcomeText out;
    const char separator = form.decimalSeparator();
    long double value = 0;
    bool number = false;
    for (char point : {separator, '.'}) {
        try {
            if (!number)
                value = calc::ParseNumber(valueText.toStdString(), point);
            number = true;
        } catch (const calc::ConversionError&) {
        }
    }
    if (!number || !std::isfinite(value)) {
        out.sentence = QStringLiteral("Введите число, которого должен достичь результат.");
        return out;
    }
    const QString f = QStringLiteral("«") + FieldCaption(field) + QStringLiteral("»");
    const QString t = QStringLiteral("«") + TargetCaption(page, target) + QStringLiteral("»");
    if (target == calc::kModelTarget && page.reference.wholeField == field) {
        out.sentence = QStringLiteral("Точная модель этой страницы считает ") + f +
                       QStringLiteral(" только целым числом (") + ViewText(page.reference.accepts) +
                       QStringLiteral("): подберите другое поле или результат.");
        return out;
    }
    calc::MemoryPage memory(separator);
    CopyPage(form, page, memory);
    const std::string startText = form.editText(field);
    const calc::PageSolve solved =
        calc::SolvePageField(page, memory, field, startText, target, value);
    const calc::SolveResult& r = solved.result;
    const auto at = [&](double x) {
        return QStringLiteral(" при ") + f + QStringLiteral(" = ") +
               QString::fromStdString(calc::SolvedText(x, separator));
    };
    switch (r.end) {
    case calc::SolveEnd::Found:
        out.found = true;
        out.valueText = QString::fromStdString(calc::SolvedText(r.x, separator));
        out.sentence = f + QStringLiteral(" = ") + out.valueText;
        break;
    case calc::SolveEnd::NoValue:
        out.sentence = QStringLiteral("Ни при каком значении ") + f +
                       QStringLiteral(" страница не даёт числа для ") + t +
                       QStringLiteral(": проверьте остальные поля.");
        break;
    case calc::SolveEnd::NotMonotone:
        out.sentence = t + QStringLiteral(" меняется немонотонно: ") + Number(r.value, separator) +
                       at(r.x) + QStringLiteral(", но ") + Number(r.otherValue, separator) +
                       at(r.other) + QStringLiteral(", поэтому однозначного ответа нет.");
        break;
    case calc::SolveEnd::Unreachable:
        if (r.flat)
            out.sentence = t + QStringLiteral(" не зависит от ") + f + QStringLiteral(": всегда ") +
                           Number(r.value, separator) + QStringLiteral(".");
        else if (r.jump) {
            const bool up = r.x < r.other;
            out.sentence = t + QStringLiteral(" перескакивает через ") + valueText.trimmed() +
                           QStringLiteral(": ") + Number(up ? r.value : r.otherValue, separator) +
                           at(up ? r.x : r.other) + QStringLiteral(" и ") +
                           Number(up ? r.otherValue : r.value, separator) + at(up ? r.other : r.x) +
                           QStringLiteral(".");
        } else
            out.sentence =
                t + QStringLiteral(" не бывает ") +
                (r.value < value ? QStringLiteral("больше ") : QStringLiteral("меньше ")) +
                Number(r.value, separator) + QStringLiteral(" (") + at(r.x).mid(1) +
                QStringLiteral("), так что значения ") + valueText.trimmed() +
                QStringLiteral(" не достичь.");
        break;
    }
    return out;
}

SolveDialog::SolveDialog(TMainForm& form, const calc::PageInfo& page, std::string_view field,
                         std::string_view target)
    : QDialog(&form), m_form(form), m_page(page) {
    setObjectName(QStringLiteral("SolveDialog"));
    setWindowTitle(QStringLiteral("Подобрать"));
    m_fields = new QComboBox(this);
    m_fields->setObjectName(QStringLiteral("SolveFieldBox"));
    for (const calc::FieldInfo& f : page.fields) {
        auto* edit = form.findChild<QLineEdit*>(ViewText(f.name));
        if (edit && !edit->isEnabled())
            continue;
        m_fields->addItem(ViewText(f.caption), ViewText(f.name));
    }
    m_targets = new QComboBox(this);
    m_targets->setObjectName(QStringLiteral("SolveTargetBox"));
    for (const calc::LabelInfo& l : page.results)
        m_targets->addItem(TargetCaption(page, l.name), ViewText(l.name));
    if (calc::HasModel(page))
        m_targets->addItem(TargetCaption(page, calc::kModelTarget), ViewText(calc::kModelTarget));
    if (const int i = m_fields->findData(ViewText(field)); i >= 0)
        m_fields->setCurrentIndex(i);
    if (const int i = m_targets->findData(ViewText(target)); i >= 0)
        m_targets->setCurrentIndex(i);
    m_value = new QLineEdit(this);
    m_value->setObjectName(QStringLiteral("SolveValueEdit"));
    m_outcome = new QLabel(this);
    m_outcome->setObjectName(QStringLiteral("SolveOutcomeLabel"));
    m_outcome->setWordWrap(true);
    m_outcome->setTextFormat(Qt::PlainText);
    m_outcome->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_outcome->setMinimumWidth(360);

    auto* form_ = new QFormLayout;
    form_->addRow(QStringLiteral("&Изменить:"), m_fields);
    form_->addRow(QStringLiteral("&Чтобы результат:"), m_targets);
    form_->addRow(QStringLiteral("&Был равен:"), m_value);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    auto* column = new QVBoxLayout(this);
    column->addLayout(form_);
    column->addWidget(m_outcome);
    column->addWidget(m_buttons);
    m_value->setAccessibleDescription(QStringLiteral("Ответ подбора читается ниже"));

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    const auto recompute = [this] { Guarded([this] { update(); }); };
    connect(m_fields, &QComboBox::currentIndexChanged, this, recompute);
    connect(m_targets, &QComboBox::currentIndexChanged, this, recompute);
    connect(m_value, &QLineEdit::textChanged, this, recompute);
    // The target's present value to start from, selected: typing replaces it.
    if (const auto now =
            PresentValue(form, page, m_targets->currentData().toString().toStdString());
        now && std::isfinite(*now))
        m_value->setText(
            QString::fromStdString(calc::GeneralText(*now, 6, form.decimalSeparator())));
    m_value->selectAll();
    m_value->setFocus(Qt::OtherFocusReason);
    update();
}

std::string SolveDialog::field() const {
    return m_fields->currentData().toString().toStdString();
}

void SolveDialog::update() {
    m_answer.clear();
    const QString text = m_value->text();
    if (m_fields->count() == 0 || m_targets->count() == 0 || text.trimmed().isEmpty()) {
        m_outcome->setText(QStringLiteral("Введите значение, которого должен достичь результат."));
        m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
        return;
    }
    const SolveOutcomeText outcome = DescribeSolve(
        m_page, m_form, field(), m_targets->currentData().toString().toStdString(), text);
    if (outcome.found)
        m_answer = outcome.valueText;
    m_outcome->setText(outcome.sentence);
    m_outcome->setAccessibleName(outcome.sentence);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(outcome.found);
}

bool SolveDialog::apply() {
    if (m_answer.isEmpty())
        return false;
    auto* edit = m_form.findChild<QLineEdit*>(QString::fromStdString(field()));
    if (!edit)
        return false;
    // As if typed over the whole text: the edit's undo stack keeps the old
    // text, and textChanged recalculates the page.
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    edit->insert(m_answer);
    return true;
}

void RunSolveDialog(TMainForm& form, const calc::PageInfo& page, std::string_view field,
                    std::string_view target) {
    SolveDialog dialog(form, page, field, target);
    const auto& answer = ModalAnswers().dialog;
    if ((answer ? answer(dialog) : dialog.exec()) == QDialog::Accepted)
        dialog.apply();
}

} // namespace tarvelo
