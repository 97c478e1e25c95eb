#include "domain/ai/consult_prompts.h"
#include "domain/ai/consult_texts.h"
#include "domain/ai/soap_note.h"

#include "core/errors/app_exception.h"

#include "support/test_env.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QString golden(const QString &name)
{
    QFile f(test::sourcePath(QStringLiteral("domain/ai/fixtures/") + name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(f.readAll());
}

} // namespace

TEST(ConsultPrompts, EtiologyWithEveryLineMatchesGolden)
{
    EtiologyPromptInput in;
    in.chiefComplaint = QStringLiteral("درد شدید هنگام جویدن");
    in.age = QStringLiteral("42");
    in.sex = QStringLiteral("زن");
    in.onset = QStringLiteral("ناگهانی");
    in.duration = QStringLiteral("۵ روز");
    in.severity = QStringLiteral("8/10");
    in.character = QStringLiteral("تیز");
    in.existingWork = QStringLiteral("Crown 46");
    in.activeFindings = QStringLiteral("Caries 47 (D)");
    in.chartComplaint = QStringLiteral("درد سمت راست");
    in.plannedTreatment = QStringLiteral("RCT 46");
    in.medicalHistory = QStringLiteral("دیابت نوع ۲");
    in.medications = QStringLiteral("متفورمین");
    in.allergies = QStringLiteral("پنی\u200Cسیلین");
    in.notes = QStringLiteral("Cold test positive");
    EXPECT_EQ(buildEtiologyPrompt(in, ToothNumberingSystem::fdi), golden(QStringLiteral("etiology_prompt_full_fdi.txt")));
}

TEST(ConsultPrompts, EtiologyMinimalAndBlankValues)
{
    EtiologyPromptInput in;
    in.chiefComplaint = QStringLiteral("درد");
    EXPECT_EQ(buildEtiologyPrompt(in, ToothNumberingSystem::fdi),
              QStringLiteral("شکایت اصلی: درد\n\n") + etiologyInstructionFa() + QLatin1Char('\n'));
    // spaces are still a value, but do not by themselves bring in the tooth-system line
    in.existingWork = QStringLiteral("   ");
    const QString prompt = buildEtiologyPrompt(in, ToothNumberingSystem::universal);
    EXPECT_TRUE(prompt.contains(QStringLiteral("کارهای دندان\u200Cپزشکی موجود:    \n")));
    EXPECT_FALSE(prompt.contains(consultToothSystemLineFa(ToothNumberingSystem::universal)));
}

TEST(ConsultPrompts, PathologyWithLabelsMatchesGolden)
{
    PathologyPromptInput in;
    in.reasonForStudy = QStringLiteral("Mucosal lesion");
    in.age = QStringLiteral("  57 ");
    in.sex = QStringLiteral("مرد");
    in.medicalHistory = QStringLiteral("فشار خون");
    in.medications = QString();
    in.allergies = QStringLiteral("   ");
    in.existingWork = QStringLiteral("Bridge 14-16");
    in.chartComplaint = QStringLiteral("زخم زبان");
    in.clinicalNote = QStringLiteral("ضایعه سفید ۸ میلی\u200Cمتری");
    in.imageLabels = QStringList{QStringLiteral("Radiographic"), QStringLiteral("Clinical")};
    EXPECT_EQ(buildPathologyPrompt(in, ToothNumberingSystem::universal),
              golden(QStringLiteral("pathology_prompt_universal.txt")));
    EXPECT_EQ(buildPathologyPrompt(PathologyPromptInput{}, ToothNumberingSystem::fdi),
              QStringLiteral("\n") + pathologyInstructionFa());
}

TEST(SoapPrompt, MatchesGoldenAndPlacesLanguageAndContext)
{
    const QString notes = QStringLiteral("۳۶ درد، پر کردن MOD");
    const QString tooth = toothSystemPromptLine(ToothNumberingSystem::fdi);
    EXPECT_EQ(buildSoapPrompt(notes, noteLanguage(notes, false), QStringLiteral("Allergy: penicillin"), tooth),
              golden(QStringLiteral("soap_prompt_persian.txt")));

    const QString english =
        buildSoapPrompt(QStringLiteral("MOD 36"), noteLanguage(QStringLiteral("MOD 36"), false), std::nullopt, tooth);
    EXPECT_TRUE(english.contains(
        QStringLiteral("Write every field in the language the rough notes are written in. Never translate")));
    EXPECT_FALSE(english.contains(QStringLiteral("Patient context: ")));
    EXPECT_TRUE(buildSoapPrompt(QStringLiteral("x"), std::nullopt, QString(), tooth)
                    .contains(QStringLiteral("\nPatient context: \n\nRough notes:\nx\n")));
}

TEST(SoapPrompt, NoteLanguageTable)
{
    EXPECT_EQ(noteLanguage(QStringLiteral("درد دندان ۳۶"), false), QStringLiteral("Persian"));
    EXPECT_EQ(noteLanguage(QStringLiteral("pain on 36"), true), std::nullopt);
    EXPECT_EQ(noteLanguage(QStringLiteral("36 - 2/3"), false), std::nullopt);
    EXPECT_EQ(noteLanguage(QStringLiteral("36 - 2/3"), true), QStringLiteral("Persian"));
}

TEST(SoapPrompt, ReplyReading)
{
    const auto planOnly = readSoapNote(QStringLiteral("Here it is: {\"plan\": \"  Crown 36 next visit \"} done"));
    ASSERT_TRUE(planOnly);
    EXPECT_EQ(*planOnly, (SoapNote{QString(), QString(), QString(), QStringLiteral("Crown 36 next visit")}));
    EXPECT_FALSE(readSoapNote(QStringLiteral(R"({"subjective":" ","objective":""})")));
    EXPECT_FALSE(readSoapNote(QStringLiteral("no object")));
    EXPECT_THROW(readSoapNote(QStringLiteral(R"({"subjective":["a"]})")), AppException);
}
