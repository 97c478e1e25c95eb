#include "presentation/shared/ai/ai_feedback.h"

#include "core/errors/refusals.h"
#include "data/auth/scripted_auth.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/ai/patient_ai_context_card.h"
#include "presentation/shared/kit/app_error_message.h"
#include "presentation/shared/kit/app_notice.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

std::shared_ptr<const AppLocalizations> catalogue(const char *language)
{
    return lookupAppLocalizations(QLocale(QString::fromLatin1(language)));
}

template <class E>
std::exception_ptr thrown(E error)
{
    return std::make_exception_ptr(std::move(error));
}

QStringList labelTexts(const QWidget *root)
{
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

} // namespace

TEST(AiFeedback, ErrorTextFollowsTheKindNotTheMessage)
{
    const auto en = catalogue("en");
    EXPECT_EQ(
        aiErrorMessage(*en, thrown(AiAnalysisException(QStringLiteral("quota exceeded, 429"), AiErrorKind::timedOut))),
        QStringLiteral("The AI took too long to answer. Try again."));
    EXPECT_EQ(aiErrorMessage(*en, thrown(StateError(QStringLiteral("something odd")))),
              QStringLiteral("AI analysis failed. Check your connection and try again."));
    EXPECT_EQ(aiErrorMessage(*en, nullptr), QStringLiteral("AI analysis failed. Check your connection and try again."));
    EXPECT_EQ(aiErrorMessageForKind(*catalogue("fa"), AiErrorKind::offline),
              QStringLiteral("اتصال اینترنت برقرار نیست. هوش مصنوعی به اینترنت نیاز دارد."));
    EXPECT_TRUE(
        aiErrorMessageForKind(*en, AiErrorKind::notAvailable).endsWith(QStringLiteral("Clinical work is unaffected.")));
    EXPECT_TRUE(aiErrorMessageForKind(*catalogue("fa"), AiErrorKind::notAvailable)
                    .endsWith(QStringLiteral("کار بالینی تحت تأثیر قرار نمی\u200Cگیرد.")));
}

TEST(AiFeedback, ImagesCappedCountsInBothLanguages)
{
    const auto en = catalogue("en");
    const auto fa = catalogue("fa");
    EXPECT_EQ(consultNoticeText(*en, ConsultNotice::imagesCapped, 1),
              QStringLiteral("A case holds up to 10 images. 1 image was not added."));
    EXPECT_EQ(consultNoticeText(*en, ConsultNotice::imagesCapped, 3),
              QStringLiteral("A case holds up to 10 images. 3 images were not added."));
    EXPECT_EQ(consultNoticeText(*fa, ConsultNotice::imagesCapped, 1),
              QStringLiteral("هر مورد حداکثر ۱۰ تصویر دارد. ۱ تصویر اضافه نشد."));
    EXPECT_EQ(consultNoticeText(*en, ConsultNotice::addImage), QStringLiteral("Add at least one image to analyze."));
}

TEST(AiFeedback, ConsultFailureCopyTakesTheFirstCaseThatFits)
{
    const auto en = catalogue("en");
    using K = AiErrorKind;
    struct Row {
        const char *name;
        std::exception_ptr error;
        std::optional<K> kind;
        QString text;
        bool retry;
    };
    const QString viewOnly = QStringLiteral("View only: this patient isn't one of your providers' patients.");
    const QString readOnly =
        QStringLiteral("You can read consults here, but running one needs permission to write the chart.");
    const Row rows[] = {
        {"write blocked", thrown(WriteBlockedException()), K::offline,
         appErrorMessage(*en, thrown(WriteBlockedException())), false},
        {"doctor scope", thrown(DoctorScopeRefused()), K::unknown, viewOnly, false},
        {"chart refusal", thrown(ChartWriteRefused(ChartWriteRefusal::noPermission)), K::unknown, readOnly, false},
        {"overloaded", thrown(StateError(QStringLiteral("x"))), K::overloaded,
         aiErrorMessageForKind(*en, K::overloaded), true},
        {"rate limited", thrown(StateError(QStringLiteral("x"))), K::rateLimited,
         aiErrorMessageForKind(*en, K::rateLimited), true},
        {"offline", thrown(StateError(QStringLiteral("x"))), K::offline, aiErrorMessageForKind(*en, K::offline), true},
        {"timed out", thrown(StateError(QStringLiteral("x"))), K::timedOut, aiErrorMessageForKind(*en, K::timedOut), true},
        {"plain error", thrown(StateError(QStringLiteral("x"))), std::nullopt,
         QStringLiteral("AI analysis failed. Check your connection and try again."), true},
        {"quota", thrown(StateError(QStringLiteral("x"))), K::quotaExceeded,
         QStringLiteral("AI usage limit reached. Try again later."), false},
        {"invalid key", thrown(StateError(QStringLiteral("x"))), K::invalidKey,
         aiErrorMessageForKind(*en, K::invalidKey), false},
        {"session", thrown(StateError(QStringLiteral("x"))), K::sessionExpired,
         aiErrorMessageForKind(*en, K::sessionExpired), false},
    };
    for (const Row &row : rows) {
        const ConsultFailureCopy copy = consultFailureCopy(*en, row.error, row.kind);
        EXPECT_EQ(copy.text, row.text) << row.name;
        EXPECT_EQ(copy.retry, row.retry) << row.name;
    }
    EXPECT_EQ(appErrorMessage(*en, thrown(WriteBlockedException())),
              consultFailureCopy(*en, thrown(WriteBlockedException())).text);
}

