#include "domain/entities/consent_type.h"
#include "domain/entities/document_category.h"
#include "domain/entities/form_enums.h"
#include "domain/entities/radiograph_type.h"
#include "domain/entities/reminder_type.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Every value encodes to its name and decodes back, in declaration order.
template <class X, class E>
void expectRoundTrip(std::initializer_list<std::pair<E, const char *>> values)
{
    int index = 0;
    for (const auto &[value, name] : values) {
        EXPECT_EQ(static_cast<int>(value), index++) << name;
        EXPECT_EQ(X::code(value), QLatin1String(name));
        EXPECT_EQ(X::fromCode(QLatin1String(name)), value) << name;
    }
}

} // namespace

TEST(CodedEnums, EveryValueIsStoredByItsExactName)
{
    expectRoundTrip<ReminderTypeX, ReminderType>({{ReminderType::appointment, "appointment"},
                                                  {ReminderType::recall, "recall"},
                                                  {ReminderType::labCase, "labCase"},
                                                  {ReminderType::custom, "custom"}});
    expectRoundTrip<RadiographTypeX, RadiographType>({{RadiographType::periapical, "periapical"},
                                                      {RadiographType::bitewing, "bitewing"},
                                                      {RadiographType::panoramic, "panoramic"},
                                                      {RadiographType::cbct, "cbct"},
                                                      {RadiographType::intraoralPhoto, "intraoralPhoto"},
                                                      {RadiographType::other, "other"}});
    expectRoundTrip<DocumentCategoryX, DocumentCategory>({{DocumentCategory::insurance, "insurance"},
                                                          {DocumentCategory::referral, "referral"},
                                                          {DocumentCategory::identification, "identification"},
                                                          {DocumentCategory::scannedForm, "scannedForm"},
                                                          {DocumentCategory::other, "other"}});
    expectRoundTrip<FormSignerRelationX, FormSignerRelation>({{FormSignerRelation::self, "self"},
                                                              {FormSignerRelation::parent, "parent"},
                                                              {FormSignerRelation::guardian, "guardian"},
                                                              {FormSignerRelation::spouse, "spouse"},
                                                              {FormSignerRelation::other, "other"}});
    expectRoundTrip<FormFieldTypeX, FormFieldType>({{FormFieldType::section, "section"},
                                                    {FormFieldType::statement, "statement"},
                                                    {FormFieldType::shortText, "shortText"},
                                                    {FormFieldType::longText, "longText"},
                                                    {FormFieldType::number, "number"},
                                                    {FormFieldType::date, "date"},
                                                    {FormFieldType::yesNo, "yesNo"},
                                                    {FormFieldType::choice, "choice"},
                                                    {FormFieldType::multiChoice, "multiChoice"},
                                                    {FormFieldType::acknowledge, "acknowledge"}});
    expectRoundTrip<FormCategoryX, FormCategory>({{FormCategory::admission, "admission"},
                                                  {FormCategory::agreement, "agreement"},
                                                  {FormCategory::consent, "consent"},
                                                  {FormCategory::authorization, "authorization"},
                                                  {FormCategory::clinical, "clinical"},
                                                  {FormCategory::custom, "custom"}});
    expectRoundTrip<ConsentTypeX, ConsentType>({{ConsentType::treatment, "treatment"},
                                                {ConsentType::financial, "financial"},
                                                {ConsentType::privacy, "privacy"},
                                                {ConsentType::general, "general"}});
}

TEST(CodedEnums, AnythingButTheExactNameDecodesToTheDefault)
{
    for (const QString &text : {u("IntraoralPhoto"), u(" intraoralPhoto"), u("intraoral_photo"), QString(), u("")})
        EXPECT_EQ(RadiographTypeX::fromCode(text), RadiographType::other) << text.toStdString();
    EXPECT_EQ(FormFieldTypeX::fromCode(u("multi_choice")), FormFieldType::shortText);
    EXPECT_EQ(FormFieldTypeX::fromCode(u("signature")), FormFieldType::shortText);
    EXPECT_EQ(FormCategoryX::fromCode(u("Consent")), FormCategory::custom);
    EXPECT_EQ(DocumentCategoryX::fromCode(QString()), DocumentCategory::other);
    EXPECT_EQ(DocumentCategoryX::fromCode(u("x-ray")), DocumentCategory::other);
    EXPECT_EQ(ConsentTypeX::fromCode(QString()), ConsentType::general);
    EXPECT_EQ(ReminderTypeX::fromCode(u("birthday")), ReminderType::custom);
    EXPECT_EQ(ReminderTypeX::fromCode(u("lab_case")), ReminderType::custom);
    EXPECT_EQ(FormSignerRelationX::fromCode(u("uncle")), FormSignerRelation::self);
}

TEST(CodedEnums, SignerRelationLabelsAndConsentTitles)
{
    const struct {
        FormSignerRelation relation;
        const char *en;
        const char *fa;
    } relations[] = {
        {FormSignerRelation::self, "The patient", "خودِ بیمار"},
        {FormSignerRelation::parent, "Parent", "والد"},
        {FormSignerRelation::guardian, "Legal guardian", "قیّم قانونی"},
        {FormSignerRelation::spouse, "Spouse", "همسر"},
        {FormSignerRelation::other, "Other", "سایر"},
    };
    for (const auto &r : relations) {
        EXPECT_EQ(FormSignerRelationX::label(r.relation, false), u(r.en));
        EXPECT_EQ(FormSignerRelationX::label(r.relation, true), u(r.fa));
    }
    EXPECT_EQ(FormSignerRelationX::label(FormSignerRelationX::fromCode(u("guardian")), true), u("قیّم قانونی"));
    EXPECT_EQ(FormSignerRelationX::label(FormSignerRelationX::fromCode(u("stranger")), false), u("The patient"));

    const struct {
        ConsentType type;
        const char *en;
        const char *fa;
    } titles[] = {
        {ConsentType::treatment, "Treatment consent", "رضایت درمان"},
        {ConsentType::financial, "Financial agreement", "توافق مالی"},
        {ConsentType::privacy, "Privacy / data consent", "رضایت حریم خصوصی"},
        {ConsentType::general, "General consent", "رضایت عمومی"},
    };
    for (const auto &t : titles) {
        EXPECT_EQ(ConsentTemplates::titleFor(t.type, false), u(t.en));
        EXPECT_EQ(ConsentTemplates::titleFor(t.type, true), u(t.fa));
    }
}
