#include "core/utils/jalali.h"
#include "data/sync/sync_snapshot.h"
#include "l10n/app_localizations.h"
#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/rules/patient_form_rules.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const PatientsTexts &texts(const char *language)
{
    static const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    static const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    return QByteArray(language) == "fa" ? *fa : *en;
}

Patient storedWithPhone(std::optional<QString> phone)
{
    Patient p;
    p.id = QStringLiteral("p1");
    p.firstName = QStringLiteral("Ali");
    p.lastName = QStringLiteral("Rad");
    p.phoneNumber = phone;
    return p;
}

} // namespace

TEST(PatientFormRules, PhoneChecksFollowTheStoredPhone)
{
    struct Row {
        const char *name;
        std::optional<QString> stored; // none: a new patient
        QString typed;
        bool required;
        std::optional<PatientFieldProblem> problem;
    };
    const std::vector<Row> rows{
        {"stored 12 is optional", QStringLiteral("12"), QStringLiteral("12"), false, std::nullopt},
        {"stored 12 changed to 123", QStringLiteral("12"), QStringLiteral("123"), false, PatientFieldProblem::invalidPhone},
        {"stored 12 cleared", QStringLiteral("12"), QString(), false, std::nullopt},
        {"a good stored phone cleared", QStringLiteral("09121234567"), QStringLiteral("  "), true,
         PatientFieldProblem::required},
        {"a new patient's ten digits after 09", std::nullopt, QStringLiteral("0912123456"), true,
         PatientFieldProblem::mobileLength},
        {"a new patient's international number", std::nullopt, QStringLiteral("+98 912 123 4567"), true, std::nullopt},
        {"Persian digits pass", std::nullopt, QStringLiteral("۰۹۱۲۱۲۳۴۵۶۷"), true, std::nullopt},
        {"a new patient without phone", std::nullopt, QString(), true, PatientFieldProblem::required},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<Patient> editing = row.stored ? std::optional(storedWithPhone(row.stored)) : std::nullopt;
        EXPECT_EQ(ownPhoneRequired(editing), row.required);
        EXPECT_EQ(phoneFieldProblem(row.typed, row.stored, ownPhoneRequired(editing), editing.has_value()), row.problem);
    }
    EXPECT_TRUE(emergencyPhoneRequired(std::nullopt));
    EXPECT_FALSE(emergencyPhoneRequired(storedWithPhone(std::nullopt)));
    EXPECT_EQ(patientFieldProblemText(texts("en"), PatientFieldProblem::invalidPhone),
              QStringLiteral("That doesn't look like a phone number."));
    EXPECT_EQ(patientFieldProblemText(texts("fa"), PatientFieldProblem::mobileLength),
              QStringLiteral("شمارهٔ همراهی که با ۰۹ شروع می\u200Cشود ۱۱ رقم دارد."));
    EXPECT_EQ(patientFieldProblemText(texts("fa"), PatientFieldProblem::required), QStringLiteral("الزامی"));
}

