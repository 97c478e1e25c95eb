#pragma once

#include <QString>

namespace orvik {

enum class FormSignerRelation { self, parent, guardian, spouse, other };

struct FormSignerRelationX {
    static QString code(FormSignerRelation relation);
    // Exact name; anything else is self. A submission with no stored relation keeps none and does
    // not call this.
    static FormSignerRelation fromCode(const QString &text);
    static QString label(FormSignerRelation relation, bool isFa);
};

enum class FormFieldType {
    section,
    statement,
    shortText,
    longText,
    number,
    date,
    yesNo,
    choice,
    multiChoice,
    acknowledge
};

struct FormFieldTypeX {
    static QString code(FormFieldType type);
    // Exact name ("multi_choice" is not "multiChoice"); anything else is shortText.
    static FormFieldType fromCode(const QString &text);
};

enum class FormCategory { admission, agreement, consent, authorization, clinical, custom };

struct FormCategoryX {
    static QString code(FormCategory category);
    // Exact name; anything else is custom.
    static FormCategory fromCode(const QString &text);
};

} // namespace orvik
