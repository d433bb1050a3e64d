#include "memory_page.h"

#include "pages.h"

namespace calc {

MemoryPage::MemoryPage(char separator) : m_separator(separator) {
    for (const PageInfo& page : Pages()) {
        for (const FieldInfo& f : page.fields)
            m_edits.push_back({std::string(f.name), std::string(f.startText)});
        for (const LabelInfo& l : page.results)
            m_labels.push_back({std::string(l.name), std::string(l.startCaption), std::nullopt});
    }
    for (const FieldInfo& f : WindingFields())
        m_edits.push_back({std::string(f.name), std::string(f.startText)});
    findEdit("AttInEdit")->enabled = false;
}

MemoryPage::Edit* MemoryPage::findEdit(std::string_view name) {
    for (Edit& e : m_edits)
        if (e.name == name)
            return &e;
    return nullptr;
}

const MemoryPage::Edit* MemoryPage::findEdit(std::string_view name) const {
    return const_cast<MemoryPage*>(this)->findEdit(name);
}

std::string MemoryPage::editText(std::string_view edit) const {
    const Edit* e = findEdit(edit);
    return e ? e->text : std::string();
}

MemoryPage::Label& MemoryPage::findLabel(std::string_view name) {
    for (Label& l : m_labels)
        if (l.name == name)
            return l;
    return m_labels.emplace_back(Label{std::string(name), std::string(), std::nullopt});
}

void MemoryPage::setCaption(std::string_view label, const std::string& caption) {
    labelsWritten.emplace_back(label);
    Label& l = findLabel(label);
    l.caption = caption;
    l.value.reset();
    l.showsNumber = false;
}

void MemoryPage::setResult(std::string_view label, const std::string& caption,
                           std::optional<long double> value) {
    setCaption(label, caption);
    if (!value)
        return;
    Label& l = findLabel(label);
    l.showsNumber = true;
    l.value = *value;
}

bool MemoryPage::isChecked(std::string_view radioButton) const {
    if (radioButton == "AttRadioButton")
        return m_attenuation;
    if (radioButton == "DiamRadioButton")
        return !m_attenuation;
    return false;
}

void MemoryPage::setEditEnabled(std::string_view edit, bool enabled) {
    if (Edit* e = findEdit(edit))
        e->enabled = enabled;
}

void MemoryPage::showMessage(const std::string& text) {
    messages.push_back(text);
}

bool MemoryPage::hasEdit(std::string_view edit) const {
    return findEdit(edit) != nullptr;
}

void MemoryPage::setEditText(std::string_view edit, std::string text) {
    if (Edit* e = findEdit(edit))
        e->text = std::move(text);
}

bool MemoryPage::isEditEnabled(std::string_view edit) const {
    const Edit* e = findEdit(edit);
    return e && e->enabled;
}

std::string MemoryPage::caption(std::string_view label) const {
    for (const Label& l : m_labels)
        if (l.name == label)
            return l.caption;
    return std::string();
}

bool MemoryPage::showsNumber(std::string_view label) const {
    for (const Label& l : m_labels)
        if (l.name == label)
            return l.showsNumber;
    return false;
}

std::optional<long double> MemoryPage::value(std::string_view label) const {
    for (const Label& l : m_labels)
        if (l.name == label)
            return l.value;
    return std::nullopt;
}

void MemoryPage::setChecked(std::string_view radioButton) {
    m_attenuation = radioButton == "AttRadioButton";
}

} // namespace calc
