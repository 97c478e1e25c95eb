#pragma once

#include <QString>

namespace orvik {

enum class ConsentType { treatment, financial, privacy, general };

struct ConsentTypeX {
    static QString code(ConsentType type);
    // Exact name; anything else is general.
    static ConsentType fromCode(const QString &text);
};

struct ConsentTemplates {
    // The title of a consent of this type in the chosen language.
    static QString titleFor(ConsentType type, bool isFa);
};

} // namespace orvik
