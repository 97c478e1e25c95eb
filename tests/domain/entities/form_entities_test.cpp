#include "domain/entities/form_answers.h"
#include "domain/entities/form_field.h"
#include "domain/entities/form_submission.h"
#include "domain/entities/form_template.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QDateTime at(int day)
{
    return QDateTime(QDate(2024, 5, day), QTime(9, 0), Qt::UTC);
}

FormTemplate registrationTemplate()
{
    FormTemplate t;
    t.code = QStringLiteral("patient_registration");
    t.id = FormTemplate::builtInId(t.code);
    t.category = FormCategory::admission;
    t.titleEn = QStringLiteral("Patient registration");
    t.titleFa = QStringLiteral("ثبت‌نام بیمار");
    t.requiresSignature = true;
    FormFieldDef name;
    name.key = QStringLiteral("full_name");
    name.labelEn = QStringLiteral("Full name");
    name.prefill = QStringLiteral("patient.fullName");
    t.fields = {name};
    t.createdAt = at(1);
    return t;
}

} // namespace

TEST(FormTemplate, BuiltInAndOverrideIds)
{
    const QString code = QStringLiteral("patient_registration");
    EXPECT_EQ(FormTemplate::builtInId(code), QStringLiteral("builtin:patient_registration"));
    EXPECT_EQ(FormTemplate::overrideId(QStringLiteral("c1"), code), QStringLiteral("c1:builtin:patient_registration"));

    FormTemplate t = registrationTemplate();
    EXPECT_TRUE(t.isUnmodifiedBuiltIn());
    const FormTemplate override = t.copyWith({.id = FormTemplate::overrideId(QStringLiteral("c1"), code)});
    EXPECT_FALSE(override.isUnmodifiedBuiltIn());
    EXPECT_EQ(override.code, code);
}

TEST(FormTemplate, CopyWithKeepsUpdatedAt)
{
    FormTemplate t = registrationTemplate();
    t.updatedAt = at(3);
    const FormTemplate c = t.copyWith({.titleEn = QStringLiteral("Registration"), .active = false, .sortOrder = 4});
    EXPECT_EQ(c.titleEn, QStringLiteral("Registration"));
    EXPECT_FALSE(c.active);
    EXPECT_EQ(c.sortOrder, 4);
    EXPECT_EQ(c.titleFa, t.titleFa);
    EXPECT_EQ(c.updatedAt, at(3));
}

TEST(FormFields, WritesOnlyTheMembersThatSaySomething)
{
    FormFieldDef plain;
    plain.key = QStringLiteral("notes");
    plain.type = FormFieldType::longText;
    plain.labelEn = QStringLiteral("Notes");
    EXPECT_EQ(encodeFormFields({plain}),
              QStringLiteral(R"([{"key":"notes","type":"longText","label_en":"Notes","label_fa":""}])"));

    FormFieldDef choice;
    choice.key = QStringLiteral("smoker");
    choice.type = FormFieldType::multiChoice;
    choice.labelEn = QStringLiteral("Smoking");
    choice.labelFa = QStringLiteral("سیگار");
    choice.required = true;
    choice.helpFa = QStringLiteral("راهنما");
    choice.prefill = QStringLiteral("patient.sex");
    choice.options = {{QStringLiteral("yes"), QStringLiteral("Yes"), QStringLiteral("بله")}};
    EXPECT_EQ(encodeFormFields({choice}),
              QStringLiteral(R"([{"key":"smoker","type":"multiChoice","label_en":"Smoking","label_fa":"سیگار",)"
                             R"("required":true,"help_fa":"راهنما","prefill":"patient.sex",)"
                             R"("options":[{"value":"yes","label_en":"Yes","label_fa":"بله"}]}])"));
}

TEST(FormFields, StoredTextRoundTripsByteForByte)
{
    const QString stored = QStringLiteral(
        R"([{"key":"a","type":"section","label_en":"About you","label_fa":"درباره‌ی شما"},)"
        R"({"key":"b","type":"choice","label_en":"Pick \"one\"","label_fa":"","required":true,"help_en":"Line\nTwo",)"
        R"("options":[{"value":"x","label_en":"X","label_fa":"ایکس"},{"value":"y","label_en":"","label_fa":""}]},)"
        R"({"key":"c","type":"acknowledge","label_en":"I agree","label_fa":"موافقم","prefill":"date.today"}])");
    const QList<FormFieldDef> fields = decodeFormFields(stored);
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[1].type, FormFieldType::choice);
    EXPECT_EQ(fields[1].options.size(), 2);
    EXPECT_EQ(encodeFormFields(fields), stored);
}

