#pragma once

// Shared by the files that hold the library's forms; not part of the library's interface.

#include "domain/entities/form_template.h"

#include <QList>
#include <QString>

namespace orvik::form_library {

inline FormFieldOption option(const char *value, const char16_t *labelEn, const char16_t *labelFa)
{
    return FormFieldOption{QString::fromLatin1(value), QString::fromUtf16(labelEn), QString::fromUtf16(labelFa)};
}

inline FormFieldDef field(const char *key, FormFieldType type, bool required, const char *prefill,
                          const char16_t *labelEn, const char16_t *labelFa, const char16_t *helpEn = u"",
                          const char16_t *helpFa = u"", std::initializer_list<FormFieldOption> options = {})
{
    FormFieldDef f;
    f.key = QString::fromLatin1(key);
    f.type = type;
    f.required = required;
    f.prefill = QString::fromLatin1(prefill);
    f.labelEn = QString::fromUtf16(labelEn);
    f.labelFa = QString::fromUtf16(labelFa);
    f.helpEn = QString::fromUtf16(helpEn);
    f.helpFa = QString::fromUtf16(helpFa);
    f.options = QList<FormFieldOption>(options);
    return f;
}

// Every library form is signed, offered and unnumbered; the merge with the clinic's saved templates
// numbers it by its list position.
inline FormTemplate templateOf(const char *code, FormCategory category, bool recommended, const char16_t *titleEn,
                               const char16_t *titleFa, const char16_t *descriptionEn, const char16_t *descriptionFa,
                               QList<FormFieldDef> fields)
{
    FormTemplate t;
    t.code = QString::fromLatin1(code);
    t.id = FormTemplate::builtInId(t.code);
    t.category = category;
    t.titleEn = QString::fromUtf16(titleEn);
    t.titleFa = QString::fromUtf16(titleFa);
    t.descriptionEn = QString::fromUtf16(descriptionEn);
    t.descriptionFa = QString::fromUtf16(descriptionFa);
    t.fields = std::move(fields);
    t.recommended = recommended;
    t.requiresSignature = true;
    t.builtIn = false;
    t.active = true;
    t.sortOrder = 0;
    return t;
}

QList<FormTemplate> admissionForms();
QList<FormTemplate> authorizationsForms();
QList<FormTemplate> surgicalConsentsForms();
QList<FormTemplate> restorativeConsentsForms();

} // namespace orvik::form_library
