#include "domain/entities/consent_type.h"
#include "domain/entities/document_category.h"
#include "domain/entities/form_enums.h"
#include "domain/entities/radiograph_type.h"
#include "domain/entities/reminder_type.h"

namespace orvik {

namespace {

// Stored codes decode by exact match (case-sensitive, untrimmed); anything else, a null text
// included, gives the fallback. The values run from 0 up; the switch's empty name ends them, so a
// value added to an enumeration decodes as soon as it has its name.
template <class E>
E decodeExact(const QString &text, QString (*code)(E), E fallback)
{
    for (int i = 0;; ++i) {
        const auto value = static_cast<E>(i);
        const QString name = code(value);
        if (name.isEmpty())
            return fallback;
        if (text == name)
            return value;
    }
}

} // namespace

QString ReminderTypeX::code(ReminderType type)
{
    switch (type) {
    case ReminderType::appointment: return QStringLiteral("appointment");
    case ReminderType::recall: return QStringLiteral("recall");
    case ReminderType::labCase: return QStringLiteral("labCase");
    case ReminderType::custom: return QStringLiteral("custom");
    }
    return {};
}
ReminderType ReminderTypeX::fromCode(const QString &text)
{
    return decodeExact(text, &ReminderTypeX::code, ReminderType::custom);
}

QString RadiographTypeX::code(RadiographType type)
{
    switch (type) {
    case RadiographType::periapical: return QStringLiteral("periapical");
    case RadiographType::bitewing: return QStringLiteral("bitewing");
    case RadiographType::panoramic: return QStringLiteral("panoramic");
    case RadiographType::cbct: return QStringLiteral("cbct");
    case RadiographType::intraoralPhoto: return QStringLiteral("intraoralPhoto");
    case RadiographType::other: return QStringLiteral("other");
    }
    return {};
}
RadiographType RadiographTypeX::fromCode(const QString &text)
{
    return decodeExact(text, &RadiographTypeX::code, RadiographType::other);
}

QString DocumentCategoryX::code(DocumentCategory category)
{
    switch (category) {
    case DocumentCategory::insurance: return QStringLiteral("insurance");
    case DocumentCategory::referral: return QStringLiteral("referral");
    case DocumentCategory::identification: return QStringLiteral("identification");
    case DocumentCategory::scannedForm: return QStringLiteral("scannedForm");
    case DocumentCategory::other: return QStringLiteral("other");
    }
    return {};
}
DocumentCategory DocumentCategoryX::fromCode(const QString &text)
{
    return decodeExact(text, &DocumentCategoryX::code, DocumentCategory::other);
}

QString FormSignerRelationX::code(FormSignerRelation relation)
{
    switch (relation) {
    case FormSignerRelation::self: return QStringLiteral("self");
    case FormSignerRelation::parent: return QStringLiteral("parent");
    case FormSignerRelation::guardian: return QStringLiteral("guardian");
    case FormSignerRelation::spouse: return QStringLiteral("spouse");
    case FormSignerRelation::other: return QStringLiteral("other");
    }
    return {};
}
FormSignerRelation FormSignerRelationX::fromCode(const QString &text)
{
    return decodeExact(text, &FormSignerRelationX::code, FormSignerRelation::self);
}

QString FormSignerRelationX::label(FormSignerRelation relation, bool isFa)
{
    switch (relation) {
    case FormSignerRelation::self: return isFa ? QStringLiteral("خودِ بیمار") : QStringLiteral("The patient");
    case FormSignerRelation::parent: return isFa ? QStringLiteral("والد") : QStringLiteral("Parent");
    case FormSignerRelation::guardian: return isFa ? QStringLiteral("قیّم قانونی") : QStringLiteral("Legal guardian");
    case FormSignerRelation::spouse: return isFa ? QStringLiteral("همسر") : QStringLiteral("Spouse");
    case FormSignerRelation::other: return isFa ? QStringLiteral("سایر") : QStringLiteral("Other");
    }
    return {};
}

QString FormFieldTypeX::code(FormFieldType type)
{
    switch (type) {
    case FormFieldType::section: return QStringLiteral("section");
    case FormFieldType::statement: return QStringLiteral("statement");
    case FormFieldType::shortText: return QStringLiteral("shortText");
    case FormFieldType::longText: return QStringLiteral("longText");
    case FormFieldType::number: return QStringLiteral("number");
    case FormFieldType::date: return QStringLiteral("date");
    case FormFieldType::yesNo: return QStringLiteral("yesNo");
    case FormFieldType::choice: return QStringLiteral("choice");
    case FormFieldType::multiChoice: return QStringLiteral("multiChoice");
    case FormFieldType::acknowledge: return QStringLiteral("acknowledge");
    }
    return {};
}
FormFieldType FormFieldTypeX::fromCode(const QString &text)
{
    return decodeExact(text, &FormFieldTypeX::code, FormFieldType::shortText);
}

QString FormCategoryX::code(FormCategory category)
{
    switch (category) {
    case FormCategory::admission: return QStringLiteral("admission");
    case FormCategory::agreement: return QStringLiteral("agreement");
    case FormCategory::consent: return QStringLiteral("consent");
    case FormCategory::authorization: return QStringLiteral("authorization");
    case FormCategory::clinical: return QStringLiteral("clinical");
    case FormCategory::custom: return QStringLiteral("custom");
    }
    return {};
}
FormCategory FormCategoryX::fromCode(const QString &text)
{
    return decodeExact(text, &FormCategoryX::code, FormCategory::custom);
}

QString ConsentTypeX::code(ConsentType type)
{
    switch (type) {
    case ConsentType::treatment: return QStringLiteral("treatment");
    case ConsentType::financial: return QStringLiteral("financial");
    case ConsentType::privacy: return QStringLiteral("privacy");
    case ConsentType::general: return QStringLiteral("general");
    }
    return {};
}
ConsentType ConsentTypeX::fromCode(const QString &text)
{
    return decodeExact(text, &ConsentTypeX::code, ConsentType::general);
}

QString ConsentTemplates::titleFor(ConsentType type, bool isFa)
{
    switch (type) {
    case ConsentType::treatment: return isFa ? QStringLiteral("رضایت درمان") : QStringLiteral("Treatment consent");
    case ConsentType::financial: return isFa ? QStringLiteral("توافق مالی") : QStringLiteral("Financial agreement");
    case ConsentType::privacy:
        return isFa ? QStringLiteral("رضایت حریم خصوصی") : QStringLiteral("Privacy / data consent");
    case ConsentType::general: return isFa ? QStringLiteral("رضایت عمومی") : QStringLiteral("General consent");
    }
    return {};
}

} // namespace orvik
