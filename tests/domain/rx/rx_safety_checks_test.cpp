#include "domain/rx/rx_patient_safety.h"
#include "domain/rx/rx_readers.h"
#include "domain/rx/rx_safety.h"

#include "domain/rx/rx_test_texts.h"

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::rxtest;

namespace {

Medication line(const char *name, const char *dosage = "", const char *dose = "", const char *frequency = "",
                const char *duration = "", const char *form = "")
{
    return Medication{u(name), u(dosage), u(frequency), u(duration), u(dose), {}, u(form), {}};
}

struct Facts {
    QStringList allergies;
    QStringList current;
    QList<Medication> lines;
    std::optional<int> age;
    QStringList conditions;
    bool pregnant = false;
};

QString number(double v)
{
    return QString::number(v, 'g', 12);
}

// The report as language-neutral words: lines by position, a current medication as "current".
QStringList describe(const Facts &f)
{
    RxPatientSafety facts;
    facts.allergies = f.allergies;
    facts.medications = f.current;
    facts.ageYears = f.age;
    facts.conditions = f.conditions;
    facts.pregnant = f.pregnant;
    const RxSafetyReport report = evaluateRxSafety(facts, f.lines);
    QStringList names;
    for (const Medication &m : f.lines)
        names.append(m.name.trimmed());
    const auto who = [&names](const QString &name) {
        const qsizetype i = names.indexOf(name);
        return i < 0 ? QStringLiteral("current") : QStringLiteral("#") + QString::number(i);
    };
    QStringList out;
    for (const RxAllergyWarning &w : report.allergies)
        out.append(QStringLiteral("allergy %1 %2").arg(who(w.medication), w.crossReactive ? u("cross") : u("direct")));
    for (const RxInteractionWarning &w : report.interactions)
        out.append(QStringLiteral("interaction %1 %2 %3").arg(who(w.medication), who(w.other), w.reason));
    for (const RxInteractionWarning &w : report.duplicates)
        out.append(QStringLiteral("duplicate %1 %2 %3").arg(who(w.medication), who(w.other), w.reason));
    for (const RxDoseWarning &w : report.doses) {
        QStringList lines;
        for (const QString &m : w.medications)
            lines.append(who(m));
        QString text = QStringLiteral("dose %1 %2").arg(w.kind, w.ingredient).trimmed();
        if (w.dailyMg)
            text += QStringLiteral(" %1/%2").arg(number(*w.dailyMg), number(w.limitMg.value_or(-1)));
        if (w.kind == QLatin1String("overMaxDays"))
            text += QStringLiteral(" days %1/%2")
                        .arg(w.days ? QString::number(*w.days) : u("-"), QString::number(w.maxDays.value_or(-1)));
        out.append(text + QLatin1Char(' ') + lines.join(QLatin1Char(',')));
    }
    for (const RxPatientFactorWarning &w : report.patientFactors)
        out.append(QStringLiteral("patient %1 %2").arg(who(w.medication), w.kind));
    return out;
}

struct Case {
    const char *name;
    Facts en;
    std::optional<Facts> fa; // the same case written in Persian, where the drugs have Persian names
    QStringList expected;
};

void runCases(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(c.en), c.expected) << "English";
        if (c.fa) {
            EXPECT_EQ(describe(*c.fa), c.expected) << "Persian";
        }
    }
}

} // namespace

