#include "data/datasources/remote/clinical_scribe_service.h"
#include "data/datasources/remote/radiograph_ai_service.h"

#include "core/ai/ai_action_scope.h"
#include "data/remote/loopback_http.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QByteArray reply(const QString &text, const char *finish = "STOP")
{
    return QJsonDocument(QJsonObject{{QStringLiteral("candidates"),
                                      QJsonArray{QJsonObject{
                                          {QStringLiteral("content"),
                                           QJsonObject{{QStringLiteral("parts"),
                                                        QJsonArray{QJsonObject{{QStringLiteral("text"), text}}}}}},
                                          {QStringLiteral("finishReason"), QString::fromLatin1(finish)}}}}})
        .toJson(QJsonDocument::Compact);
}

template <class T>
AiAnalysisException failureOf(QCoro::Task<T> task)
{
    try {
        test::run(std::move(task));
    } catch (const AiAnalysisException &e) {
        return e;
    }
    return AiAnalysisException(QStringLiteral("(no failure)"), AiErrorKind::unknown);
}

const QString kKey = QStringLiteral("test-real-key");

} // namespace

TEST(GenerativeAi, WithoutARealKeyEveryCallFailsAtOnceAndSendsNothing)
{
    test::LoopbackHttp api([](const auto &) { return test::LoopbackHttp::Answer{200, reply(QStringLiteral("{}"))}; });
    for (const QString &key : {QString(), placeholderAiKey()}) {
        RadiographAiService radiograph(key, {nullptr, api.url(), &Clock::system()});
        ClinicalScribeService scribe(key,
                                     {nullptr, api.url(), &Clock::system(), [] { return ToothNumberingSystem::fdi; }});
        EXPECT_FALSE(radiograph.isAvailable());
        EXPECT_FALSE(scribe.isAvailable());
        for (const AiAnalysisException &e :
             {failureOf(radiograph.analyze("img", QString(), std::nullopt)),
              failureOf(scribe.generate(QStringLiteral("notes"), std::nullopt, std::nullopt)),
              failureOf(scribe.draftText(QStringLiteral("p"), QStringLiteral("summary")))}) {
            EXPECT_EQ(e.kind(), AiErrorKind::notConfigured);
            EXPECT_EQ(e.message(), QStringLiteral("AI is not configured for this build or region."));
        }
    }
    test::waitUntil([] { return false; }, 100);
    EXPECT_TRUE(api.received.isEmpty());
}

TEST(GenerativeAi, RadiographRunsThreePassesAndMergesThem)
{
    int call = 0;
    test::LoopbackHttp api([&call](const auto &) {
        ++call;
        // caries on 36 in every pass, a composite only in the first
        const QString first = QStringLiteral(
            R"({"findings":[{"tooth":36,"condition":"CARIES","surface":"D","confidence":0.7},{"tooth":36,"condition":"COMPOSITE","surface":"O"}]})");
        const QString other =
            QStringLiteral(R"({"findings":[{"tooth":36,"condition":"CARIES","surface":"M","confidence":0.9}]})");
        return test::LoopbackHttp::Answer{200, reply(call == 1 ? first : other)};
    });
    RadiographAiService service(kKey, {nullptr, api.url(), &Clock::system()});
    const QList<AiFinding> findings = test::run(service.analyze(QByteArray("\x89PNG\r\n\x1a\n....", 12),
                                                                QStringLiteral("Bitewing"), QStringLiteral("Persian")));
    ASSERT_EQ(api.received.size(), 3);
    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(findings[0].surface, QStringLiteral("M"));
    EXPECT_EQ(findings[0].votes, 3);

    const auto &request = api.received.first();
    EXPECT_EQ(request.path, "/v1beta/models/gemini-3.5-flash:generateContent");
    EXPECT_EQ(request.header("x-goog-api-key"), kKey.toUtf8());
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QJsonArray parts = body[QStringLiteral("contents")].toArray()[0].toObject()[QStringLiteral("parts")].toArray();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_TRUE(parts[0].toObject()[QStringLiteral("text")].toString().endsWith(
        QStringLiteral("in Persian (keep every other field exactly as specified, in English).")));
    EXPECT_EQ(parts[1].toObject()[QStringLiteral("inline_data")].toObject()[QStringLiteral("mime_type")].toString(),
              QStringLiteral("image/png"));
    EXPECT_EQ(body[QStringLiteral("generationConfig")].toObject()[QStringLiteral("temperature")].toDouble(), 0.2);
}

