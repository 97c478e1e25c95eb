#include "domain/entities/coded_enum.h"
#include "domain/entities/consent_type.h"
#include "domain/entities/document_category.h"
#include "domain/entities/form_enums.h"
#include "domain/entities/radiograph_type.h"
#include "domain/entities/reminder_type.h"

namespace orvik {

namespace {

using L = QLatin1String;

constexpr CodedEnum<ReminderType, 4> reminderTypes{{L("appointment"), L("recall"), L("labCase"), L("custom")}};
constexpr CodedEnum<RadiographType, 6> radiographTypes{
    {L("periapical"), L("bitewing"), L("panoramic"), L("cbct"), L("intraoralPhoto"), L("other")}};
constexpr CodedEnum<DocumentCategory, 5> documentCategories{
    {L("insurance"), L("referral"), L("identification"), L("scannedForm"), L("other")}};
constexpr CodedEnum<FormSignerRelation, 5> signerRelations{
    {L("self"), L("parent"), L("guardian"), L("spouse"), L("other")}};
constexpr CodedEnum<FormFieldType, 10> fieldTypes{{L("section"), L("statement"), L("shortText"), L("longText"),
                                                   L("number"), L("date"), L("yesNo"), L("choice"), L("multiChoice"),
                                                   L("acknowledge")}};
constexpr CodedEnum<FormCategory, 6> formCategories{
    {L("admission"), L("agreement"), L("consent"), L("authorization"), L("clinical"), L("custom")}};
constexpr CodedEnum<ConsentType, 4> consentTypes{{L("treatment"), L("financial"), L("privacy"), L("general")}};

} // namespace

QString ReminderTypeX::code(ReminderType type)
{
    return reminderTypes.code(type);
}
ReminderType ReminderTypeX::fromCode(const QString &text)
{
    return reminderTypes.fromCode(text, ReminderType::custom);
}

QString RadiographTypeX::code(RadiographType type)
{
    return radiographTypes.code(type);
}
RadiographType RadiographTypeX::fromCode(const QString &text)
{
    return radiographTypes.fromCode(text, RadiographType::other);
}

QString DocumentCategoryX::code(DocumentCategory category)
{
    return documentCategories.code(category);
}
DocumentCategory DocumentCategoryX::fromCode(const QString &text)
{
    return documentCategories.fromCode(text, DocumentCategory::other);
}

QString FormSignerRelationX::code(FormSignerRelation relation)
{
    return signerRelations.code(relation);
}
FormSignerRelation FormSignerRelationX::fromCode(const QString &text)
{
    return signerRelations.fromCode(text, FormSignerRelation::self);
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
    return fieldTypes.code(type);
}
FormFieldType FormFieldTypeX::fromCode(const QString &text)
{
    return fieldTypes.fromCode(text, FormFieldType::shortText);
}

QString FormCategoryX::code(FormCategory category)
{
    return formCategories.code(category);
}
FormCategory FormCategoryX::fromCode(const QString &text)
{
    return formCategories.fromCode(text, FormCategory::custom);
}

QString ConsentTypeX::code(ConsentType type)
{
    return consentTypes.code(type);
}
ConsentType ConsentTypeX::fromCode(const QString &text)
{
    return consentTypes.fromCode(text, ConsentType::general);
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
