// A page held in memory: edits and labels by name, with the start texts of
// the four pages. The command line and the tests drive the engine through it.
#pragma once

#include "coil_page.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace calc {

class MemoryPage : public CoilPage {
public:
    explicit MemoryPage(char separator = '.');

    std::string editText(std::string_view edit) const override;
    void setCaption(std::string_view label, const std::string& caption) override;
    void setResult(std::string_view label, const std::string& caption,
                   std::optional<long double> value) override;
    bool isChecked(std::string_view radioButton) const override;
    void setEditEnabled(std::string_view edit, bool enabled) override;
    void showMessage(const std::string& text) override;
    char decimalSeparator() const override { return m_separator; }
    void resultsKept(std::string_view page, const TCoilRec& rec) override {
        keptPage = std::string(page);
        keptRecord = rec;
    }

    bool hasEdit(std::string_view edit) const;
    void setEditText(std::string_view edit, std::string text);
    bool isEditEnabled(std::string_view edit) const;
    std::string caption(std::string_view label) const;
    // The number a label shows, as the calculation wrote it (also beyond the
    // double range); none for a label not written since the start, or one
    // that shows no number.
    std::optional<long double> value(std::string_view label) const;
    // Whether the label shows a number, beyond the double range or not: false
    // for a label not written since the start, or written with its prefix alone.
    bool showsNumber(std::string_view label) const;
    void setChecked(std::string_view radioButton); // checks it, clears the other of the group
    void setSeparator(char separator) { m_separator = separator; }

    // What the engine did, for tests and the command line.
    std::vector<std::string> messages;      // showMessage texts, in order
    std::vector<std::string> labelsWritten; // names, in writing order
    std::string keptPage;                   // resultsKept(), the last call
    std::optional<TCoilRec> keptRecord;

private:
    struct Edit {
        std::string name, text;
        bool enabled = true;
    };
    struct Label {
        std::string name, caption;
        std::optional<long double> value;
        bool showsNumber = false;
    };
    Label& findLabel(std::string_view name);
    Edit* findEdit(std::string_view name);
    const Edit* findEdit(std::string_view name) const;

    char m_separator;
    std::vector<Edit> m_edits;
    std::vector<Label> m_labels;
    bool m_attenuation = false;
};

} // namespace calc
