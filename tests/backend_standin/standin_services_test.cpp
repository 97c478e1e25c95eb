#include "data/datasources/remote/aval_ai_datasource.h"
#include "data/datasources/remote/comms_sender.h"
#include "data/datasources/remote/json_body.h"
#include "data/datasources/remote/r2_storage_datasource.h"
#include "data/datasources/remote/tamin_claim_service.h"

#include "data/remote/standin_fixture.h"
#include "support/test_env.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// The stand-in with its owner signed in as the process-wide backend client.
class SignedIn {
public:
    SignedIn() : client_(standin.client())
    {
        test::run(client_.client->auth().signInWithPassword(QStringLiteral("owner@members.orvik.local"),
                                                             standin.demoPassword(QStringLiteral("owner"))));
        SupabaseClient::setInstance(client_.client);
    }
    ~SignedIn() { SupabaseClient::setInstance(nullptr); }
    SupabaseClient &client() { return *client_.client; }

    test::Standin standin;

private:
    test::Standin::Client client_;
};

QCoro::Task<HttpResponse> fetch(QString url, QByteArray method = "GET", QByteArray body = {}, QByteArray contentType = {})
{
    HttpTransport http;
    HttpRequest request;
    request.method = method;
    request.url = QUrl(url);
    request.body = body;
    if (!contentType.isEmpty())
        request.headers.append({QByteArray("Content-Type"), contentType});
    auto sending = http.send(std::move(request));
    co_return co_await std::move(sending);
}

} // namespace

TEST(StandinServices, ObjectsGoInAndOutOnlyThroughSignedUrls)
{
    SignedIn s;
    auto r2 = std::make_shared<R2StorageDatasource>();
    const QString publicUrl = test::run(r2->uploadImageBytes(QByteArray("\xff\xd8\xff-photo", 9), QStringLiteral("jpg")));
    EXPECT_TRUE(publicUrl.startsWith(s.standin.url() + QStringLiteral("/storage/v1/object/")));
    EXPECT_TRUE(publicUrl.endsWith(QStringLiteral(".jpg")));

    // the public URL alone reads nothing; the signed one does
    EXPECT_EQ(test::run(fetch(publicUrl)).status, 403);
    const auto signedUrl = test::run(r2->signedDownloadUrl(publicUrl));
    ASSERT_TRUE(signedUrl);
    const HttpResponse read = test::run(fetch(*signedUrl));
    EXPECT_EQ(read.status, 200);
    EXPECT_EQ(read.body, QByteArray("\xff\xd8\xff-photo", 9));

    // a forged or altered signature cannot store anything
    QString forged = *signedUrl;
    forged.replace(QStringLiteral("/object/"), QStringLiteral("/upload/"));
    EXPECT_EQ(test::run(fetch(forged, "PUT", "evil", "image/jpeg")).status, 403);
    const FunctionResponse signedUpload = test::run(s.client().invoke(
        QStringLiteral("generate-r2-upload-url"), jsonBodyOf(QStringLiteral("filename"), QStringLiteral("a.png"), QStringLiteral("contentType"), QStringLiteral("image/png"))));
    const QString uploadUrl = signedUpload.data.toObject().value(QStringLiteral("uploadUrl")).toString();
    EXPECT_EQ(test::run(fetch(uploadUrl, "PUT", "x", "text/html")).status, 403); // another type than signed
    EXPECT_EQ(test::run(fetch(QString(uploadUrl).replace(QStringLiteral("sig="), QStringLiteral("sig=0")), "PUT", "x", "image/png")).status, 403);
    EXPECT_EQ(test::run(fetch(uploadUrl, "PUT", "x", "image/png")).status, 200);

    // names that could walk out of the bucket are refused at signing
    EXPECT_THROW(test::run(s.client().invoke(QStringLiteral("generate-r2-upload-url"),
                                             jsonBodyOf(QStringLiteral("filename"), QStringLiteral("../x"), QStringLiteral("contentType"), QStringLiteral("a/b")))),
                 FunctionException);
}

