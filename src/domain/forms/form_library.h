#pragma once

#include "domain/entities/form_template.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace orvik {

// The 19 bilingual forms every clinic starts with, in the order they are offered. A clinic overrides
// one by saving a copy under FormTemplate::overrideId with the same code.
struct FormLibrary {
    static const QList<FormTemplate> &templates();
    // The codes of the library, to tell a built-in code from a clinic's own.
    static const QSet<QString> &codes();
    static std::optional<FormTemplate> byCode(const QString &code);
};

} // namespace orvik
