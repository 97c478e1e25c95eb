#pragma once

#include "core/utils/text_input_formatters.h"

#include <QString>

#include <optional>

namespace orvik {

// The reading direction of a free text by the majority of its letters (any script; digits, marks and
// punctuation do not count); a tie goes to the first letter's kind. None when the text has no letter.
std::optional<Qt::LayoutDirection> ownTextDirection(const QString &text);

// Persian and Arabic-Indic digits become Latin digits before a field keeps them; one code unit for one,
// so the selection stays where it was.
struct LatinDigitsFormatter {
    static EditValue formatEditUpdate(const EditValue &oldValue, const EditValue &newValue);
};

} // namespace orvik
