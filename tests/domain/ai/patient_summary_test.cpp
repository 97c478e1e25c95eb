#include "domain/ai/patient_summary.h"

#include <gtest/gtest.h>

using namespace orvik;

TEST(PatientSummary, EnoughOnFileNeedsSomethingClinical)
{
    PatientAiContext ageAndSex;
    ageAndSex.ageYears = 40;
    ageAndSex.sex = QStringLiteral("female");
    ageAndSex.intake.medications = QStringLiteral("aspirin");
    EXPECT_FALSE(PatientSummary::hasEnoughOnFile(ageAndSex));
    PatientAiContext blank;
    blank.medicalHistory = QStringLiteral("  ");
    blank.chiefComplaint = QStringLiteral(" ");
    EXPECT_FALSE(PatientSummary::hasEnoughOnFile(blank));
    PatientAiContext complaint;
    complaint.chiefComplaint = QStringLiteral("Pain");
    EXPECT_TRUE(PatientSummary::hasEnoughOnFile(complaint));
    PatientAiContext planned;
    planned.plannedTreatment = {QStringLiteral("D1110 Prophylaxis")};
    EXPECT_TRUE(PatientSummary::hasEnoughOnFile(planned));
}

TEST(PatientSummary, PromptMatchesItsGoldenText)
{
    PatientAiContext context;
    context.toothSystem = ToothNumberingSystem::universal;
    EXPECT_EQ(PatientSummary::buildPrompt(context, true),
              QString::fromUtf16(
                  u"You are a dental clinician assistant. Write a concise, factual clinical summary\n"
                  u"of THIS patient for a colleague picking up their care — 2–4 short sentences.\n"
                  u"Lead with anything safety-critical (allergies/alerts), then active problems,\n"
                  u"planned care, and the chief complaint. Do NOT invent anything not present below.\n"
                  u"Tooth numbers use the Universal system (1-32 for permanent teeth, A-T for primary teeth: 3 is the "
                  u"upper right first molar); keep that system.\n"
                  u"Write the summary in Persian (فارسی). Respond ONLY with JSON: {\"summary\": \"...\"}.\n"
                  u"\n"
                  u"Patient chart:\n"
                  u"(No structured chart data is on file for this patient.)\n"));

    context.toothSystem = ToothNumberingSystem::fdi;
    context.ageYears = 30;
    const QString prompt = PatientSummary::buildPrompt(context, false);
    EXPECT_TRUE(prompt.contains(QStringLiteral("Tooth numbers use the FDI system (two digits, quadrant then tooth: 16 "
                                               "is the upper right first molar); keep that system.\nWrite the summary "
                                               "in English. Respond")));
    EXPECT_TRUE(prompt.endsWith(QStringLiteral("Patient chart:\n") + context.toPromptSummary() + QLatin1Char('\n')));
}

TEST(PatientSummary, ParseReadsTheSummaryOrTheProse)
{
    struct Case {
        const char *reply;
        const char *summary;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"{\"summary\": \"  Healthy adult. \"}", "Healthy adult."},
        {"{\"summary\": \"  \"}", ""},
        {"{\"other\": 1}", ""},
        {"The patient is well.", "The patient is well."},
        {"Here you go: {\"summary\": \"Two caries.\"} thanks", "Two caries."},
        {"[1, 2]", "[1, 2]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PatientSummary::parse(QString::fromUtf8(c.reply)), QString::fromUtf8(c.summary)) << c.reply;
}
