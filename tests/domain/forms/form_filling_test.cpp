#include "core/utils/digits.h"
#include "domain/forms/form_answer_format.h"
#include "domain/forms/form_filling.h"
#include "domain/forms/form_library.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

QDateTime at(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(10, 0));
}

FormFieldDef field(const char *key, FormFieldType type, bool required = false, QList<FormFieldOption> options = {})
{
    FormFieldDef f;
    f.key = QString::fromUtf8(key);
    f.type = type;
    f.labelEn = f.key;
    f.labelFa = f.key;
    f.required = required;
    f.options = std::move(options);
    return f;
}

FormFieldOption option(const char *value, const char16_t *en, const char16_t *fa)
{
    return {QString::fromUtf8(value), u(en), u(fa)};
}

FormTemplate overrideOf(const QString &code, const char *id, std::optional<QDateTime> updated, QDateTime created,
                        const char *title)
{
    FormTemplate t = *FormLibrary::byCode(code);
    t.id = QString::fromUtf8(id);
    t.titleEn = QString::fromUtf8(title);
    t.updatedAt = updated;
    t.createdAt = created;
    return t;
}

QStringList codes(const QList<FormTemplate> &templates)
{
    QStringList out;
    for (const FormTemplate &t : templates)
        out.append(t.code);
    return out;
}

const QString kRegistration = QStringLiteral("patient_registration");

} // namespace

TEST(FormTemplates, LibraryInOrderThenNewestOverridesThenCustomTemplates)
{
    const QList<FormTemplate> plain = resolveTemplates({});
    ASSERT_EQ(plain.size(), 19);
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(plain[i].sortOrder, i);
        EXPECT_EQ(plain[i].code, FormLibrary::templates()[i].code);
    }

    // Equal times: the greater id wins whichever comes first.
    const FormTemplate a = overrideOf(kRegistration, "c1:builtin:a", at(2026, 1, 2), at(2026, 1, 1), "A");
    const FormTemplate b = overrideOf(kRegistration, "c1:builtin:b", at(2026, 1, 2), at(2026, 1, 1), "B");
    EXPECT_EQ(resolveTemplates({a, b})[0].titleEn, QStringLiteral("B"));
    EXPECT_EQ(resolveTemplates({b, a})[0].titleEn, QStringLiteral("B"));
    // A later update wins over a greater id; a missing update time loses to any time.
    const FormTemplate later = overrideOf(kRegistration, "c1:builtin:0", at(2026, 1, 3), at(2026, 1, 1), "Later");
    const FormTemplate undated = overrideOf(kRegistration, "c1:builtin:z", std::nullopt, at(2026, 2, 1), "Undated");
    EXPECT_EQ(resolveTemplates({later, a, b})[0].titleEn, QStringLiteral("Later"));
    EXPECT_EQ(resolveTemplates({undated, a})[0].titleEn, QStringLiteral("A"));
    EXPECT_EQ(resolveTemplates({a})[0].sortOrder, 0);

    // A hidden library template is left out by default and listed when asked.
    FormTemplate hidden = overrideOf(QStringLiteral("privacy_notice"), "c1:builtin:privacy_notice", at(2026, 1, 1),
                                     at(2026, 1, 1), "Privacy");
    hidden.active = false;
    EXPECT_FALSE(codes(resolveTemplates({hidden})).contains(QStringLiteral("privacy_notice")));
    const QList<FormTemplate> all = resolveTemplates({hidden}, true);
    EXPECT_EQ(all.size(), 19);
    EXPECT_EQ(all[4].code, QStringLiteral("privacy_notice"));
    EXPECT_EQ(all[4].sortOrder, 4);
    EXPECT_FALSE(all[4].active);

    // Custom templates follow by sort order, then English title; inactive ones only when asked.
    FormTemplate c1;
    c1.id = QStringLiteral("x1");
    c1.code = QStringLiteral("custom_1");
    c1.titleEn = QStringLiteral("Zeta");
    c1.sortOrder = 2;
    FormTemplate c2 = c1;
    c2.id = QStringLiteral("x2");
    c2.code = QStringLiteral("custom_2");
    c2.titleEn = QStringLiteral("Beta");
    FormTemplate c3 = c1;
    c3.id = QStringLiteral("x3");
    c3.code = QStringLiteral("custom_3");
    c3.titleEn = QStringLiteral("Alpha");
    c3.sortOrder = 1;
    FormTemplate c4 = c1;
    c4.id = QStringLiteral("x4");
    c4.code = QStringLiteral("custom_4");
    c4.active = false;
    EXPECT_EQ(codes(resolveTemplates({c1, c2, c3, c4})).mid(19),
              (QStringList{QStringLiteral("custom_3"), QStringLiteral("custom_2"), QStringLiteral("custom_1")}));
    EXPECT_EQ(resolveTemplates({c1, c2, c3, c4}, true).size(), 23);
}

