#include "domain/ai/dot_phrases.h"
#include "domain/ai/soap_prefill.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

DotPhraseMacro macro(const char16_t *token, const char16_t *expansion, const char *id = "m")
{
    return {QString::fromUtf8(id), u(token), u(expansion), QDateTime()};
}

const QString kExam = QStringLiteral("Comprehensive oral examination completed; findings charted.");

} // namespace

TEST(DotPhraseTokens, NormaliseToOneLeadingFullStop)
{
    struct Case {
        const char16_t *typed;
        const char16_t *normal;
    } cases[] = {{u"Exam", u".exam"}, {u"..EXAM", u".exam"}, {u". e x a m", u".exam"}, {u"...", u""},
                 {u"  ", u""},        {u".post-op", u".post-op"}};
    for (const Case &c : cases)
        EXPECT_EQ(normalizeDotPhraseToken(u(c.typed)), u(c.normal)) << QString(u(c.typed)).toStdString();
}

TEST(DotPhraseExpansion, OnlyStandaloneTokensExpand)
{
    const DotPhraseMap phrases = builtInDotPhrases(false);
    struct Case {
        const char16_t *text;
        QString expanded;
    } cases[] = {
        {u".exam", kExam},
        {u"Seen today. .exam.", QStringLiteral("Seen today. ") + kExam + QLatin1Char('.')},
        {u"(.exam), .bw", QLatin1Char('(') + kExam + QStringLiteral("), Bitewing radiographs taken and reviewed.")},
        {u".EXAM", kExam},
        {u"x.exam", QStringLiteral("x.exam")},
        {u"..exam", QStringLiteral("..exam")},
        {u".examine", QStringLiteral(".examine")},
        {u".exam2", QStringLiteral(".exam2")},
        {u"", QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DotPhrases::expand(u(c.text), phrases), c.expanded) << QString(u(c.text)).toStdString();

    // The longest token wins over its prefix; expansions are inserted as written.
    DotPhraseMap macros;
    macros.set(QStringLiteral(".post"), QStringLiteral("short \\1"));
    macros.set(QStringLiteral(".post-op"), QStringLiteral("long $1 $&"));
    EXPECT_EQ(DotPhrases::expand(QStringLiteral(".post-op and .post"), macros),
              QStringLiteral("long $1 $& and short \\1"));
    EXPECT_EQ(DotPhrases::expand(QStringLiteral(".exam"), DotPhraseMap()), QStringLiteral(".exam"));

    // Persian: not after a Persian letter or a joiner.
    const DotPhraseMap fa = builtInDotPhrases(true);
    const QString faExam = fa.entries().first().second;
    EXPECT_EQ(DotPhrases::expand(u(u"بیمار .exam"), fa), u(u"بیمار ") + faExam);
    EXPECT_EQ(DotPhrases::expand(u(u"بیمار.exam"), fa), u(u"بیمار.exam"));
    EXPECT_EQ(DotPhrases::expand(u(u"می\u200C.exam"), fa), u(u"می\u200C.exam"));
    EXPECT_EQ(DotPhrases::expand(u(u".examب"), fa), u(u".examب"));
}

TEST(DotPhraseMacros, MacrosOverlayTheBuiltInsAndTheOldestOfATokenWins)
{
    const DotPhraseMap builtIn = builtInDotPhrases(false);
    // The store lists newest first.
    const DotPhraseMap merged = mergeDotPhraseMacros(
        builtIn, {macro(u"Exam", u"Newest exam text", "new"), macro(u"..exam", u"Oldest exam text", "old"),
                  macro(u".bw", u"   ", "blank"), macro(u"...", u"dots", "dots"), macro(u".Crown", u"Crown seated.")});
    ASSERT_EQ(merged.entries().size(), 6);
    EXPECT_EQ(merged.entries()[0], qMakePair(QStringLiteral(".exam"), QStringLiteral("Oldest exam text")));
    EXPECT_EQ(merged.entries()[1].second, QStringLiteral("Bitewing radiographs taken and reviewed."));
    EXPECT_EQ(merged.entries()[5], qMakePair(QStringLiteral(".crown"), QStringLiteral("Crown seated.")));
    EXPECT_EQ(builtIn.entries().size(), 5);
}

TEST(SoapDraft, BlocksJoinWithABlankLineInBothLanguages)
{
    SoapPrefillContext context;
    context.complaint = QStringLiteral("  Pain on chewing ");
    context.findings = {QStringLiteral("#16 Caries (O)"), QStringLiteral("#36 Fracture")};
    context.alerts = {QStringLiteral("Penicillin allergy")};
    context.plannedItems = {QStringLiteral("D2391 Composite #16")};

    const SoapDraft en = buildSoapDraft(context, SoapPrefillLabels::forLanguage(false, false));
    EXPECT_EQ(en.subjective, QStringLiteral("Pain on chewing"));
    EXPECT_EQ(en.objective, QStringLiteral("Existing findings:\n- #16 Caries (O)\n- #36 Fracture\n\nMedical alerts:\n- "
                                           "Penicillin allergy"));
    EXPECT_EQ(en.assessment, QStringLiteral("Active findings: #16 Caries (O), #36 Fracture"));
    EXPECT_EQ(en.plan, QStringLiteral("Planned treatment:\n- D2391 Composite #16"));

    const SoapDraft fa = buildSoapDraft(context, SoapPrefillLabels::forLanguage(true, true));
    EXPECT_EQ(fa.objective, u(u"یافته\u200Cهای موجود:\n- #16 Caries (O)\n- #36 Fracture\n\nهشدارهای پزشکی:\n- Penicillin allergy"));
    EXPECT_EQ(fa.assessment, u(u"یافته\u200Cهای فعال: #16 Caries (O)، #36 Fracture"));
    EXPECT_EQ(fa.plan, u(u"درمان برنامه\u200Cریزی\u200Cشده:\n- D2391 Composite #16"));

    SoapPrefillContext complaintOnly;
    complaintOnly.complaint = QStringLiteral("Check-up");
    const SoapDraft only = buildSoapDraft(complaintOnly, SoapPrefillLabels::forLanguage(false, false));
    EXPECT_EQ(only, (SoapDraft{QStringLiteral("Check-up"), QString(), QString(), QString()}));
    EXPECT_FALSE(only.isEmpty());
    EXPECT_TRUE(buildSoapDraft(SoapPrefillContext{}, SoapPrefillLabels::forLanguage(false, false)).isEmpty());
}
