#pragma once

#include "domain/entities/form_enums.h"
#include "domain/entities/form_field.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace orvik {

// A form the clinic fills: a built-in library template, the clinic's saved override of one, or the
// clinic's own template.
struct FormTemplate {
    QString id; // "builtin:<code>", "<clinic id>:builtin:<code>" or a UUID
    QString code; // shared by a built-in template and its overrides; "custom_<ms>" for the clinic's own
    FormCategory category = FormCategory::custom;
    QString titleEn;
    QString titleFa;
    QString descriptionEn;
    QString descriptionFa;
    QList<FormFieldDef> fields;
    bool recommended = false;
    bool requiresSignature = true;
    // The clinic's saved copy of an unmodified library template; false in the library itself.
    bool builtIn = false;
    bool active = true;
    int sortOrder = 0;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;

    static QString builtInId(const QString &code) { return QStringLiteral("builtin:") + code; }
    static QString overrideId(const QString &clinicId, const QString &code)
    {
        return clinicId + QStringLiteral(":builtin:") + code;
    }

    bool isUnmodifiedBuiltIn() const { return id == builtInId(code); }

    struct Changes {
        std::optional<QString> id;
        std::optional<QString> code;
        std::optional<FormCategory> category;
        std::optional<QString> titleEn;
        std::optional<QString> titleFa;
        std::optional<QString> descriptionEn;
        std::optional<QString> descriptionFa;
        std::optional<QList<FormFieldDef>> fields;
        std::optional<bool> recommended;
        std::optional<bool> requiresSignature;
        std::optional<bool> builtIn;
        std::optional<bool> active;
        std::optional<int> sortOrder;
        std::optional<QDateTime> createdAt;
    };
    // An absent change keeps the value; updatedAt is always kept.
    FormTemplate copyWith(const Changes &changes) const;
};

} // namespace orvik