TEST(RxSafetyChecks, WarningsOfTheCheckTable)
{
    const std::vector<Case> cases = {
        {"a penicillin allergy and amoxicillin",
         {list({"Penicillin"}), {}, {line("Amoxicillin 500 mg", "", "1", "tds", "7 days")}},
         Facts{list({"پنی\u200Cسیلین"}), {}, {line("آموکسی\u200Cسیلین ۵۰۰ میلی\u200Cگرم", "", "۱", "روزی سه بار", "۷ روز")}},
         list({"allergy #0 direct"})},
        {"a penicillin allergy and a cephalosporin cross-react",
         {list({"penicillin"}), {}, {line("Cefalexin 500 mg")}},
         Facts{list({"پنی\u200Cسیلین"}), {}, {line("سفالکسین ۵۰۰ میلی\u200Cگرم")}},
         list({"allergy #0 cross"})},
        {"an aspirin allergy and clopidogrel: the antiplatelet link does not count",
         {list({"aspirin"}), {}, {line("Clopidogrel 75 mg")}},
         Facts{list({"آسپرین"}), {}, {line("کلوپیدوگرل ۷۵ میلی\u200Cگرم")}},
         {}},
        {"a sulfa allergy and Bactrim",
         {list({"sulfa"}), {}, {line("Bactrim DS")}},
         Facts{list({"سولفا"}), {}, {line("باکتریم")}},
         list({"allergy #0 direct"})},
        {"no-allergy records",
         {list({"none", "NKDA; n/a"}), {}, {line("Amoxicillin")}},
         Facts{list({"ندارم", "هیچ؛ نه"}), {}, {line("آموکسی\u200Cسیلین")}},
         {}},
        {"warfarin taken and ibuprofen prescribed",
         {{}, list({"Warfarin 5 mg"}), {line("Ibuprofen 400 mg", "", "", "Three times daily")}},
         Facts{{}, list({"وارفارین ۵ میلی\u200Cگرم"}), {line("ایبوپروفن ۴۰۰ میلی\u200Cگرم", "", "", "روزی سه بار")}},
         list({"interaction #0 current bleeding"})},
        {"ibuprofen with aspirin bleeds and is no duplicate",
         {{}, {}, {line("Ibuprofen"), line("Aspirin")}},
         Facts{{}, {}, {line("ایبوپروفن"), line("آسپرین")}},
         list({"interaction #0 #1 bleeding", "dose unchecked ibuprofen #0"})},
        {"tramadol with sertraline",
         {{}, list({"Sertraline"}), {line("Tramadol 50 mg", "", "", "Every 8 hours")}},
         Facts{{}, list({"سرترالین"}), {line("ترامادول ۵۰ میلی\u200Cگرم", "", "", "هر ۸ ساعت")}},
         list({"interaction #0 current serotonin"})},
        {"clarithromycin with simvastatin",
         {{}, list({"Simvastatin"}), {line("Clarithromycin")}},
         Facts{{}, list({"سیمواستاتین"}), {line("کلاریترومایسین")}},
         list({"interaction #0 current myopathy"})},
        {"two amoxicillin lines are the same drug, no interaction",
         {{}, {}, {line("Amoxicillin 500 mg"), line("amoxicillin 250mg")}},
         Facts{{}, {}, {line("آموکسی\u200Cسیلین ۵۰۰ میلی\u200Cگرم"), line("آموکسي سيلين ۲۵۰ ميلي\u200Cگرم")}},
         list({"duplicate #0 #1 sameDrug"})},
        {"ibuprofen and naproxen are duplicates",
         {{}, {}, {line("Ibuprofen 400 mg", "", "", "tds"), line("Naproxen 500 mg", "", "", "bd")}},
         Facts{{},
               {},
               {line("ایبوپروفن ۴۰۰ میلی\u200Cگرم", "", "", "روزی سه بار"),
                line("ناپروکسن ۵۰۰ میلی\u200Cگرم", "", "", "روزی دو بار")}},
         list({"duplicate #0 #1 duplicate"})},
        {"a current list is split into parts",
         {{}, list({"warfarin, aspirin"}), {line("Ibuprofen 400 mg", "", "", "tds")}},
         Facts{{}, list({"وارفارین، آسپرین"}), {line("ایبوپروفن ۴۰۰ میلی\u200Cگرم", "", "", "روزی سه بار")}},
         list({"interaction #0 current bleeding", "interaction #0 current bleeding"})},
        {"ibuprofen 400 mg, two every 4 hours",
         {{}, {}, {line("Ibuprofen", "400 mg", "2", "Every 4 hours")}},
         Facts{{}, {}, {line("ایبوپروفن", "۴۰۰ میلی\u200Cگرم", "۲", "هر ۴ ساعت")}},
         list({"dose overDailyMax ibuprofen 4800/3200 #0"})},
        {"ibuprofen 400 mg, two three times daily",
         {{}, {}, {line("Ibuprofen", "400 mg", "2", "Three times daily")}},
         Facts{{}, {}, {line("ایبوپروفن", "۴۰۰ میلی\u200Cگرم", "۲", "روزی سه بار")}},
         {}},
        {"two ibuprofen lines add up",
         {{}, {}, {line("Ibuprofen", "400 mg", "2", "tds"), line("Ibuprofen", "600 mg", "1", "qds")}},
         Facts{{},
               {},
               {line("ایبوپروفن", "۴۰۰ میلی\u200Cگرم", "۲", "روزی سه بار"),
                line("ایبوپروفن", "۶۰۰ میلی\u200Cگرم", "۱", "روزی چهار بار")}},
         list({"duplicate #0 #0 sameDrug", "dose overDailyMax ibuprofen 4800/3200 #0,#0"})},
        {"acetaminophen with codeine counts both ingredients",
         {{}, {}, {line("Acetaminophen/codeine", "500/30 mg", "2", "Every 4 hours")}},
         Facts{{}, {}, {line("استامینوفن/کدئین", "۵۰۰/۳۰ میلی\u200Cگرم", "۲", "هر ۴ ساعت")}},
         list({"dose overDailyMax acetaminophen 6000/4000 #0", "dose overDailyMax codeine 360/240 #0"})},
        {"a suspension counted by volume",
         {{}, {}, {line("Ibuprofen suspension 100 mg/5 ml", "", "60 ml", "Every 4 hours")}},
         Facts{{}, {}, {line("شربت ایبوپروفن ۱۰۰ میلی\u200Cگرم/۵ میلی\u200Cلیتر", "", "۶۰ میلی\u200Cلیتر", "هر ۴ ساعت")}},
         list({"dose overDailyMax ibuprofen 7200/3200 #0"})},
        {"ketorolac for 7 days",
         {{}, {}, {line("Ketorolac 10 mg", "", "", "Every 6 hours", "7 days")}},
         Facts{{}, {}, {line("کتورولاک ۱۰ میلی\u200Cگرم", "", "", "هر ۶ ساعت", "۷ روز")}},
         list({"dose overMaxDays ketorolac days 7/5 #0"})},
        {"ketorolac with no end",
         {{}, {}, {line("Ketorolac 10 mg", "", "", "Every 6 hours", "As needed")}},
         Facts{{}, {}, {line("کتورولاک ۱۰ میلی\u200Cگرم", "", "", "هر ۶ ساعت", "در صورت نیاز")}},
         list({"dose overMaxDays ketorolac days -/5 #0"})},
        {"ketorolac for 5 days",
         {{}, {}, {line("Ketorolac 10 mg", "", "", "Every 6 hours", "5 days")}},
         Facts{{}, {}, {line("کتورولاک ۱۰ میلی\u200Cگرم", "", "", "هر ۶ ساعت", "۵ روز")}},
         {}},
        {"a concentration without a dose",
         {{}, {}, {line("Amoxicillin 250 mg/5 ml")}},
         Facts{{}, {}, {line("آموکسی\u200Cسیلین ۲۵۰ میلی\u200Cگرم/۵ میلی\u200Cلیتر")}},
         list({"dose doseMissing #0"})},
        {"a per-kilogram strength without a dose",
         {{}, {}, {line("Paracetamol 15 mg/kg")}},
         Facts{{}, {}, {line("پاراستامول ۱۵ میلی\u200Cگرم/کیلوگرم")}},
         list({"dose perKg #0"})},
        {"tramadol at 10",
         {{}, {}, {line("Tramadol 50 mg", "", "", "q8h")}, 10},
         Facts{{}, {}, {line("ترامادول ۵۰ میلی\u200Cگرم", "", "", "هر ۸ ساعت")}, 10},
         list({"patient #0 opioidChild"})},
        {"doxycycline at 7",
         {{}, {}, {line("Doxycycline 100 mg")}, 7},
         Facts{{}, {}, {line("داکسی\u200Cسایکلین ۱۰۰ میلی\u200Cگرم")}, 7},
         list({"patient #0 tetracyclineChild"})},
        {"a fixed strength for a child",
         {{}, {}, {line("Amoxicillin 250 mg", "", "1", "", "", "capsule")}, 10},
         Facts{{}, {}, {line("آموکسی\u200Cسیلین ۲۵۰ میلی\u200Cگرم", "", "۱", "", "", "capsule")}, 10},
         list({"patient #0 childDose"})},
        {"a suspension by volume for a child",
         {{}, {}, {line("Amoxicillin 250 mg/5 ml", "", "5 ml")}, 10},
         Facts{{}, {}, {line("آموکسی\u200Cسیلین ۲۵۰ میلی\u200Cگرم/۵ میلی\u200Cلیتر", "", "۵ میلی\u200Cلیتر")}, 10},
         {}},
        {"tramadol at 12", {{}, {}, {line("Tramadol 50 mg", "", "", "q8h")}, 12}, std::nullopt, {}},
        {"tramadol at an unknown age", {{}, {}, {line("Tramadol 50 mg", "", "", "q8h")}}, std::nullopt, {}},
        {"conditions and pregnancy",
         {{},
          {},
          {line("Ibuprofen 400 mg", "", "", "tds"), line("Paracetamol 500 mg", "", "", "qds"),
           line("Tramadol 50 mg", "", "", "q8h"), line("Doxycycline 100 mg")},
          std::nullopt,
          list({"asthma", "kidney", "bleeding", "liver", "epilepsy"}),
          true},
         Facts{{},
               {},
               {line("ایبوپروفن ۴۰۰ میلی\u200Cگرم", "", "", "روزی سه بار"),
                line("پاراستامول ۵۰۰ میلی\u200Cگرم", "", "", "روزی چهار بار"),
                line("ترامادول ۵۰ میلی\u200Cگرم", "", "", "هر ۸ ساعت"), line("داکسی\u200Cسایکلین ۱۰۰ میلی\u200Cگرم")},
               std::nullopt,
               list({"asthma", "kidney", "bleeding", "liver", "epilepsy"}),
               true},
         list({"patient #0 nsaidPregnancy", "patient #0 bleedingDisorderNsaid", "patient #0 kidneyNsaid",
               "patient #0 asthmaNsaid", "patient #1 liverAcetaminophen", "patient #2 epilepsyTramadol",
               "patient #3 tetracyclinePregnancy"})},
        {"blank lines are ignored", {list({"penicillin"}), list({"warfarin"}), {line("  "), line("")}}, std::nullopt, {}},
    };
    runCases(cases);
}

