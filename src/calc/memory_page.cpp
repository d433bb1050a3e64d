// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory_page.h"

#include "pages.h"

#include <cstdint>

namespace calc {

namespace {

// Names to their positions: open addressing over a table at least four
// times the number of names, so a lookup is one hash and, nearly always,
// one comparison. The first of two equal names wins.
class NameIndex {
public:
    void build(const std::vector<std::string_view>& names) {
        m_names = &names;
        std::size_t size = 16;
        while (size < 4 * names.size())
            size *= 2;
        m_slots.assign(size, npos);
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::size_t s = slotOf(names[i]);
            if (m_slots[s] == npos)
                m_slots[s] = i;
        }
    }

    std::size_t find(std::string_view name) const { return m_slots[slotOf(name)]; }

private:
    static constexpr std::size_t npos = MemoryPage::npos;

    static std::uint32_t hash(std::string_view s) {
        std::uint32_t h = 2166136261u; // FNV-1a
        for (const char c : s)
            h = (h ^ std::uint8_t(c)) * 16777619u;
        return h;
    }

    // The slot holding `name`, or the empty one where it would go.
    std::size_t slotOf(std::string_view name) const {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t s = hash(name) & mask;; s = (s + 1) & mask)
            if (m_slots[s] == npos || (*m_names)[m_slots[s]] == name)
                return s;
    }

    const std::vector<std::string_view>* m_names = nullptr;
    std::vector<std::size_t> m_slots;
};

// The edits and labels of the catalogue in its order, with their start
// texts and captions.
struct Layout {
    // A radio button of a page's choice: the edit that holds the choice (its
    // option id as text) and the option it stands for.
    struct Radio {
        std::string name;
        std::size_t edit;
        std::string_view option;
    };
    std::vector<std::string_view> edits, startTexts;
    std::vector<Radio> radios;
    std::vector<std::string_view> labels, startCaptions;
    NameIndex editIndex, labelIndex;
    std::size_t attenuationEdit = MemoryPage::npos;

    Layout() {
        for (const PageInfo& page : Pages()) {
            for (const FieldInfo& f : page.fields) {
                edits.push_back(f.name);
                startTexts.push_back(f.startText);
            }
            for (const ChoiceInfo& c : page.choices) {
                const FieldInfo f = ChoiceField(c);
                for (const OptionInfo& o : c.options)
                    radios.push_back({RadioName(c, o), edits.size(), o.id});
                edits.push_back(f.name);
                startTexts.push_back(f.startText);
            }
            for (const LabelInfo& l : page.results) {
                labels.push_back(l.name);
                startCaptions.push_back(l.startCaption);
            }
        }
        for (const FieldInfo& f : WindingFields()) {
            edits.push_back(f.name);
            startTexts.push_back(f.startText);
        }
        editIndex.build(edits);
        labelIndex.build(labels);
        attenuationEdit = editIndex.find("AttInEdit");
    }
};

const Layout& TheLayout() {
    static const Layout layout;
    return layout;
}

} // namespace

std::size_t MemoryPage::editIndex(std::string_view edit) {
    return TheLayout().editIndex.find(edit);
}

std::size_t MemoryPage::labelIndex(std::string_view label) {
    return TheLayout().labelIndex.find(label);
}

MemoryPage::MemoryPage(char separator) : m_separator(separator) {
    const Layout& layout = TheLayout();
    m_edits.resize(layout.edits.size());
    m_labels.resize(layout.labels.size());
    reset(separator);
}

void MemoryPage::reset(char separator) {
    const Layout& layout = TheLayout();
    // A start text with a fraction ("0.5") is written with the page's
    // separator, as the window shows it.
    const bool otherSeparator = separator != m_separator;
    m_separator = separator;
    for (std::size_t i = 0; i < m_edits.size(); ++i) {
        Edit& e = m_edits[i];
        if (e.changed || otherSeparator) {
            e.text.assign(layout.startTexts[i]);
            for (char& c : e.text)
                if (c == '.' || c == ',')
                    c = separator;
        }
        e.enabled = i != layout.attenuationEdit;
        e.changed = false;
    }
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        Label& l = m_labels[i];
        if (l.changed) {
            l.caption.assign(layout.startCaptions[i]);
            l.value.reset();
            l.showsNumber = false;
        }
        l.changed = false;
    }
    m_otherLabels.clear();
    m_attenuation = false;
    messages.clear();
    labelsWritten.clear();
    keptPage.clear();
    keptRecord.reset();
    refused.reset();
}

MemoryPage::Edit* MemoryPage::findEdit(std::string_view name) {
    const std::size_t i = editIndex(name);
    return i == npos ? nullptr : &m_edits[i];
}

const MemoryPage::Edit* MemoryPage::findEdit(std::string_view name) const {
    return const_cast<MemoryPage*>(this)->findEdit(name);
}

std::string MemoryPage::editText(std::string_view edit) const {
    const Edit* e = findEdit(edit);
    return e ? e->text : std::string();
}

MemoryPage::Label& MemoryPage::findLabel(std::string_view name) {
    if (const std::size_t i = labelIndex(name); i != npos)
        return m_labels[i];
    for (OtherLabel& o : m_otherLabels)
        if (o.name == name)
            return o.label;
    return m_otherLabels.emplace_back(OtherLabel{std::string(name), Label()}).label;
}

const MemoryPage::Label* MemoryPage::findLabel(std::string_view name) const {
    if (const std::size_t i = labelIndex(name); i != npos)
        return &m_labels[i];
    for (const OtherLabel& o : m_otherLabels)
        if (o.name == name)
            return &o.label;
    return nullptr;
}

void MemoryPage::setCaption(std::string_view label, const std::string& caption) {
    setResult(label, caption, std::nullopt);
}

void MemoryPage::setResult(std::string_view label, const std::string& caption,
                           std::optional<long double> value) {
    labelsWritten.emplace_back(label);
    Label& l = findLabel(label);
    l.caption = caption;
    l.value = value;
    l.showsNumber = value.has_value();
    l.changed = true;
}

bool MemoryPage::isChecked(std::string_view radioButton) const {
    if (radioButton == "AttRadioButton")
        return m_attenuation;
    if (radioButton == "DiamRadioButton")
        return !m_attenuation;
    for (const Layout::Radio& r : TheLayout().radios)
        if (r.name == radioButton)
            return m_edits[r.edit].text == r.option;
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
    if (Edit* e = findEdit(edit)) {
        e->text = std::move(text);
        e->changed = true;
    }
}

bool MemoryPage::isEditEnabled(std::string_view edit) const {
    const Edit* e = findEdit(edit);
    return e && e->enabled;
}

std::string MemoryPage::caption(std::string_view label) const {
    const Label* l = findLabel(label);
    return l ? l->caption : std::string();
}

bool MemoryPage::showsNumber(std::string_view label) const {
    const Label* l = findLabel(label);
    return l && l->showsNumber;
}

std::optional<long double> MemoryPage::value(std::string_view label) const {
    const Label* l = findLabel(label);
    return l ? l->value : std::nullopt;
}

void MemoryPage::setChecked(std::string_view radioButton) {
    for (const Layout::Radio& r : TheLayout().radios)
        if (r.name == radioButton) {
            setEditTextAt(r.edit, r.option);
            return;
        }
    m_attenuation = radioButton == "AttRadioButton";
}

} // namespace calc
