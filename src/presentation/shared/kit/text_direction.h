#pragma once

#include <QString>

#include <optional>

namespace orvik {

// The reading direction of a free text by the majority of its letters (any script; digits, marks and
// punctuation do not count); a tie goes to the first letter's kind. None when the text has no letter.
std::optional<Qt::LayoutDirection> ownTextDirection(const QString &text);

// A text field's value as an input rule sees it: the text and the selection (base and extent in UTF-16
// units; equal for a caret).
struct EditValue {
    QString text;
    int selectionBase = 0;
    int selectionExtent = 0;

    bool operator==(const EditValue &) const = default;
};

// Persian and Arabic-Indic digits become Latin digits before a field keeps them; one code unit for one,
// so the selection stays where it was.
struct LatinDigitsFormatter {
    static EditValue formatEditUpdate(const EditValue &oldValue, const EditValue &newValue);
};

} // namespace orvik