TEST(FormFields, LenientDefaultsAndWholeListFailures)
{
    struct Case {
        const char *name;
        QString text;
        int fields;
    };
    const Case cases[] = {
        {"blank", QStringLiteral("  "), 0},
        {"not json", QStringLiteral("[{"), 0},
        {"not an array", QStringLiteral(R"({"key":"a"})"), 0},
        {"non-objects skipped", QStringLiteral(R"([1,"x",null,{"key":"a"},[]])"), 1},
        {"unknown type", QStringLiteral(R"([{"key":"a","type":"signature"}])"), 1},
        {"null members", QStringLiteral(R"([{"key":null,"required":null,"options":null}])"), 1},
        {"option not an object skipped", QStringLiteral(R"([{"key":"a","options":[3,{"value":"v"}]}])"), 1},
        {"required as text", QStringLiteral(R"([{"key":"a"},{"key":"b","required":"yes"}])"), 0},
        {"label as number", QStringLiteral(R"([{"key":"a"},{"key":"b","label_en":5}])"), 0},
        {"type as number", QStringLiteral(R"([{"key":"a","type":3}])"), 0},
        {"options not a list", QStringLiteral(R"([{"key":"a","options":"x"}])"), 0},
        {"option member wrong", QStringLiteral(R"([{"key":"a","options":[{"value":1}]}])"), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeFormFields(c.text).size(), c.fields) << c.name;

    const FormFieldDef bare = decodeFormFields(QStringLiteral(R"([{"type":"signature"}])")).value(0);
    EXPECT_EQ(bare.type, FormFieldType::shortText);
    EXPECT_TRUE(bare.key.isEmpty());
    EXPECT_FALSE(bare.required);
    EXPECT_TRUE(bare.options.isEmpty());
    EXPECT_EQ(decodeFormFields(QStringLiteral(R"([{"options":[{}]}])")).value(0).options.value(0).labelFa, QString());
    EXPECT_TRUE(decodeFormFields(std::optional<QString>()).isEmpty());
}

TEST(FormAnswers, RoundTripKeepsOrderAndNumberKinds)
{
    const QString stored = QStringLiteral(
        R"({"z_name":"Sara \"S\"","age":42,"weight":61.5,"dose":150.0,"ok":true,"teeth":["16","26"],"none":null})");
    const FormAnswers answers = decodeFormAnswers(stored);
    EXPECT_EQ(answers.keys().first(), QStringLiteral("z_name"));
    EXPECT_TRUE(answers.value(QStringLiteral("age")).isInteger());
    EXPECT_EQ(encodeFormAnswers(answers), stored);

    for (const QString &bad :
         {QString(), QStringLiteral(" "), QStringLiteral("{"), QStringLiteral("[1]"), QStringLiteral("\"text\"")})
        EXPECT_TRUE(decodeFormAnswers(bad).isEmpty()) << bad.toStdString();
}

TEST(FormSubmission, FromTemplateIsAnUnsignedDraftCopy)
{
    const FormTemplate t = registrationTemplate();
    const FormAnswers answers{{QStringLiteral("full_name"), QStringLiteral("Sara Ahmadi")}};
    const FormSubmission s = FormSubmission::fromTemplate(answers, at(2), QStringLiteral("s1"), QStringLiteral("p1"), t);
    EXPECT_EQ(s.templateId, QStringLiteral("builtin:patient_registration"));
    EXPECT_EQ(s.templateCode, t.code);
    EXPECT_EQ(s.category, FormCategory::admission);
    EXPECT_EQ(s.titleFa, t.titleFa);
    EXPECT_EQ(encodeFormFields(s.fields), encodeFormFields(t.fields));
    EXPECT_TRUE(s.requiresSignature);
    EXPECT_EQ(s.status, QStringLiteral("draft"));
    EXPECT_FALSE(s.isCompleted());
    EXPECT_EQ(s.answers, answers);
    EXPECT_EQ(s.createdAt, at(2));
    EXPECT_FALSE(s.signedAt || s.signerName || s.signerRelation || s.signaturePath || s.signatureUrl || s.signedLocale);
}

TEST(FormSubmission, RebasingDropsTheSignatureButKeepsStatusAndSigner)
{
    FormSubmission s =
        FormSubmission::fromTemplate({}, at(2), QStringLiteral("s1"), QStringLiteral("p1"), registrationTemplate());
    s = s.copyWith({.notes = QStringLiteral("checked"),
                    .signedAt = at(3),
                    .signedLocale = FormSubmission::signedLocaleFor(QStringLiteral("fa")),
                    .signerName = QStringLiteral("Reza"),
                    .signerRelation = FormSignerRelation::parent,
                    .status = QStringLiteral("completed")});
    s.signatureUrl = QStringLiteral("https://store/sig.png");
    s = s.withSignature(QStringLiteral("/sig.png"));
    EXPECT_EQ(s.signaturePath, QStringLiteral("/sig.png"));
    EXPECT_FALSE(s.signatureUrl);
    s.signatureUrl = QStringLiteral("https://store/sig.png");

    FormTemplate newer = registrationTemplate().copyWith({.id = QStringLiteral("c1:builtin:patient_registration"),
                                                          .titleEn = QStringLiteral("Registration v2"),
                                                          .requiresSignature = false});
    const FormAnswers answers{{QStringLiteral("full_name"), QStringLiteral("Sara")}};
    const FormSubmission r = s.rebasedOn(newer, answers);
    EXPECT_EQ(r.id, QStringLiteral("s1"));
    EXPECT_EQ(r.patientId, QStringLiteral("p1"));
    EXPECT_EQ(r.status, QStringLiteral("completed"));
    EXPECT_TRUE(r.isCompleted());
    EXPECT_EQ(r.signerName, QStringLiteral("Reza"));
    EXPECT_EQ(r.signerRelation, FormSignerRelation::parent);
    EXPECT_EQ(r.notes, QStringLiteral("checked"));
    EXPECT_EQ(r.createdAt, at(2));
    EXPECT_EQ(r.templateId, newer.id);
    EXPECT_EQ(r.titleEn, QStringLiteral("Registration v2"));
    EXPECT_FALSE(r.requiresSignature);
    EXPECT_EQ(r.answers, answers);
    EXPECT_FALSE(r.signedAt || r.signaturePath || r.signatureUrl || r.signedLocale);
}

TEST(FormSubmission, SignedLocaleIsPersianOnlyForFa)
{
    EXPECT_EQ(FormSubmission::signedLocaleFor(QStringLiteral("fa")), QStringLiteral("fa"));
    for (const char *code : {"en", "", "FA", "de"})
        EXPECT_EQ(FormSubmission::signedLocaleFor(QString::fromLatin1(code)), QStringLiteral("en")) << code;
}
