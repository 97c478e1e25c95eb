#include "domain/entities/form_field.h"
#include "domain/forms/form_library.h"
#include "domain/forms/intake_constants.h"

#include "support/test_env.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// The library as transcribed by hand into the fixture; long statements are given by their opening
// sentence and their length in each language.
QJsonObject fixture()
{
    QFile file(test::sourcePath(QStringLiteral("domain/forms/form_library_fixture.json")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

std::string s(const QString &text)
{
    return text.toStdString();
}

qsizetype lengthWithoutJoiners(const QString &text)
{
    return QString(text).remove(QChar(0x200C)).size();
}

void expectSameField(const FormFieldDef &a, const FormFieldDef &b)
{
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.labelEn, b.labelEn);
    EXPECT_EQ(a.labelFa, b.labelFa);
    EXPECT_EQ(a.required, b.required);
    EXPECT_EQ(a.helpEn, b.helpEn);
    EXPECT_EQ(a.helpFa, b.helpFa);
    EXPECT_EQ(a.prefill, b.prefill);
    ASSERT_EQ(a.options.size(), b.options.size());
    for (qsizetype i = 0; i < a.options.size(); ++i) {
        EXPECT_EQ(a.options[i].value, b.options[i].value);
        EXPECT_EQ(a.options[i].labelEn, b.options[i].labelEn);
        EXPECT_EQ(a.options[i].labelFa, b.options[i].labelFa);
    }
}

} // namespace

TEST(FormLibrary, MatchesTheTranscribedFixtureFieldByField)
{
    const QJsonArray expected = fixture().value(QStringLiteral("templates")).toArray();
    const QList<FormTemplate> &library = FormLibrary::templates();
    ASSERT_EQ(expected.size(), 19);
    ASSERT_EQ(library.size(), expected.size());
    for (qsizetype t = 0; t < library.size(); ++t) {
        const FormTemplate &form = library[t];
        const QJsonObject want = expected[t].toObject();
        SCOPED_TRACE(s(want.value(QStringLiteral("code")).toString()));
        EXPECT_EQ(form.code, want.value(QStringLiteral("code")).toString());
        EXPECT_EQ(FormCategoryX::code(form.category), want.value(QStringLiteral("category")).toString());
        EXPECT_EQ(form.recommended, want.value(QStringLiteral("recommended")).toBool());
        EXPECT_EQ(form.titleEn, want.value(QStringLiteral("titleEn")).toString());
        EXPECT_EQ(form.titleFa, want.value(QStringLiteral("titleFa")).toString());
        EXPECT_EQ(form.descriptionEn, want.value(QStringLiteral("descriptionEn")).toString());
        EXPECT_EQ(form.descriptionFa, want.value(QStringLiteral("descriptionFa")).toString());
        // The values every library form shares.
        EXPECT_EQ(form.id, QStringLiteral("builtin:") + form.code);
        EXPECT_TRUE(form.isUnmodifiedBuiltIn());
        EXPECT_TRUE(form.requiresSignature);
        EXPECT_TRUE(form.active);
        EXPECT_FALSE(form.builtIn);
        EXPECT_EQ(form.sortOrder, 0);
        EXPECT_FALSE(form.createdAt.isValid());
        EXPECT_FALSE(form.updatedAt.has_value());

        const QJsonArray fields = want.value(QStringLiteral("fields")).toArray();
        ASSERT_EQ(form.fields.size(), fields.size());
        for (qsizetype f = 0; f < fields.size(); ++f) {
            const FormFieldDef &field = form.fields[f];
            const QJsonObject w = fields[f].toObject();
            SCOPED_TRACE(s(w.value(QStringLiteral("key")).toString()));
            EXPECT_EQ(field.key, w.value(QStringLiteral("key")).toString());
            EXPECT_EQ(FormFieldTypeX::code(field.type), w.value(QStringLiteral("type")).toString());
            EXPECT_EQ(field.required, w.value(QStringLiteral("required")).toBool());
            EXPECT_EQ(field.prefill, w.value(QStringLiteral("prefill")).toString());
            EXPECT_EQ(field.helpEn, w.value(QStringLiteral("helpEn")).toString());
            EXPECT_EQ(field.helpFa, w.value(QStringLiteral("helpFa")).toString());
            const QJsonArray options = w.value(QStringLiteral("options")).toArray();
            ASSERT_EQ(field.options.size(), options.size());
            for (qsizetype o = 0; o < options.size(); ++o) {
                const QJsonObject wo = options[o].toObject();
                EXPECT_EQ(field.options[o].value, wo.value(QStringLiteral("value")).toString());
                EXPECT_EQ(field.options[o].labelEn, wo.value(QStringLiteral("labelEn")).toString());
                EXPECT_EQ(field.options[o].labelFa, wo.value(QStringLiteral("labelFa")).toString());
            }
            if (w.contains(QStringLiteral("statement"))) {
                // Written out in full: the given opening, then about the given length in each language.
                const QJsonObject st = w.value(QStringLiteral("statement")).toObject();
                EXPECT_EQ(field.type, FormFieldType::statement);
                EXPECT_TRUE(field.labelEn.startsWith(st.value(QStringLiteral("opening")).toString())) << s(field.labelEn);
                const double en = st.value(QStringLiteral("lengthEn")).toDouble();
                const double fa = st.value(QStringLiteral("lengthFa")).toDouble();
                EXPECT_NEAR(double(field.labelEn.size()), en, en * 0.25);
                EXPECT_NEAR(double(lengthWithoutJoiners(field.labelFa)), fa, fa * 0.25);
            } else {
                EXPECT_EQ(field.labelEn, w.value(QStringLiteral("labelEn")).toString());
                EXPECT_EQ(field.labelFa, w.value(QStringLiteral("labelFa")).toString());
            }
        }
    }
}

TEST(FormLibrary, CodesIdsAndKeysAreUnique)
{
    QSet<QString> ids;
    for (const FormTemplate &form : FormLibrary::templates()) {
        SCOPED_TRACE(s(form.code));
        EXPECT_TRUE(form.id.startsWith(QStringLiteral("builtin:")));
        EXPECT_FALSE(ids.contains(form.id));
        ids.insert(form.id);
        QSet<QString> keys;
        for (const FormFieldDef &field : form.fields) {
            EXPECT_FALSE(keys.contains(field.key)) << s(field.key);
            keys.insert(field.key);
            EXPECT_FALSE(field.labelEn.trimmed().isEmpty()) << s(field.key);
            EXPECT_FALSE(field.labelFa.trimmed().isEmpty()) << s(field.key);
            const bool choice = field.type == FormFieldType::choice || field.type == FormFieldType::multiChoice;
            EXPECT_EQ(choice, !field.options.isEmpty()) << s(field.key);
        }
        // Every form ends by asking the signer to confirm.
        EXPECT_EQ(form.fields.last().type, FormFieldType::acknowledge);
        EXPECT_TRUE(form.fields.last().required);
    }
    EXPECT_EQ(FormLibrary::codes().size(), 19);
    EXPECT_TRUE(FormLibrary::codes().contains(QStringLiteral("consent_whitening")));
    EXPECT_FALSE(FormLibrary::codes().contains(QStringLiteral("custom_1700000000000")));
    EXPECT_EQ(FormLibrary::byCode(QStringLiteral("patient_registration"))->id,
              QStringLiteral("builtin:patient_registration"));
    EXPECT_FALSE(FormLibrary::byCode(QStringLiteral("Patient_Registration")).has_value());
}

TEST(FormLibrary, EveryTemplateRoundTripsThroughTheFieldsJson)
{
    for (const FormTemplate &form : FormLibrary::templates()) {
        SCOPED_TRACE(s(form.code));
        const QList<FormFieldDef> decoded = decodeFormFields(encodeFormFields(form.fields));
        ASSERT_EQ(decoded.size(), form.fields.size());
        for (qsizetype i = 0; i < decoded.size(); ++i)
            expectSameField(decoded[i], form.fields[i]);
    }
}

TEST(FormLibrary, PersianTextsKeepTheirJoiners)
{
    const FormTemplate registration = *FormLibrary::byCode(QStringLiteral("patient_registration"));
    EXPECT_EQ(registration.titleFa, QStringLiteral("ثبت\u200Cنام و پذیرش بیمار"));
    const FormTemplate cancellation = *FormLibrary::byCode(QStringLiteral("cancellation_policy"));
    EXPECT_EQ(
        cancellation.fields.last().labelFa,
        QStringLiteral("سیاست نوبت\u200Cدهی، لغو نوبت و تأخیر را خوانده\u200Cام و پذیرفته\u200Cام، و می\u200Cپذیرم "
                       "هرگاه نتوانم مراجعه کنم، در نخستین فرصت اطلاع دهم."));
    // Verb prefixes, plurals after a joining letter and the ezafe after a silent heh, anywhere in the
    // library, hand-written statements included: none may have lost its joiner.
    const QRegularExpression lost(QStringLiteral(
        "(?<![\\p{L}\\x{200C}])(?:ن?می)(?!ان|ز|نا|کرو|لی|ل[^\\p{L}]|وه)\\p{L}"
        "|(?<=[بپتثجچحخسشصضطظعغفقکگلمنهی])(?<!تن)(?<!گرانب)(?:خوانده|داده|کرده|شده)?(?:ها|های)(?![\\p{L}])"));
    for (const FormTemplate &form : FormLibrary::templates()) {
        QStringList texts{form.titleFa, form.descriptionFa};
        for (const FormFieldDef &field : form.fields) {
            texts << field.labelFa << field.helpFa;
            for (const FormFieldOption &option : field.options)
                texts << option.labelFa;
        }
        for (const QString &text : texts) {
            const auto match = lost.match(text);
            EXPECT_FALSE(match.hasMatch())
                << form.code.toStdString() << ": "
                << text.mid(std::max<qsizetype>(0, match.capturedStart() - 12), 30).toStdString();
        }
    }
}

TEST(FormLibrary, EnglishLabelOfPriorReactionEndsWithALatinQuestionMark)
{
    const FormTemplate anaesthesia = *FormLibrary::byCode(QStringLiteral("consent_anesthesia"));
    const auto it = std::find_if(anaesthesia.fields.cbegin(), anaesthesia.fields.cend(),
                                 [](const FormFieldDef &f) { return f.key == QLatin1String("prior_reaction"); });
    ASSERT_NE(it, anaesthesia.fields.cend());
    EXPECT_TRUE(it->labelEn.endsWith(QStringLiteral("(epinephrine)?")));
    EXPECT_TRUE(it->labelFa.endsWith(QStringLiteral("؟")));
}

TEST(IntakeConstants, ConditionsAndTheirLabels)
{
    const QJsonArray expected = fixture().value(QStringLiteral("conditions")).toArray();
    const QList<MedicalCondition> &conditions = IntakeConstants::conditions();
    ASSERT_EQ(conditions.size(), 15);
    ASSERT_EQ(expected.size(), conditions.size());
    for (qsizetype i = 0; i < conditions.size(); ++i) {
        const QJsonObject w = expected[i].toObject();
        EXPECT_EQ(conditions[i].code, w.value(QStringLiteral("code")).toString());
        EXPECT_EQ(conditions[i].labelEn, w.value(QStringLiteral("labelEn")).toString());
        EXPECT_EQ(conditions[i].labelFa, w.value(QStringLiteral("labelFa")).toString());
    }
    EXPECT_EQ(IntakeConstants::label(QStringLiteral("diabetes"), true), QStringLiteral("دیابت"));
    EXPECT_EQ(IntakeConstants::label(QStringLiteral("diabetes"), false), QStringLiteral("Diabetes"));
    EXPECT_EQ(IntakeConstants::label(QStringLiteral("Diabetes"), true), QStringLiteral("Diabetes"));
    EXPECT_EQ(IntakeConstants::label(QStringLiteral("anticoagulants"), true),
              QStringLiteral("داروهای رقیق\u200Cکننده خون"));
    EXPECT_FALSE(IntakeConstants::byCode(QStringLiteral("Diabetes")).has_value());
    EXPECT_EQ(IntakeConstants::byCode(QStringLiteral("latex_allergy"))->labelEn, QStringLiteral("Latex allergy"));
}