TEST(AiFeedback, ConfidenceWordsAreLocalizedAfterTrimming)
{
    const auto en = catalogue("en");
    const auto fa = catalogue("fa");
    EXPECT_EQ(aiConfidenceLabel(*en, QStringLiteral(" Likely ")), QStringLiteral("likely"));
    EXPECT_EQ(aiConfidenceLabel(*fa, QStringLiteral(" Likely ")), QStringLiteral("محتمل"));
    EXPECT_EQ(aiConfidenceLabel(*en, QStringLiteral("POSSIBLE")), QStringLiteral("possible"));
    EXPECT_EQ(aiConfidenceLabel(*fa, QStringLiteral("POSSIBLE")), QStringLiteral("ممکن"));
    EXPECT_EQ(aiConfidenceLabel(*fa, QStringLiteral("uncertain")), QStringLiteral("نامشخص"));
    EXPECT_EQ(aiConfidenceLabel(*fa, QStringLiteral(" probable ")), QStringLiteral(" probable "));
}

TEST(AiFeedback, SavedInBackgroundNoticePersistsAndViewOpensTheResult)
{
    auto auth = std::make_shared<test::ScriptedAuth>();
    auth->signedIn = true;
    test::ScopedPageHost host(auth);
    host.guard->realClinic = true;
    host.record({QStringLiteral("EtiologyResultDetailPage"), QStringLiteral("EtiologyPage"),
                 QStringLiteral("RudodazaHomePage")});
    ASSERT_TRUE(host.open(QStringLiteral("/home")));
    showConsultSavedInBackground(&host, QStringLiteral("/etiology/result/r1"));
    AppNotice *notice = AppNotice::current(&host);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->message(), QStringLiteral("The analysis you stopped finished and was saved."));
    EXPECT_TRUE(notice->persists());
    ASSERT_NE(notice->actionButton(), nullptr);
    EXPECT_EQ(notice->actionButton()->text(), QStringLiteral("View"));
    notice->actionButton()->click();
    EXPECT_TRUE(host.settlesAt(QStringLiteral("/etiology/result/r1")));
    EXPECT_EQ(host.router().stackLocations().first(), QStringLiteral("/home"));
}

TEST(AiFeedback, ContextCardShowsTheFactsPresentOrSaysThereAreNone)
{
    PatientAiContext onlyHistory;
    onlyHistory.medicalHistory = QStringLiteral("asthma as a child");
    {
        test::PageHost host(QStringLiteral("en"), QSize(420, 300));
        auto *card = new PatientAiContextCard(onlyHistory, &host);
        const QStringList texts = labelTexts(card);
        EXPECT_TRUE(texts.contains(QStringLiteral("Using this patient's info")));
        EXPECT_TRUE(texts.contains(QStringLiteral("No saved details for this patient yet")));
    }

    PatientAiContext full;
    full.ageYears = 42;
    full.sex = QStringLiteral("female");
    full.allergies = {QStringLiteral("Penicillin"), QStringLiteral("Latex")};
    full.medications = QStringLiteral("Warfarin 5 mg");
    full.activeFindings = {QStringLiteral("Caries 16"), QStringLiteral("Fracture 21")};
    const auto fa = catalogue("fa");
    const auto facts = patientAiContextFacts(*fa, full);
    ASSERT_EQ(facts.size(), 5);
    EXPECT_EQ(facts[0], std::make_pair(QStringLiteral("سن"), QStringLiteral("۴۲")));
    EXPECT_EQ(facts[2].second, QStringLiteral("Penicillin، Latex"));
    EXPECT_EQ(facts[3].second, QStringLiteral("Warfarin 5 mg"));
    EXPECT_EQ(facts[4].second, QStringLiteral("Caries ۱۶، Fracture ۲۱"));
    const auto en = patientAiContextFacts(*catalogue("en"), full);
    EXPECT_EQ(en[0], std::make_pair(QStringLiteral("Age"), QStringLiteral("42")));
    EXPECT_EQ(en[1].first, QStringLiteral("Sex"));
    EXPECT_EQ(en[2].second, QStringLiteral("Penicillin, Latex"));

    for (const char *language : {"en", "fa"}) {
        test::PageHost host(QString::fromLatin1(language), QSize(420, 360));
        auto *card = new PatientAiContextCard(full, &host);
        card->setGeometry(16, 16, 388,
                          card->heightForWidth(388) > 0 ? card->heightForWidth(388) : card->sizeHint().height());
        host.show();
        test::renderToPng(&host, QStringLiteral("patient_ai_context_card_%1").arg(QString::fromLatin1(language)));
    }
}
