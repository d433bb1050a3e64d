// SPDX-License-Identifier: GPL-3.0-or-later
// A page held in memory: edits and labels by name, with the start texts of
// the four pages. The command line and the tests drive the engine through it.
//
// Its edits and labels are those of the page catalogue, kept in the
// catalogue's order and found through a hash index built once, so a page can
// be reset and reused case after case without allocating anew; the command
// line also reaches them by their position in that order.
#pragma once

#include "coil_page.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace calc {

class MemoryPage : public CoilPage {
public:
    static constexpr std::size_t npos = std::size_t(-1);

    explicit MemoryPage(char separator = '.');

    // Back to the state of a page just made with `separator`: the start
    // texts, every edit enabled but AttInEdit, the diameter mode, the labels'
    // start captions, nothing recorded. The storage is kept for the next case.
    void reset(char separator);

    std::string editText(std::string_view edit) const override;
    void setCaption(std::string_view label, const std::string& caption) override;
    void setResult(std::string_view label, const std::string& caption,
                   std::optional<long double> value) override;
    bool isChecked(std::string_view radioButton) const override;
    void setEditEnabled(std::string_view edit, bool enabled) override;
    void showMessage(const std::string& text) override;
    char decimalSeparator() const override { return m_separator; }
    void resultsKept(std::string_view page, const TCoilRec& rec) override {
        keptPage.assign(page);
        keptRecord = rec;
    }
    void inputRefused(std::string_view edit, Refusal why) override {
        refused = Refused{editIndex(edit), why};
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
    // Checks it, clears the others of its group: the former page's two mode
    // buttons, or an option of a page's choice (whose edit then holds the
    // option's id).
    void setChecked(std::string_view radioButton);
    void setSeparator(char separator) { m_separator = separator; }

    // Positions in the catalogue's order: the edits of every page, then the
    // winding fields; the result labels of every page. npos for a name that
    // is not there.
    static std::size_t editIndex(std::string_view edit);
    static std::size_t labelIndex(std::string_view label);
    // By position; `edit` and `label` must be positions of the catalogue.
    const std::string& editTextAt(std::size_t edit) const { return m_edits[edit].text; }
    void setEditTextAt(std::size_t edit, std::string_view text) {
        m_edits[edit].text.assign(text);
        m_edits[edit].changed = true;
    }
    const std::string& captionAt(std::size_t label) const { return m_labels[label].caption; }
    std::optional<long double> valueAt(std::size_t label) const { return m_labels[label].value; }
    bool showsNumberAt(std::size_t label) const { return m_labels[label].showsNumber; }

    // What the engine did, for tests and the command line.
    std::vector<std::string> messages;      // showMessage texts, in order
    std::vector<std::string> labelsWritten; // names, in writing order
    std::string keptPage;                   // resultsKept(), the last call
    std::optional<TCoilRec> keptRecord;
    // inputRefused(), the last call: the edit's position (npos for none) and why.
    struct Refused {
        std::size_t edit;
        Refusal why;
    };
    std::optional<Refused> refused;

private:
    // `changed`: written since the last reset, which restores only those.
    struct Edit {
        std::string text;
        bool enabled = true;
        bool changed = true;
    };
    struct Label {
        std::string caption;
        std::optional<long double> value;
        bool showsNumber = false;
        bool changed = true;
    };
    // A label the catalogue does not name, written all the same.
    struct OtherLabel {
        std::string name;
        Label label;
    };
    Label& findLabel(std::string_view name);
    const Label* findLabel(std::string_view name) const;
    Edit* findEdit(std::string_view name);
    const Edit* findEdit(std::string_view name) const;

    char m_separator;
    std::vector<Edit> m_edits;   // in catalogue order
    std::vector<Label> m_labels; // in catalogue order
    std::vector<OtherLabel> m_otherLabels;
    bool m_attenuation = false;
};

} // namespace calc