TEST(FormPrefill, KeysResolveTrimmedAndChoicesStoreTheirOptionValue)
{
    FormPrefillSource source;
    source.firstName = QStringLiteral("  Sara ");
    source.lastName = QStringLiteral("Ahmadi");
    source.dateOfBirth = at(1990, 3, 7);
    source.phone = QStringLiteral("   ");
    source.clinicName = QStringLiteral("Orvik Dental");
    source.today = at(2026, 12, 17);
    EXPECT_EQ(source.resolve(QStringLiteral("patient.fullName")), QStringLiteral("Sara  Ahmadi"));
    EXPECT_EQ(source.resolve(QStringLiteral("patient.firstName")), QStringLiteral("Sara"));
    EXPECT_EQ(source.resolve(QStringLiteral("patient.dateOfBirth")), QStringLiteral("1990-03-07"));
    EXPECT_EQ(source.resolve(QStringLiteral("date.today")), QStringLiteral("2026-12-17"));
    EXPECT_EQ(source.resolve(QStringLiteral("patient.phone")), std::nullopt);
    EXPECT_EQ(source.resolve(QStringLiteral("patient.unknown")), std::nullopt);
    EXPECT_EQ(FormPrefillSource{}.fullName(), std::nullopt);

    FormFieldDef sex = field("sex", FormFieldType::choice, false,
                             {option("male", u"Male", u"مرد"), option("female", u"Female", u"زن")});
    sex.prefill = QStringLiteral("patient.sex");
    FormFieldDef name = field("name", FormFieldType::shortText);
    name.prefill = QStringLiteral("clinic.name");
    FormFieldDef heading = field("h", FormFieldType::section);
    heading.prefill = QStringLiteral("clinic.name");
    FormFieldDef many = field("many", FormFieldType::multiChoice, false, sex.options);
    many.prefill = QStringLiteral("patient.sex");

    struct Case {
        const char16_t *word;
        std::optional<QString> stored;
    } cases[] = {
        {u"FEMALE", QStringLiteral("female")}, {u"female", QStringLiteral("female")}, {u" زن ", QStringLiteral("female")},
        {u"Male", QStringLiteral("male")},     {u"other", std::nullopt},
    };
    for (const Case &c : cases) {
        source.sex = u(c.word);
        const FormAnswers answers = prefillAnswers({heading, sex, name, many}, source);
        EXPECT_FALSE(answers.contains(QStringLiteral("h")));
        EXPECT_EQ(answers.value(QStringLiteral("name")).toString(), QStringLiteral("Orvik Dental"));
        if (c.stored) {
            EXPECT_EQ(answers.value(QStringLiteral("sex")).toString(), *c.stored) << QString(u(c.word)).toStdString();
            EXPECT_EQ(answers.value(QStringLiteral("many")), json::Value(json::Array{json::Value(*c.stored)}));
        } else {
            EXPECT_FALSE(answers.contains(QStringLiteral("sex")));
            EXPECT_FALSE(answers.contains(QStringLiteral("many")));
        }
    }
}

