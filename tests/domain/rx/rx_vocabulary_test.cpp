#include "domain/rx/rx_safety.h"
#include "domain/rx/rx_safety_internal.h"

#include "domain/rx/rx_test_texts.h"

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::rxtest;

TEST(RxVocabulary, NoAllergyAnswers)
{
    struct Case {
        const char *name;
        const char *text;
        bool none;
    };
    const Case cases[] = {
        {"empty", "", true},
        {"blank", "   \n ", true},
        {"None", "None", true},
        {"NKDA", "NKDA", true},
        {"n/a", "n/a", true},
        {"N / A", "N / A", true},
        {"no known drug allergies", "no known drug allergies", true},
        {"No known allergy with a full stop", "No known allergy.", true},
        {"denies", "denies", true},
        {"ندارم", "ندارم", true},
        {"حساسیت ندارم with a full stop", "حساسیت ندارم.", true},
        {"حساسیت ندارم with a joiner and Arabic yeh", "حساسيت\u200Cندارم", true},
        {"quoted none", "\"none\"!", true},
        {"none and penicillin", "none, penicillin", false},
        {"هیچ and پنی\u200Cسیلین", "هیچ، پنی\u200Cسیلین", false},
        {"unknown in Persian", "نامشخص", false},
        {"separator only", ",", false},
        {"penicillin", "Penicillin", false},
        {"no known penicillin allergy is not a none phrase", "no known penicillin allergy", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isNoAllergyText(u(c.text)), c.none);
    }
}

TEST(RxVocabulary, SplittingListTexts)
{
    struct Case {
        const char *name;
        const char *text;
        QStringList parts;
    };
    const Case cases[] = {
        {"and", "Penicillin and sulfa", list({"Penicillin", "sulfa"})},
        {"slash", "penicillin/amoxicillin", list({"penicillin", "amoxicillin"})},
        {"n/a stays one part", "n/a", list({"na"})},
        {"N / A stays one part", "N / A", list({"na"})},
        {"decimal point", "2.5 mg", list({"2.5 mg"})},
        {"full stop and space", "rash. hives", list({"rash", "hives"})},
        {"Persian and", "پنی\u200Cسیلین و سولفا", list({"پنی\u200Cسیلین", "سولفا"})},
        {"Arabic comma and semicolon", "الف، ب؛ ج", list({"الف", "ب", "ج"})},
        {"band is not and", "band aid", list({"band aid"})},
        {"empty parts dropped", " ; ,, ", QStringList{}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rx_internal::splitParts(u(c.text)), c.parts);
    }
}

TEST(RxVocabulary, DrugClassesOfEnglishAndPersianTexts)
{
    struct Case {
        const char *name;
        const char *text;
        QStringList classes;
    };
    const Case cases[] = {
        {"substring in a longer text", "amoxicillin 500 mg caps", list({"penicillin"})},
        {"pcn as a word", "pcn", list({"penicillin"})},
        {"pcn inside a word", "pcnx", QStringList{}},
        {"PCN in capitals", "PCN allergy", list({"penicillin"})},
        {"aspirin", "Aspirin 81 mg", list({"nsaid", "antiplatelet"})},
        {"asa as a word", "asa 81", list({"nsaid", "antiplatelet"})},
        {"asa inside a word", "masala", QStringList{}},
        {"tramadol", "Tramadol", list({"opioid", "serotonergic_opioid"})},
        {"clopidogrel", "clopidogrel", list({"anticoagulant", "antiplatelet"})},
        {"allergy note removed", "Clindamycin (penicillin allergy)", list({"lincosamide"})},
        {"Persian, Arabic yeh and a space", "آموکسي سيلين", list({"penicillin"})},
        {"Persian, bare alef and a joiner", "اموکسی\u200Cسیلین", list({"penicillin"})},
        {"Persian warfarin", "وارفارین ۵ میلی\u200Cگرم", list({"anticoagulant"})},
        {"Persian and English together", "Ibuprofen و وارفارین", list({"nsaid", "anticoagulant"})},
        {"toradol is an NSAID", "Toradol 10 mg", list({"nsaid"})},
        {"cloxacillin is a penicillin", "Cloxacillin 500 mg", list({"penicillin"})},
        {"diflucan is an azole", "Diflucan 150 mg", list({"azole_antifungal"})},
        {"co-codamol", "Co-codamol 30/500", list({"opioid", "acetaminophen"})},
        {"nystatin is no statin", "Nystatin oral suspension", list({"polyene"})},
        {"Persian nystatin", "سوسپانسیون خوراکی نیستاتین", list({"polyene"})},
        {"simvastatin is a statin", "Simvastatin", list({"statin"})},
        {"nystatin beside a statin", "nystatin; simvastatin", list({"polyene", "statin"})},
        {"ferrous sulfate is no sulfa", "Ferrous sulfate", QStringList{}},
        {"morphine sulphate", "Morphine sulphate", list({"opioid"})},
        {"Persian ferrous sulfate", "فروس سولفات", QStringList{}},
        {"sulfamethoxazole", "Sulfamethoxazole", list({"sulfonamide"})},
        {"Persian sulfamethoxazole", "سولفامتوکسازول", list({"sulfonamide"})},
        {"bactrim", "Bactrim DS", list({"sulfonamide"})},
        {"nothing known", "vitamin D", QStringList{}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rxDrugClasses(u(c.text)), c.classes);
    }
}