TEST(RxSafetyChecks, DangersThatOnceSlippedThrough)
{
    const std::vector<Case> cases = {
        {"toradol with warfarin",
         {{}, list({"Warfarin"}), {line("Toradol 10 mg", "", "", "q6h", "3 days")}},
         Facts{{}, list({"وارفارین"}), {line("Toradol 10 mg", "", "", "هر ۶ ساعت", "۳ روز")}},
         list({"interaction #0 current bleeding"})},
        {"toradol in pregnancy",
         {{}, {}, {line("Toradol 10 mg", "", "", "q6h", "3 days")}, std::nullopt, {}, true},
         std::nullopt,
         list({"patient #0 nsaidPregnancy"})},
        {"cloxacillin and a penicillin allergy",
         {list({"penicillin"}), {}, {line("Cloxacillin 500 mg")}},
         Facts{list({"پنی\u200Cسیلین"}), {}, {line("کلوکساسیلین ۵۰۰ میلی\u200Cگرم")}},
         list({"allergy #0 direct"})},
        {"diflucan with simvastatin",
         {{}, list({"Simvastatin"}), {line("Diflucan 150 mg")}},
         Facts{{}, list({"سیمواستاتین"}), {line("Diflucan 150 mg")}},
         list({"interaction #0 current myopathy"})},
        {"co-codamol at 10", {{}, {}, {line("Co-codamol")}, 10}, std::nullopt, list({"patient #0 opioidChild"})},
        {"nystatin with fluconazole is no statin",
         {{}, list({"Fluconazole"}), {line("Nystatin oral suspension")}},
         Facts{{}, list({"فلوکونازول"}), {line("سوسپانسیون خوراکی نیستاتین")}},
         {}},
        {"nystatin with clarithromycin is no statin",
         {{}, list({"Clarithromycin"}), {line("Nystatin oral suspension")}},
         Facts{{}, list({"کلاریترومایسین"}), {line("سوسپانسیون خوراکی نیستاتین")}},
         {}},
        {"ferrous sulfate is no sulfa drug",
         {list({"sulfa"}), {}, {line("Ferrous sulfate")}},
         Facts{list({"سولفا"}), {}, {line("فروس سولفات")}},
         {}},
        {"morphine sulfate is no sulfa drug", {list({"sulfa"}), {}, {line("Morphine sulfate")}}, std::nullopt, {}},
        {"sulfamethoxazole is one",
         {list({"sulfa"}), {}, {line("Bactrim DS")}},
         Facts{list({"sulfa"}), {}, {line("سولفامتوکسازول")}},
         list({"allergy #0 direct"})},
        {"a dose written in grams",
         {{}, {}, {line("Acetaminophen 500 mg", "", "1 g", "Every 4 hours")}},
         Facts{{}, {}, {line("استامینوفن ۵۰۰ میلی\u200Cگرم", "", "۱ گرم", "هر ۴ ساعت")}},
         list({"dose overDailyMax acetaminophen 6000/4000 #0"})},
        {"a frequency in words cannot be counted",
         {{}, {}, {line("Ibuprofen 400 mg", "", "", "every four hours")}},
         Facts{{}, {}, {line("ایبوپروفن ۴۰۰ میلی\u200Cگرم", "", "", "هر چهار ساعت")}},
         list({"dose unchecked ibuprofen #0"})},
        {"as needed cannot be counted",
         {{}, {}, {line("Ibuprofen 400 mg", "", "", "As needed")}},
         Facts{{}, {}, {line("ایبوپروفن ۴۰۰ میلی\u200Cگرم", "", "", "در صورت نیاز")}},
         list({"dose unchecked ibuprofen #0"})},
        {"two strengths read as one",
         {{}, {}, {line("Paracetamol 500mg + Codeine 30mg", "", "", "Every 6 hours")}},
         Facts{{}, {}, {line("پاراستامول ۵۰۰ میلی\u200Cگرم + کدئین ۳۰ میلی\u200Cگرم", "", "", "هر ۶ ساعت")}},
         list({"dose unchecked acetaminophen #0", "dose unchecked codeine #0"})},
        {"a mass dose with words around it is not guessed",
         {{}, {}, {line("Acetaminophen", "", "2 x 500 mg", "Every 4 hours")}},
         std::nullopt,
         list({"dose unchecked acetaminophen #0"})},
        {"a daily total equal to the limit is not above it",
         {{}, {}, {line("Acetaminophen", "0.2 g", "5", "qds")}},
         std::nullopt,
         {}},
    };
    runCases(cases);
}