TEST(PatientFormRules, EmailNamesAndTheDetailsCard)
{
    EXPECT_EQ(emailProblem(QStringLiteral("  ")), std::nullopt);
    EXPECT_EQ(emailProblem(QStringLiteral(" a@b.ir ")), std::nullopt);
    EXPECT_EQ(emailProblem(QStringLiteral("a@b")), PatientFieldProblem::invalidEmail);
    EXPECT_EQ(emailProblem(QStringLiteral("a b@c.de")), PatientFieldProblem::invalidEmail);
    EXPECT_EQ(requiredNameProblem(QStringLiteral(" ")), PatientFieldProblem::required);

    struct Row {
        const char *name;
        std::function<void(Patient &)> set;
        bool open;
    };
    const std::vector<Row> rows{
        {"nothing stored", [](Patient &) {}, false},
        {"a date of birth", [](Patient &p) { p.dateOfBirth = QDateTime(QDate(1990, 1, 1), QTime(0, 0)); }, true},
        {"any sex", [](Patient &p) { p.sex = QStringLiteral("something"); }, true},
        {"an e-mail", [](Patient &p) { p.email = QStringLiteral("a@b.ir"); }, true},
        {"a blank e-mail", [](Patient &p) { p.email = QStringLiteral(" "); }, false},
        {"notes", [](Patient &p) { p.medicalHistoryNotes = QStringLiteral("penicillin"); }, true},
        {"a national id", [](Patient &p) { p.nationalId = QStringLiteral("0012345678"); }, true},
        {"a preferred name", [](Patient &p) { p.preferredName = QStringLiteral("Ali"); }, true},
        {"a referral", [](Patient &p) { p.referralSource = QStringLiteral("friend"); }, true},
        {"only Telegram", [](Patient &p) { p.telegramHandle = QStringLiteral("@ali"); }, false},
        {"only an emergency contact",
         [](Patient &p) {
             p.emergencyContactName = QStringLiteral("Sara");
             p.emergencyContactPhone = QStringLiteral("09121234567");
         },
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Patient p = storedWithPhone(std::nullopt);
        row.set(p);
        EXPECT_EQ(detailsStartOpen(p), row.open);
    }
    EXPECT_FALSE(detailsStartOpen(std::nullopt)) << "a new patient starts closed";
}

TEST(PatientFormRules, TheFormIsDirtyOnlyByWhatChangedForReal)
{
    Patient stored = storedWithPhone(QStringLiteral("09121234567"));
    stored.sex = QStringLiteral("M");
    const PatientFormSeed seed = patientFormSeed(stored);
    EXPECT_EQ(seed.sex, QStringLiteral("male"));
    const auto values = [&] {
        PatientFormValues v;
        v.texts = patientFormStartTexts(stored);
        v.sex = QStringLiteral("male");
        return v;
    };
    struct Row {
        const char *name;
        std::function<void(PatientFormValues &)> change;
        bool dirty;
    };
    const std::vector<Row> rows{
        {"untouched", [](PatientFormValues &) {}, false},
        {"a trailing space after the name", [](PatientFormValues &v) { v.texts[0] += QLatin1Char(' '); }, false},
        {"another name", [](PatientFormValues &v) { v.texts[0] = QStringLiteral("Alia"); }, true},
        {"a date of birth", [](PatientFormValues &v) { v.dateOfBirth = QDate(1990, 1, 1); }, true},
        {"another sex", [](PatientFormValues &v) { v.sex = QStringLiteral("female"); }, true},
        {"a photo picked", [](PatientFormValues &v) { v.photoPicked = true; }, true},
        {"a member chosen", [](PatientFormValues &v) { v.memberChosen = true; }, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PatientFormValues v = values();
        row.change(v);
        EXPECT_EQ(patientFormDirty(seed, v), row.dirty);
    }
}

TEST(PatientFormRules, JalaliBirthDatesAndAges)
{
    const QDate today(2026, 5, 1);
    const JalaliYmd now = toJalali(today);
    const JalaliYmd tomorrow = toJalali(today.addDays(1));
    const JalaliYmd tooOld = toJalali(today.addYears(-121));
    struct Row {
        const char *name;
        QString year, month, day;
        std::optional<QDate> date;
    };
    const std::vector<Row> rows{
        {"Esfand 30 of the leap year 1403", "1403", "12", "30", QDate(2025, 3, 20)},
        {"Esfand 30 of the common year 1402", "1402", "12", "30", std::nullopt},
        {"a year in Persian digits", "۱۳۶۵", "1", "1", QDate(1986, 3, 21)},
        {"Mehr 31 does not exist", "1370", "7", "31", std::nullopt},
        {"year 99", "99", "1", "1", std::nullopt},
        {"year 1501", "1501", "1", "1", std::nullopt},
        {"month 13", "1370", "13", "1", std::nullopt},
        {"not a number", "13x0", "1", "1", std::nullopt},
        {"today", QString::number(now.year), QString::number(now.month), QString::number(now.day), today},
        {"tomorrow", QString::number(tomorrow.year), QString::number(tomorrow.month), QString::number(tomorrow.day),
         std::nullopt},
        {"121 years ago", QString::number(tooOld.year), QString::number(tooOld.month), QString::number(tooOld.day),
         std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parseJalaliDob(row.year, row.month, row.day, today), row.date);
    }
    EXPECT_EQ(patientAgeText(texts("en"), today.addYears(-1), today), QStringLiteral("1 yr"));
    EXPECT_EQ(patientAgeText(texts("en"), today, today), QStringLiteral("0 yrs"));
    EXPECT_EQ(patientAgeText(texts("en"), QDate(1990, 6, 1), today), QStringLiteral("35 yrs"));
    EXPECT_EQ(patientAgeText(texts("fa"), today, today), QStringLiteral("۰ سال"));
    EXPECT_EQ(gregorianPickerStart(QDate(1890, 1, 1), today), QDate(1906, 5, 1));
    EXPECT_EQ(gregorianPickerStart(std::nullopt, today), QDate(2000, 1, 1));
    EXPECT_EQ(gregorianPickerStart(QDate(2030, 1, 1), today), today);
}

TEST(PatientFormRules, SavedMessagesInitialsHouseholdAndPhotoBytes)
{
    SyncSnapshot offline;
    offline.phase = SyncPhase::offline;
    SyncSnapshot idlePending;
    idlePending.pending = 2;
    SyncSnapshot syncing;
    syncing.phase = SyncPhase::syncing;
    syncing.pending = 3;
    EXPECT_EQ(patientSavedMessage(true, offline), PatientSavedMessage::updated);
    EXPECT_EQ(patientSavedMessage(false, offline), PatientSavedMessage::savedLocally);
    EXPECT_EQ(patientSavedMessage(false, idlePending), PatientSavedMessage::savedLocally);
    EXPECT_EQ(patientSavedMessage(false, syncing), PatientSavedMessage::created);
    EXPECT_EQ(patientSavedMessage(false, SyncSnapshot{}), PatientSavedMessage::created);
    EXPECT_EQ(patientSavedMessage(false, std::nullopt), PatientSavedMessage::created);

    EXPECT_EQ(patientFormInitial(QStringLiteral("  sara")), QStringLiteral("S"));
    EXPECT_EQ(patientFormInitial(QStringLiteral("  ")), QStringLiteral("?"));
    EXPECT_EQ(patientFormInitial(QStringLiteral("مریم")), QStringLiteral("م"));

    Patient member = storedWithPhone(std::nullopt);
    member.familyId = QStringLiteral("f1");
    QList<Patient> family;
    for (const char *id : {"p1", "p2", "p3", "p4"}) {
        Patient p = member;
        p.id = QString::fromLatin1(id);
        family << p;
    }
    EXPECT_EQ(householdIdsFor(std::nullopt, family), QSet<QString>());
    EXPECT_EQ(householdIdsFor(member, family), (QSet<QString>{"p1", "p2", "p3", "p4"}));
    member.familyId = QString();
    EXPECT_EQ(householdIdsFor(member, family), QSet<QString>{"p1"});

    const auto encoded = [](const char *format) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    };
    EXPECT_EQ(preparePatientPhoto(encoded("JPG"))->extension, QStringLiteral("jpg"));
    EXPECT_EQ(preparePatientPhoto(encoded("PNG"))->extension, QStringLiteral("png"));
    const auto bmp = preparePatientPhoto(encoded("BMP"));
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->extension, QStringLiteral("png")) << "written again as PNG, whatever the file was called";
    EXPECT_TRUE(bmp->bytes.startsWith("\x89PNG"));
    EXPECT_FALSE(preparePatientPhoto(QByteArray("not a picture")));
}