TEST(RxVocabulary, PrimaryDrugAndSameDrug)
{
    using rx_internal::primaryDrug;
    EXPECT_EQ(primaryDrug(u("amoxicillin + clavulan")), u("amoxicillin"));
    EXPECT_EQ(primaryDrug(u("co-amoxiclav 625")), u("co-amoxiclav"));
    EXPECT_EQ(primaryDrug(u("nsaid")), std::nullopt);
    EXPECT_EQ(primaryDrug(u("statin")), std::nullopt);
    // Persian words come back folded.
    EXPECT_EQ(primaryDrug(u("آموکسی\u200Cسیلین")), u("اموکسیسیلین"));

    EXPECT_EQ(normalizeRxName(u("Co-Amoxiclav 625")), u("coamoxiclav625"));
    EXPECT_TRUE(rx_internal::sameDrug(u("amoxicillin 500 mg"), u("amoxicillin 250mg")));
    EXPECT_TRUE(rx_internal::sameDrug(u("آموکسي سيلين"), u("اموکسی\u200Cسیلین ۵۰۰")));
    EXPECT_FALSE(rx_internal::sameDrug(u("ibuprofen"), u("naproxen")));
}

TEST(RxVocabulary, LineClassifiers)
{
    struct Case {
        const char *name;
        const char *text;
        bool allergy;
        bool medicationUse;
        bool instruction;
    };
    const Case cases[] = {
        {"allergy stem", "Allergic to penicillin", true, false, false},
        {"Persian allergy", "حساسيت به پنی سیلین", true, false, false},
        {"medication in mg", "warfarin 5mg", false, true, false},
        {"takes daily", "takes aspirin daily", false, true, false},
        {"Persian use", "روزانه وارفارین می\u200Cخورد", false, true, false},
        {"premed instruction", "Premed with amoxicillin 2 g", false, false, true},
        {"instead, and use counts as taking", "use clindamycin instead", false, true, true},
        {"Persian instruction", "به\u200Cجای پنی\u200Cسیلین", false, false, true},
        {"plain name", "penicillin", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rxMentionsAllergy(u(c.text)), c.allergy);
        EXPECT_EQ(rxMentionsMedicationUse(u(c.text)), c.medicationUse);
        EXPECT_EQ(rxIsInstruction(u(c.text)), c.instruction);
    }
}

TEST(RxVocabulary, PregnancyMentionedUnlessDenied)
{
    struct Case {
        const char *text;
        bool pregnant;
    };
    const Case cases[] = {
        {"pregnant: no", false},
        {"not pregnant", false},
        {"Not currently pregnant", false},
        {"pregnancy test negative", false},
        {"pregnant (no)", false},
        {"باردار نیست", false},
        {"باردار نمی\u200Cباشد", false},
        {"عدم بارداری", false},
        {"pregnancy 12 weeks", true},
        {"Pregnant", true},
        {"not pregnant last year, now pregnant", true},
        {"باردار است", true},
        {"حاملگی ۸ هفته", true},
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rxMentionsPregnancy(u(c.text)), c.pregnant);
    }
}

TEST(RxVocabulary, IngredientLabelsComeFromTheDoseLimitTable)
{
    EXPECT_EQ(rxIngredientLabel(u("mefenamic"), true), u("مفنامیک اسید"));
    EXPECT_EQ(rxIngredientLabel(u("mefenamic"), false), u("Mefenamic acid"));
    EXPECT_EQ(rxIngredientLabel(u("codeine"), true), u("کدئین"));
    EXPECT_EQ(rxIngredientLabel(u("aspirin"), false), QString());
    EXPECT_EQ(rxIngredientLabel(u("Codeine"), false), QString());
}