TEST(FormPrefill, AdultsSignThemselvesAndMinorsGetAParent)
{
    FormPrefillSource source;
    source.firstName = QStringLiteral("Ali");
    source.lastName = QStringLiteral("Rezaei");
    source.today = at(2026, 12, 17);

    source.dateOfBirth = at(2008, 12, 17); // 18 today
    EXPECT_EQ(defaultSigner(source), qMakePair(std::optional(QStringLiteral("Ali Rezaei")), FormSignerRelation::self));
    source.dateOfBirth = at(2008, 12, 18); // 18 tomorrow
    EXPECT_EQ(defaultSigner(source), qMakePair(std::optional<QString>(), FormSignerRelation::parent));
    source.dateOfBirth.reset();
    EXPECT_EQ(defaultSigner(source).second, FormSignerRelation::self);
    EXPECT_EQ(ageOn(QDate(2000, 2, 29), QDate(2026, 2, 28)), 25);
    EXPECT_EQ(ageOn(QDate(2000, 2, 29), QDate(2026, 3, 1)), 26);
}

TEST(FormCompletion, AnswersCountByFieldType)
{
    struct Case {
        FormFieldType type;
        json::Value value;
        bool answered;
    } cases[] = {
        {FormFieldType::section, json::Value(), true},
        {FormFieldType::shortText, json::Value(), false},
        {FormFieldType::shortText, json::Value("  "), false},
        {FormFieldType::longText, json::Value(" x "), true},
        {FormFieldType::number, json::Value(0), true},
        {FormFieldType::number, json::Value(" "), false},
        {FormFieldType::number, json::Value(true), false},
        {FormFieldType::date, json::Value("2026-01-01"), true},
        {FormFieldType::yesNo, json::Value(false), true},
        {FormFieldType::yesNo, json::Value("no"), false},
        {FormFieldType::multiChoice, json::Value(json::Array{}), false},
        {FormFieldType::multiChoice, json::Value(json::Array{json::Value("a")}), true},
        {FormFieldType::acknowledge, json::Value(false), false},
        {FormFieldType::acknowledge, json::Value(true), true},
        {FormFieldType::choice, json::Value(""), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isAnswered(field("k", c.type), c.value), c.answered) << int(c.type) << " " << c.value.toJson().toStdString();

    // Only sections and statements: nothing to answer.
    EXPECT_DOUBLE_EQ(completionRatio({field("s", FormFieldType::section), field("t", FormFieldType::statement)}, {}), 1.0);
    const QList<FormFieldDef> fields{field("s", FormFieldType::section), field("req", FormFieldType::shortText, true),
                                     field("opt", FormFieldType::shortText), field("ack", FormFieldType::acknowledge, true)};
    FormAnswers answers;
    answers.insert(QStringLiteral("req"), QStringLiteral("yes"));
    answers.insert(QStringLiteral("ack"), false);
    EXPECT_DOUBLE_EQ(completionRatio(fields, answers), 1.0 / 3.0);
    const QList<FormFieldDef> missing = missingRequired(fields, answers);
    ASSERT_EQ(missing.size(), 1);
    EXPECT_EQ(missing[0].key, QStringLiteral("ack"));
    EXPECT_FALSE(gatesCompletion(field("s", FormFieldType::section, true)));

    FormSubmission s;
    s.signerName = QStringLiteral(" ");
    s.signerRelation = FormSignerRelation::self;
    EXPECT_FALSE(hasSigner(s));
    s.signerName = QStringLiteral("Ali");
    EXPECT_TRUE(hasSigner(s));
    s.signerRelation.reset();
    EXPECT_FALSE(hasSigner(s));
}

TEST(FormDrafts, ADraftIsCarriedOntoItsChangedTemplate)
{
    FormTemplate tmpl;
    tmpl.id = QStringLiteral("t1");
    tmpl.code = QStringLiteral("custom_1");
    tmpl.titleEn = QStringLiteral("Old");
    tmpl.fields = {field("color", FormFieldType::choice, false, {option("red", u"Red", u"قرمز"), option("blue", u"Blue", u"آبی")}),
                   field("pets", FormFieldType::multiChoice, false,
                         {option("cat", u"Cat", u"گربه"), option("dog", u"Dog", u"سگ"), option("fish", u"Fish", u"ماهی")}),
                   field("ok", FormFieldType::acknowledge), field("note", FormFieldType::shortText),
                   field("gone", FormFieldType::shortText), field("kind", FormFieldType::shortText)};
    FormAnswers answers;
    answers.insert(QStringLiteral("color"), QStringLiteral("red"));
    answers.insert(QStringLiteral("pets"), json::Array{json::Value("fish"), json::Value("cat"), json::Value("dog")});
    answers.insert(QStringLiteral("ok"), true);
    answers.insert(QStringLiteral("note"), QStringLiteral("hello"));
    answers.insert(QStringLiteral("gone"), QStringLiteral("x"));
    answers.insert(QStringLiteral("kind"), QStringLiteral("text"));
    const FormSubmission draft =
        FormSubmission::fromTemplate(answers, at(2026, 1, 1), QStringLiteral("s1"), QStringLiteral("p1"), tmpl);

    // Unchanged: the same draft back.
    const DraftRefresh same = refreshDraft(draft, tmpl);
    EXPECT_FALSE(same.templateUpdated);
    EXPECT_EQ(same.submission.answers, draft.answers);
    EXPECT_FALSE(refreshDraft(draft, std::nullopt).templateUpdated);

    // Only the title changed: moved over with the same answers, not reported as updated.
    FormTemplate retitled = tmpl;
    retitled.titleEn = QStringLiteral("New");
    const DraftRefresh header = refreshDraft(draft, retitled);
    EXPECT_FALSE(header.templateUpdated);
    EXPECT_EQ(header.submission.titleEn, QStringLiteral("New"));
    EXPECT_EQ(header.submission.answers, draft.answers);

    // Fields changed: "red" removed, "fish" removed and the options reordered, "kind" changed type.
    FormTemplate changed = tmpl;
    changed.fields = {field("color", FormFieldType::choice, false, {option("blue", u"Blue", u"آبی")}),
                      field("pets", FormFieldType::multiChoice, false, {option("dog", u"Dog", u"سگ"), option("cat", u"Cat", u"گربه")}),
                      field("ok", FormFieldType::acknowledge), field("note", FormFieldType::shortText),
                      field("kind", FormFieldType::longText)};
    const DraftRefresh moved = refreshDraft(draft, changed);
    EXPECT_TRUE(moved.templateUpdated);
    FormAnswers expected;
    expected.insert(QStringLiteral("pets"), json::Array{json::Value("dog"), json::Value("cat")});
    expected.insert(QStringLiteral("note"), QStringLiteral("hello"));
    EXPECT_EQ(moved.submission.answers, expected);
    EXPECT_EQ(moved.submission.id, QStringLiteral("s1"));
    EXPECT_EQ(moved.submission.fields.size(), 5);

    // A completed form is never touched.
    FormSubmission done = draft;
    done.status = QStringLiteral("completed");
    EXPECT_EQ(refreshDraft(done, changed).submission.fields.size(), 6);
}

TEST(FormDrafts, LatestDraftAndOutstandingRecommendedForms)
{
    FormSubmission a;
    a.id = QStringLiteral("a");
    a.templateCode = QStringLiteral("x");
    a.status = QStringLiteral("draft");
    a.createdAt = at(2026, 1, 1);
    FormSubmission b = a;
    b.id = QStringLiteral("b");
    b.createdAt = at(2026, 2, 1);
    FormSubmission c = b;
    c.id = QStringLiteral("c");
    FormSubmission done = a;
    done.id = QStringLiteral("d");
    done.status = QStringLiteral("completed");
    done.createdAt = at(2026, 3, 1);
    EXPECT_EQ(latestDraftFor(QStringLiteral("x"), {a, b, c, done})->id, QStringLiteral("b"));
    EXPECT_EQ(latestDraftFor(QStringLiteral("y"), {a}), std::nullopt);

    Consent financial;
    financial.type = ConsentType::financial;
    financial.status = QStringLiteral("signed");
    Consent unsignedPrivacy;
    unsignedPrivacy.type = ConsentType::privacy;
    unsignedPrivacy.status = QStringLiteral("draft");
    IntakeForm intake;
    intake.status = QStringLiteral("completed");
    const QSet<QString> covered = formCodesCoveredByOlderPaperwork({financial, unsignedPrivacy}, {intake});
    EXPECT_EQ(covered, (QSet<QString>{QStringLiteral("financial_agreement"), QStringLiteral("health_history_update")}));

    QList<FormTemplate> templates = resolveTemplates({});
    for (FormTemplate &t : templates) {
        if (t.code == QLatin1String("health_history_update"))
            t.recommended = true;
    }
    FormSubmission registration = done;
    registration.templateCode = kRegistration;
    EXPECT_EQ(codes(outstandingRecommended(templates, {registration}, covered)),
              (QStringList{QStringLiteral("cancellation_policy"), QStringLiteral("privacy_notice")}));
}

TEST(FormDrafts, GroupsAndBothLanguages)
{
    const auto groups = groupByCategory(resolveTemplates({}));
    ASSERT_FALSE(groups.isEmpty());
    EXPECT_EQ(groups[0].first, FormLibrary::templates()[0].category);
    int total = 0;
    for (const auto &g : groups)
        total += int(g.second.size());
    EXPECT_EQ(total, 19);
    EXPECT_EQ(bothLanguages(QStringLiteral(" Title "), QStringLiteral("  ")),
              qMakePair(QStringLiteral("Title"), QStringLiteral("Title")));
    EXPECT_EQ(bothLanguages(QString(), u(u" عنوان")), qMakePair(u(u"عنوان"), u(u"عنوان")));
}

TEST(FormAnswerText, RendersEachTypeAndFormatsNumbers)
{
    const FormDateFormatter dates = [](const QDateTime &d) { return d.date().toString(QStringLiteral("dd/MM/yyyy")); };
    const FormFieldDef choice = field("c", FormFieldType::choice, false, {option("a", u"Apple", u"سیب"), option("b", u"", u"")});
    const FormFieldDef many = field("m", FormFieldType::multiChoice, false, choice.options);
    struct Case {
        FormFieldDef f;
        json::Value value;
        bool fa;
        const char16_t *text;
    } cases[] = {
        {field("s", FormFieldType::shortText), json::Value(" hi "), false, u"hi"},
        {field("n", FormFieldType::number), json::Value(12), false, u"12"},
        {field("d", FormFieldType::date), json::Value("2026-03-04"), false, u"04/03/2026"},
        {field("d", FormFieldType::date), json::Value("soon"), false, u""},
        {field("y", FormFieldType::yesNo), json::Value(true), true, u"بله"},
        {field("y", FormFieldType::yesNo), json::Value(false), false, u"No"},
        {field("y", FormFieldType::yesNo), json::Value("yes"), false, u""},
        {choice, json::Value("a"), true, u"سیب"},
        {choice, json::Value("b"), false, u"b"},
        {choice, json::Value("zzz"), false, u"zzz"},
        {many, json::Value(json::Array{json::Value("a"), json::Value("b")}), true, u"سیب، b"},
        {many, json::Value("a"), false, u""},
        {field("k", FormFieldType::acknowledge), json::Value(true), true, u"تأیید شد"},
        {field("k", FormFieldType::acknowledge), json::Value(false), false, u""},
        {field("s", FormFieldType::section), json::Value("x"), false, u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(renderAnswer(c.f, c.value, c.fa, dates), u(c.text)) << c.value.toJson().toStdString();

    const FormMoneyFormatter money = [](double amount) { return QStringLiteral("$") + QString::number(amount); };
    FormFieldDef total = field("estimated_total", FormFieldType::number);
    FormFieldDef count = field("visits", FormFieldType::number);
    EXPECT_TRUE(isMoneyField(total));
    EXPECT_FALSE(isMoneyField(count));
    EXPECT_EQ(formatFormAnswer(total, json::Value("1,250.5"), true, dates, money), QStringLiteral("$1250.5"));
    EXPECT_EQ(formatFormAnswer(total, json::Value("about 5"), false, dates, money), QStringLiteral("about 5"));
    EXPECT_EQ(formatFormAnswer(count, json::Value("1,250.5"), true, dates, money), u(u"۱٬۲۵۰٫۵"));
    EXPECT_EQ(formatFormAnswer(count, json::Value(u"۱٬۲۵۰٫۵"), false, dates, money), QStringLiteral("1,250.5"));
    EXPECT_EQ(formatFormAnswer(field("s", FormFieldType::shortText), json::Value("12"), true, dates, money),
              QStringLiteral("12"));

    // Separators only between digits.
    EXPECT_EQ(localizeDigits(QStringLiteral("a.b, 3. 4,5"), true), u(u"a.b, ۳. ۴٬۵"));
    struct Amount {
        const char16_t *typed;
        std::optional<double> amount;
    } amounts[] = {{u" 1,250.5 ", 1250.5}, {u"۱٬۲۵۰٫۵", 1250.5}, {u"٣٠", 30.0}, {u"-5", std::nullopt},
                   {u"1 000", std::nullopt}, {u"1.", std::nullopt}, {u"", std::nullopt}, {u"1.2.3", std::nullopt}};
    for (const Amount &a : amounts)
        EXPECT_EQ(parseTypedAmount(u(a.typed)), a.amount) << QString(u(a.typed)).toStdString();

    EXPECT_EQ(parseIsoDate(json::Value("2026-03-04T10:30:00")), QDateTime(QDate(2026, 3, 4), QTime(10, 30)));
    EXPECT_EQ(parseIsoDate(json::Value(5)), std::nullopt);
    EXPECT_EQ(formatIsoDate(QDateTime(QDate(987, 1, 2), QTime())), QStringLiteral("0987-01-02"));
}

TEST(FormAnswerText, SummaryShowsTheFirstThreeAnsweredQuestions)
{
    QList<FormFieldDef> fields{field("s", FormFieldType::section), field("ack", FormFieldType::acknowledge)};
    FormAnswers answers;
    answers.insert(QStringLiteral("ack"), true);
    for (const char *key : {"a", "b", "empty", "c", "d", "e"}) {
        fields.append(field(key, FormFieldType::shortText));
        if (QLatin1String(key) != QLatin1String("empty"))
            answers.insert(QString::fromUtf8(key), QString::fromUtf8(key).toUpper());
    }
    const FormAnswerRenderer render = [](const FormFieldDef &f, const json::Value &v) {
        return renderAnswer(f, v, false, [](const QDateTime &) { return QString(); });
    };
    EXPECT_EQ(summarizeAnswers(fields, answers, false, render), QStringLiteral("a: A · b: B · c: C"));
    EXPECT_EQ(summarizeAnswers(fields, answers, true, render), u(u"a: A، b: B، c: C"));
}

TEST(PendingIntakeAttach, TheIntakeIsCompletedUnderTheDerivedId)
{
    PendingIntake pending;
    pending.id = QStringLiteral("p9");
    pending.patientId = QStringLiteral("pat");
    pending.chiefComplaint = QStringLiteral("Toothache");
    pending.conditions = {QStringLiteral("asthma")};
    pending.medications = QStringLiteral("none");
    pending.allergies = QStringLiteral("latex");
    pending.isSmoker = true;
    pending.notes = QStringLiteral("n");
    pending.submittedAt = at(2026, 1, 1);
    const IntakeForm form = intakeFormFromPending(pending, IntakeForm::idForPending(pending.id), at(2026, 2, 2));
    EXPECT_EQ(form.id, QStringLiteral("intake-p9"));
    EXPECT_EQ(form.status, QStringLiteral("completed"));
    EXPECT_EQ(form.createdAt, at(2026, 2, 2));
    EXPECT_EQ(form.chiefComplaint, QStringLiteral("Toothache"));
    EXPECT_EQ(form.conditions, QStringList{QStringLiteral("asthma")});
    EXPECT_EQ(form.allergies, QStringLiteral("latex"));
    EXPECT_TRUE(form.isSmoker);
    EXPECT_FALSE(form.isPregnant);
    EXPECT_FALSE(form.signedAt);
    EXPECT_FALSE(form.signerName);
}