TEST(RxSafetyChecks, AllergyRecordsAndPairs)
{
    // The more informative record wins, whichever comes first.
    for (const QStringList &allergies :
         {list({"penicillin (rash)", "Penicillin"}), list({"Penicillin", "penicillin (rash)"})}) {
        const auto warnings = checkRxAllergies(allergies, {u("Amoxicillin")});
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_EQ(warnings.first().recorded, u("penicillin (rash)"));
        EXPECT_EQ(warnings.first().allergy, u("penicillin (rash)"));
        EXPECT_EQ(warnings.first().medication, u("Amoxicillin"));
        EXPECT_FALSE(warnings.first().crossReactive);
    }
    const auto persian =
        checkRxAllergies(list({"پنی\u200Cسیلین", "پنی\u200Cسیلین (کهیر)"}), list({" آموکسی\u200Cسیلین "}));
    ASSERT_EQ(persian.size(), 1);
    EXPECT_EQ(persian.first().recorded, u("پنی\u200Cسیلین (کهیر)"));
    EXPECT_EQ(persian.first().medication, u("آموکسی\u200Cسیلین"));

    const auto pair = checkRxInteractions(list({"warfarin, aspirin"}), list({"Ibuprofen 400 mg"}));
    EXPECT_EQ(pair,
              (QList<RxInteractionWarning>{{u("Ibuprofen 400 mg"), u("warfarin"), u("bleeding")},
                                           {u("Ibuprofen 400 mg"), u("aspirin"), u("bleeding")}}));
    // A class named without a drug gives way to the drug that says the same.
    EXPECT_EQ(checkRxInteractions(list({"blood thinner", "warfarin"}), list({"Ibuprofen"})),
              (QList<RxInteractionWarning>{{u("Ibuprofen"), u("warfarin"), u("bleeding")}}));
    EXPECT_TRUE(rxSameAllergyRecord(u(" Penicillin "), u("penicillin")));
    EXPECT_FALSE(rxSameAllergyRecord(u("penicillin"), u("sulfa")));
}

TEST(RxSafetyChecks, AmountsTooLargeToHoldStayAboveTheLimit)
{
    const auto warnings = checkRxDoses({line("Ibuprofen", "99999999999999999999999999999999999999999 mg", "1", "tds")});
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings.first().kind, u("overDailyMax"));
    EXPECT_GT(*warnings.first().dailyMg, 3200);
    EXPECT_EQ(rxSuggestedQuantity(u("99999999999999999999999999999999999999999"), u("tds"), u("5 days"), false),
              QString());
}
