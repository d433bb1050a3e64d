// SPDX-License-Identifier: GPL-3.0-or-later
// «Подобрать…»: the window's page run backwards. The user picks an input of
// the page, a result (or the reference model's inductance) and the value it
// should show; the dialog finds the input's value as tarvelo-calc --solve
// does (calc::SolvePageField, the same answers to the digit), and on OK
// writes it into the edit as if typed, so the page recalculates and the
// edit's Undo brings the old text back.
#pragma once

#include "pages.h"

#include <QDialog>
#include <QString>

#include <string>
#include <string_view>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class TMainForm;

namespace tarvelo {

// The sentence the dialog shows for a search that found nothing, in the
// user's words: `field` and `target` are the captions of the input and of
// the result.
struct SolveOutcomeText {
    bool found = false;
    QString valueText; // the input's value, with the window's separator
    QString sentence;  // what the dialog says
};
SolveOutcomeText DescribeSolve(const calc::PageInfo& page, TMainForm& form, std::string_view field,
                               std::string_view target, const QString& valueText);

// The captions the dialog offers: an input's caption without its unit's
// brackets, a result's caption without " = ".
QString FieldCaption(std::string_view field);
QString TargetCaption(const calc::PageInfo& page, std::string_view target);

class SolveDialog : public QDialog {
public:
    // `field` and `target` preselect an input and a result (empty: the first).
    SolveDialog(TMainForm& form, const calc::PageInfo& page, std::string_view field,
                std::string_view target);

    // The edit the dialog writes into, and the text it writes (empty when
    // nothing was found).
    std::string field() const;
    QString answer() const { return m_answer; }

    // Writes the answer into the edit, undoably; false when there is none.
    bool apply();

    QComboBox* fieldBox() const { return m_fields; }
    QComboBox* targetBox() const { return m_targets; }
    QLineEdit* valueEdit() const { return m_value; }
    QLabel* outcomeLabel() const { return m_outcome; }

private:
    void update();

    TMainForm& m_form;
    const calc::PageInfo& m_page;
    QComboBox* m_fields = nullptr;
    QComboBox* m_targets = nullptr;
    QLineEdit* m_value = nullptr;
    QLabel* m_outcome = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QString m_answer;
};

// Opens the dialog for the page shown; writes its answer on OK.
void RunSolveDialog(TMainForm& form, const calc::PageInfo& page, std::string_view field = {},
                    std::string_view target = {});

} // namespace tarvelo