TEST(StandinServices, MessagesAreRecordedAndRefusedLikeTheHostedFunctions)
{
    SignedIn s;
    TelegramCommsSender telegram;
    EXPECT_EQ(test::run(telegram.sendDetailed(QStringLiteral("Your visit is tomorrow"), QStringLiteral("Reminder"), {}, QStringLiteral("@patient_one"))),
              CommsSendResult::sentResult());
    EXPECT_EQ(test::run(telegram.sendDetailed(QStringLiteral("Hi"), QStringLiteral("S"), {}, QStringLiteral("no such chat!"))),
              CommsSendResult::failed(CommsFailure::badAddress));

    EmailCommsSender email(std::make_shared<EmailReminderService>());
    EXPECT_EQ(test::run(email.sendDetailed(QStringLiteral("Hi"), QStringLiteral("S"), {}, QStringLiteral("patient@example.com"))),
              CommsSendResult::sentResult());
    EXPECT_EQ(test::run(email.sendDetailed(QStringLiteral("Hi"), QStringLiteral("S"), {}, QStringLiteral("not-an-address"))),
              CommsSendResult::failed(CommsFailure::badAddress));
    EXPECT_EQ(test::run(email.sendDetailed(QStringLiteral("Hi"), QStringLiteral("S"), {}, QStringLiteral("a@example.com, b@example.com"))),
              CommsSendResult::failed(CommsFailure::badAddress));
}

TEST(StandinServices, ProxyAnswersFromFixturesAndRefusesWithEachCode)
{
    SignedIn s;
    AvalAiDatasource proxy(AvalAiDatasource::Options{{}, std::chrono::milliseconds(75000), [] { return ToothNumberingSystem::fdi; }, &Clock::system()});
    PathologyConsultRequest pathology;
    pathology.images = {QByteArray("img")};
    EXPECT_TRUE(test::run(proxy.analyzePathology(pathology)).contains(QStringLiteral("Frictional keratosis")));

    const std::pair<const char *, AiErrorKind> codes[] = {
        {"ai_blocked", AiErrorKind::unknown},           {"ai_upstream_timeout", AiErrorKind::timedOut},
        {"avalai_not_configured", AiErrorKind::notConfigured}, {"rate_limited", AiErrorKind::rateLimited},
        {"session_expired", AiErrorKind::sessionExpired}, {"ai_unreachable", AiErrorKind::overloaded},
    };
    for (const auto &[code, kind] : codes) {
        EtiologyConsultRequest etiology;
        etiology.chiefComplaint = QStringLiteral("[standin:%1]").arg(QLatin1String(code));
        try {
            test::run(proxy.analyzeEtiology(etiology));
            ADD_FAILURE() << code;
        } catch (const AiAnalysisException &e) {
            EXPECT_EQ(e.kind(), kind) << code;
        }
    }
    EtiologyConsultRequest cut;
    cut.chiefComplaint = QStringLiteral("[standin:length]");
    try {
        test::run(proxy.analyzeEtiology(cut));
        ADD_FAILURE();
    } catch (const AiAnalysisException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The AI answer was cut off. Please try again."));
    }
}

TEST(StandinServices, ClaimSubmissionIsDeduplicatedBySubmissionId)
{
    SignedIn s;
    const QJsonArray clinics = test::run(s.client().from(QStringLiteral("clinics")).select().get());
    ASSERT_FALSE(clinics.isEmpty());
    const QString clinicId = clinics.first().toObject().value(QStringLiteral("id")).toString();
    test::run(s.client().from(QStringLiteral("insurance_claims"))
                  .upsert(jsonBodyOf(QStringLiteral("id"), QStringLiteral("claim-1"), QStringLiteral("clinic_id"), clinicId,
                                     QStringLiteral("deleted"), false)));
    TaminClaimService tamin;
    EXPECT_EQ(test::run(tamin.submit(QStringLiteral("claim-1"), QStringLiteral("sub-1"))), (TaminSubmitResult{true, false, std::nullopt}));
    EXPECT_EQ(test::run(tamin.submit(QStringLiteral("claim-1"), QStringLiteral("sub-1"))), (TaminSubmitResult{true, false, std::nullopt}));
    const auto raw = test::run(s.client().invoke(QStringLiteral("tamin-submit-claim"),
                                                 jsonBodyOf(QStringLiteral("submissionId"), QStringLiteral("sub-1"), QStringLiteral("claimId"), QStringLiteral("claim-1"))));
    EXPECT_TRUE(raw.data.toObject().value(QStringLiteral("duplicate")).toBool());
    EXPECT_EQ(test::run(tamin.submit(QStringLiteral("other-claim"), QStringLiteral("sub-1"))),
              (TaminSubmitResult{false, false, QStringLiteral("claim_not_found")}));
}