TEST(GenerativeAi, RadiographFailsWithTheLastFailureWhenTooFewPassesSucceed)
{
    int call = 0;
    test::LoopbackHttp api([&call](const auto &) {
        ++call;
        if (call == 1)
            return test::LoopbackHttp::Answer{200, reply(QStringLiteral(R"({"findings":[]})"))};
        if (call == 2)
            return test::LoopbackHttp::Answer{200, reply(QStringLiteral("cut"), "MAX_TOKENS")};
        return test::LoopbackHttp::Answer{200, reply(QStringLiteral(R"({"findings":"none"})"))};
    });
    RadiographAiService service(kKey, {nullptr, api.url(), &Clock::system()});
    const AiAnalysisException e = failureOf(service.analyze("img", QString(), std::nullopt));
    EXPECT_EQ(e.kind(), AiErrorKind::unknown);
    EXPECT_EQ(e.message(), QStringLiteral("The AI reply could not be read."));
}

TEST(GenerativeAi, ScribeDraftsNotesAndRefusesUnusableReplies)
{
    QByteArray next = reply(QStringLiteral("Sure: {\"plan\":\" Crown 36 \"}"));
    test::LoopbackHttp api([&next](const auto &) { return test::LoopbackHttp::Answer{200, next}; });
    ClinicalScribeService scribe(kKey, {nullptr, api.url(), &Clock::system(), [] { return ToothNumberingSystem::fdi; }});
    EXPECT_EQ(test::run(scribe.generate(QStringLiteral("درد ۳۶"), std::nullopt, std::nullopt)),
              (SoapNote{QString(), QString(), QString(), QStringLiteral("Crown 36")}));
    const QString prompt = QJsonDocument::fromJson(api.received.last().body)
                               .object()[QStringLiteral("contents")]
                               .toArray()[0]
                               .toObject()[QStringLiteral("parts")]
                               .toArray()[0]
                               .toObject()[QStringLiteral("text")]
                               .toString();
    EXPECT_TRUE(prompt.contains(QStringLiteral("Write every field in Persian. Never translate")));

    next = reply(QStringLiteral("\nDear patient"));
    EXPECT_EQ(test::run(scribe.draftText(QStringLiteral("write"), QStringLiteral("outreach"))),
              QStringLiteral("\nDear patient"));

    const QByteArray unusable[] = {
        reply(QStringLiteral(R"({"subjective":"","plan":" "})")),
        reply(QStringLiteral("{\"plan\":\"long\"}"), "MAX_TOKENS"),
        QByteArray(R"({"promptFeedback":{"blockReason":"SAFETY"}})"),
        reply(QStringLiteral("   ")),
    };
    for (const QByteArray &r : unusable) {
        next = r;
        const AiAnalysisException e = failureOf(scribe.generate(QStringLiteral("notes"), std::nullopt, std::nullopt));
        EXPECT_EQ(e.kind(), AiErrorKind::overloaded) << r.toStdString();
        EXPECT_EQ(e.message(), QStringLiteral("The AI returned no usable reply. Please try again."));
    }
}

TEST(GenerativeAi, ApiRefusalsAreClassified)
{
    test::LoopbackHttp api([](const auto &) {
        return test::LoopbackHttp::Answer{
            400,
            R"({"error":{"code":400,"message":"API key not valid. Please pass a valid API key.","status":"INVALID_ARGUMENT"}})"};
    });
    ClinicalScribeService scribe(kKey, {nullptr, api.url(), &Clock::system(), [] { return ToothNumberingSystem::fdi; }});
    EXPECT_EQ(failureOf(scribe.draftText(QStringLiteral("p"), QStringLiteral("summary"))).kind(),
              AiErrorKind::invalidKey);
    EXPECT_EQ(api.received.size(), 1); // not retried
}

TEST(GenerativeAi, RadiographPassesGiveUpAtSixtySeconds)
{
    using namespace std::chrono_literals;
    test::LoopbackHttp api([](const auto &) { return test::LoopbackHttp::Answer{-1, {}}; }); // never answers
    FakeClock clock;
    RadiographAiService service(kKey, {nullptr, api.url(), &clock});
    bool done = false;
    std::optional<AiAnalysisException> failure;
    auto analysing = [&]() -> QCoro::Task<> {
        try {
            auto running = service.analyze("img", QString(), std::nullopt);
            co_await std::move(running);
        } catch (const AiAnalysisException &e) {
            failure = e;
        }
        done = true;
    };
    auto task = analysing();
    ASSERT_TRUE(test::waitUntil([&] { return api.received.size() == 3; }, 5000));
    clock.advance(59999ms);
    test::waitUntil([] { return false; }, 100);
    EXPECT_FALSE(done);
    clock.advance(1ms);
    ASSERT_TRUE(test::waitUntil([&] { return done; }, 5000));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), AiErrorKind::timedOut);
    EXPECT_EQ(failure->message(), QStringLiteral("The AI took too long to answer. Try again."));
    test::run(std::move(task));
}
