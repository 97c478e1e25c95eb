#include "domain/rx/rx_acknowledgement.h"
#include "domain/rx/rx_patient_safety.h"
#include "domain/rx/rx_warning_words.h"
#include "l10n/app_localizations.h"

#include "domain/rx/rx_test_texts.h"

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::rxtest;

namespace {

const QString kTwoLines = QStringLiteral(
    R"([{"name":"Ibuprofen 400 mg","dosage":"","frequency":"q4h","duration":"5 days","dose":"2"},{"name":"Warfarin","dosage":"5 mg","frequency":"od","duration":""}])");

QString stamp(const QString &json, const RxSafetyReport &report, bool recordsRead = true, const char *reason = " benefit ")
{
    return stampRxReport(json, report, u("u1"), u(reason), recordsRead);
}

RxDoseWarning dose(QStringList medications, const char *kind, const char *ingredient, std::optional<double> daily,
                   std::optional<double> limit, std::optional<int> days = {}, std::optional<int> maxDays = {})
{
    return RxDoseWarning{medications, u(kind), u(ingredient), daily, limit, days, maxDays};
}

} // namespace

TEST(RxAcknowledgements, NeedAndNothingToStamp)
{
    const RxSafetyReport empty;
    EXPECT_FALSE(rxReportNeedsAcknowledgement(empty, true));
    EXPECT_TRUE(rxReportNeedsAcknowledgement(empty, false));
    // Written as stored elsewhere, with spaces: left byte for byte.
    const QString spaced = QStringLiteral("[ {\"name\" : \"Amoxicillin\", \"x\": 1.50} ]");
    EXPECT_EQ(stamp(spaced, empty), spaced);
    EXPECT_EQ(stamp(u("[]"), empty, false), u("[]"));

    EXPECT_EQ(
        stamp(kTwoLines, empty, false),
        u(R"([{"name":"Ibuprofen 400 mg","dosage":"","frequency":"q4h","duration":"5 days","dose":"2","ack":[{"kind":"unchecked","reason":"benefit","by":"u1"}]},)"
          R"({"name":"Warfarin","dosage":"5 mg","frequency":"od","duration":"","ack":[{"kind":"unchecked","reason":"benefit","by":"u1"}]}])"));
}

TEST(RxAcknowledgements, StampedEntries)
{
    RxSafetyReport report;
    report.allergies = {{u("ibuprofen 400 mg"), u("nsaid"), u("NSAIDs"), false}};
    report.interactions = {{u("Ibuprofen 400 mg"), u("Warfarin"), u("bleeding")},
                           {u("Warfarin"), u("aspirin 81"), u("bleeding")}};
    report.doses = {dose({u("Ibuprofen 400 mg"), u("Ibuprofen 400 mg")}, "overDailyMax", "ibuprofen", 4800, 3200),
                    dose({u("Ketorolac")}, "overMaxDays", "ketorolac", {}, {}, 14, 5)};
    report.patientFactors = {{u("Nobody"), u("asthmaNsaid")}};
    const QString stamped = stamp(kTwoLines, report);
    EXPECT_EQ(
        stamped,
        u(R"([{"name":"Ibuprofen 400 mg","dosage":"","frequency":"q4h","duration":"5 days","dose":"2","ack":[)"
          R"({"kind":"allergy","with":"NSAIDs","code":"allergy","reason":"benefit","by":"u1"},)"
          R"({"kind":"interaction","with":"Warfarin","code":"bleeding","reason":"benefit","by":"u1"},)"
          R"({"kind":"dose","with":"ibuprofen","code":"overDailyMax","value":4800.0,"limit":3200.0,"reason":"benefit","by":"u1"},)"
          R"({"kind":"dose","with":"ketorolac","code":"overMaxDays","value":14,"limit":5,"reason":"benefit","by":"u1"},)"
          R"({"kind":"patient","code":"asthmaNsaid","reason":"benefit","by":"u1"}]},)"
          R"({"name":"Warfarin","dosage":"5 mg","frequency":"od","duration":"","ack":[)"
          R"({"kind":"interaction","with":"Ibuprofen 400 mg","code":"bleeding","reason":"benefit","by":"u1"},)"
          R"({"kind":"interaction","with":"aspirin 81","code":"bleeding","reason":"benefit","by":"u1"}]}])"));

    // Stamping again with another reason adds nothing; the first reason stays.
    EXPECT_EQ(stampRxReport(stamped, report, u("u2"), u("other"), true), stamped);

    // A warning on a drug that is no line lands on the first line; the reason and user may be empty.
    RxSafetyReport lost;
    lost.interactions = {{u("Naproxen"), u("Lithium"), u("toxicity")}};
    EXPECT_EQ(stampRxReport(u(R"([{"name":"A"},{"name":"B"}])"), lost, QString(), u("  "), true),
              u(R"([{"name":"A","ack":[{"kind":"interaction","with":"Lithium","code":"toxicity"}]},{"name":"B"}])"));
}

TEST(RxAcknowledgements, LinesKeepTheirOwnKeysAndOddElements)
{
    RxSafetyReport report;
    report.patientFactors = {{u("amoxicillin"), u("childDose")}};
    const QString json = u(
        R"([{"name":" Amoxicillin ","zeta":1,"ack":null,"alpha":"آ"},"loose",{"name":"B","ack":"broken","keep":true}])");
    EXPECT_EQ(stamp(json, report, false),
              u(R"([{"name":" Amoxicillin ","zeta":1,"ack":[{"kind":"patient","code":"childDose","reason":"benefit","by":"u1"},)"
                R"({"kind":"unchecked","reason":"benefit","by":"u1"}],"alpha":"آ"},"loose",)"
                R"({"name":"B","ack":[{"kind":"unchecked","reason":"benefit","by":"u1"}],"keep":true}])"));
    const QString appended = stamp(u(R"([{"name":"Amoxicillin","extra":"x","code":"amoxicillin"}])"), report);
    EXPECT_EQ(
        appended,
        u(R"([{"name":"Amoxicillin","extra":"x","code":"amoxicillin","ack":[{"kind":"patient","code":"childDose","reason":"benefit","by":"u1"}]}])"));
}

TEST(RxAcknowledgements, TextThatCannotCarryThemIsRefused)
{
    RxSafetyReport report;
    report.patientFactors = {{u("A"), u("childDose")}};
    for (const char *bad : {"not json", "{\"name\":\"A\"}", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(stamp(u(bad), report), RxAcknowledgementStampException);
        EXPECT_THROW(stamp(u(bad), RxSafetyReport{}, false), RxAcknowledgementStampException);
        // Nothing to acknowledge: the text is not touched, readable or not.
        EXPECT_EQ(stamp(u(bad), RxSafetyReport{}, true), u(bad));
    }
}

TEST(RxAcknowledgements, ReadingBack)
{
    const QString json = u(R"([{"name":" Ibuprofen ","ack":[)"
                           R"({"kind":"dose","with":"ibuprofen","code":"overDailyMax","value":"4000","limit":3200.0},)"
                           R"({"with":"no kind"},)"
                           R"({"kind":"dose","with":"ibuprofen","code":"overDailyMax","value":"4000","limit":3200.0},)"
                           R"({"kind":"allergy","with":"penicillin","value":"many","reason":"r","by":"u"},7]},)"
                           R"({"name":"No acks"},{"ack":[{"kind":"unchecked"}]}])");
    const QList<RxAcknowledgement> acks = readRxAcknowledgements(json);
    EXPECT_EQ(acks,
              (QList<RxAcknowledgement>{
                  {u("Ibuprofen"), u("dose"), u("ibuprofen"), u("overDailyMax"), 4000, 3200, {}, {}},
                  {u("Ibuprofen"), u("allergy"), u("penicillin"), {}, std::nullopt, std::nullopt, u("r"), u("u")},
                  {{}, u("unchecked"), {}, {}, std::nullopt, std::nullopt, {}, {}},
              }));
    EXPECT_TRUE(readRxAcknowledgements(u("  ")).isEmpty());
    EXPECT_TRUE(readRxAcknowledgements(u("{}")).isEmpty());
    EXPECT_TRUE(readRxAcknowledgements(u("[oops")).isEmpty());
}

TEST(RxAcknowledgements, DistinctForDisplay)
{
    const auto ack = [](const char *kind, const char *name, const char *with, const char *code,
                        std::optional<double> value = {}, std::optional<double> limit = {}) {
        return RxAcknowledgement{u(name), u(kind), u(with), u(code), value, limit, {}, {}};
    };
    const QList<RxAcknowledgement> distinct = distinctRxAcknowledgements({
        ack("unchecked", "A", "", ""),
        ack("unchecked", "B", "", ""),
        ack("interaction", "Ibuprofen", "Warfarin", "bleeding"),
        ack("interaction", "warfarin", "ibuprofen", "bleeding"),
        ack("interaction", "warfarin", "ibuprofen", "toxicity"),
        ack("duplicate", "Ibuprofen", "Warfarin", "bleeding"),
        ack("dose", "A", "ibuprofen", "overDailyMax", 4800, 3200),
        ack("dose", "B", "ibuprofen", "overDailyMax", 4800, 3000),
        ack("dose", "C", "", "perKg"),
        ack("dose", "D", "", "perKg"),
    });
    QStringList seen;
    for (const RxAcknowledgement &a : distinct)
        seen.append(a.kind + QLatin1Char(' ') + a.name + QLatin1Char(' ') + a.code);
    EXPECT_EQ(seen,
              (QStringList{u("unchecked A "), u("interaction Ibuprofen bleeding"), u("interaction warfarin toxicity"),
                           u("duplicate Ibuprofen bleeding"), u("dose A overDailyMax"), u("dose C perKg"),
                           u("dose D perKg")}));
    const RxAcknowledgement a = ack("dose", "A", "x", "c", 1, 2);
    RxAcknowledgement b = a;
    EXPECT_EQ(qHash(a), qHash(b));
    b.by = u("someone");
    EXPECT_NE(a, b);
}

TEST(RxAcknowledgements, FromRecordsToPrintedWords)
{
    const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    Patient patient;
    patient.id = u("p1");
    patient.medicalHistoryNotes = u("Meds: warfarin 5 mg daily");
    IntakeForm intake;
    intake.status = u("completed");
    intake.allergies = u("Penicillin");
    const RxPatientSafety facts =
        gatherRxPatientSafety(false, intake, QDateTime::currentDateTimeUtc(), patient, {}, false);
    const QList<Medication> lines{
        Medication{u("Amoxicillin 500 mg"), {}, u("Three times daily"), u("7 days"), u("1"), {}, u("capsule"), {}},
        Medication{u("Ibuprofen"), u("400 mg"), u("Every 4 hours"), u("5 days"), u("2"), {}, {}, {}},
        Medication{u("Ibuprofen 400 mg"), {}, u("As needed"), u("5 days"), u("1"), {}, {}, {}},
    };
    const RxSafetyReport report = evaluateRxSafety(facts, lines);
    const QString stamped =
        stampRxReport(encodeMedications(lines), report, u("u1"), u("Discussed with the patient"), facts.recordsRead);
    const QList<RxAcknowledgement> acks = readRxAcknowledgements(stamped);
    const auto name = [](const QString &s) { return s.trimmed(); };
    const auto bare = [](const QString &s) { return s; };
    EXPECT_EQ(rxAcknowledgementWords(*en, acks, name, false, bare),
              (QStringList{u("Amoxicillin 500 mg despite recorded allergy: Penicillin"),
                           u("Signed without an allergy check (records unavailable)"),
                           u("Ibuprofen + warfarin 5 mg daily — increased bleeding risk"),
                           u("Ibuprofen + Ibuprofen 400 mg — the same drug twice"),
                           u("Ibuprofen — 4,800 mg a day, above the 3,200 mg daily maximum"),
                           u("Ibuprofen 400 mg + warfarin 5 mg daily — increased bleeding risk"),
                           u("Ibuprofen — check the dose"), u("Reason: Discussed with the patient")}));
    EXPECT_EQ(rxAcknowledgementWords(*fa, acks, name, true, bare),
              (QStringList{u("Amoxicillin 500 mg با وجود حساسیت ثبت\u200Cشده: Penicillin"),
                           u("بدون بررسی حساسیت امضا شد (سوابق در دسترس نبود)"),
                           u("Ibuprofen + warfarin 5 mg daily — افزایش خطر خونریزی"),
                           u("Ibuprofen + Ibuprofen 400 mg — یک دارو دو بار"),
                           u("ایبوپروفن — روزانه ۴٬۸۰۰ میلی\u200Cگرم، بیش از حداکثر روزانهٔ ۳٬۲۰۰ میلی\u200Cگرم"),
                           u("Ibuprofen 400 mg + warfarin 5 mg daily — افزایش خطر خونریزی"),
                           u("ایبوپروفن — دوز را بررسی کنید"), u("دلیل: Discussed with the patient")}));
}
