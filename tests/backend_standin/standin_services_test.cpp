#include "data/datasources/remote/aval_ai_datasource.h"
#include "data/datasources/remote/comms_sender.h"
#include "data/datasources/remote/json_body.h"
#include "data/datasources/remote/r2_storage_datasource.h"
#include "data/datasources/remote/tamin_claim_service.h"
#include "data/repositories/reminder_automation.h"

#include "data/remote/standin_fixture.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QJsonDocument>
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
    const FunctionResponse signedUpload =
        test::run(s.client().invoke(QStringLiteral("generate-r2-upload-url"),
                                    jsonBodyOf(QStringLiteral("filename"), QStringLiteral("a.png"),
                                               QStringLiteral("contentType"), QStringLiteral("image/png"))));
    const QString uploadUrl = signedUpload.data.toObject().value(QStringLiteral("uploadUrl")).toString();
    EXPECT_EQ(test::run(fetch(uploadUrl, "PUT", "x", "text/html")).status, 403); // another type than signed
    EXPECT_EQ(test::run(fetch(QString(uploadUrl).replace(QStringLiteral("sig="), QStringLiteral("sig=0")), "PUT", "x",
                              "image/png"))
                  .status,
              403);
    EXPECT_EQ(test::run(fetch(uploadUrl, "PUT", "x", "image/png")).status, 200);

    // names that could walk out of the bucket are refused at signing
    EXPECT_THROW(test::run(s.client().invoke(QStringLiteral("generate-r2-upload-url"),
                                             jsonBodyOf(QStringLiteral("filename"), QStringLiteral("../x"),
                                                        QStringLiteral("contentType"), QStringLiteral("a/b")))),
                 FunctionException);
}

TEST(StandinServices, MessagesGoOnlyToAddressesOnAPatientsRecord)
{
    SignedIn s;
    const QString clinic = test::run(s.client().from(QStringLiteral("clinic_members")).select().get())
                               .first()
                               .toObject()
                               .value(QStringLiteral("clinic_id"))
                               .toString();
    auto patient = [&](const char *id, const char *email, const char *telegram, bool deleted) {
        test::run(s.client()
                      .from(QStringLiteral("patients"))
                      .upsert(QJsonDocument(
                                  QJsonObject{{QStringLiteral("id"), QString::fromLatin1(id)},
                                              {QStringLiteral("clinic_id"), clinic},
                                              {QStringLiteral("first_name"), QStringLiteral("P")},
                                              {QStringLiteral("last_name"), QString::fromLatin1(id)},
                                              {QStringLiteral("email"), QString::fromLatin1(email)},
                                              {QStringLiteral("telegram_handle"), QString::fromLatin1(telegram)},
                                              {QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00.000Z")},
                                              {QStringLiteral("deleted"), deleted}})
                                  .toJson(QJsonDocument::Compact)));
    };
    patient("p1", "Patient@Example.com", "patient_one", false); // a bare user name on the record
    patient("p2", "other@example.com", "12345678", false);
    patient("gone", "gone@example.com", "@gone_patient", true);
    test::run(
        s.client()
            .from(QStringLiteral("reminders"))
            .upsert(QJsonDocument(QJsonObject{{QStringLiteral("id"), QStringLiteral("r1")},
                                              {QStringLiteral("clinic_id"), clinic},
                                              {QStringLiteral("patient_id"), QStringLiteral("p1")},
                                              {QStringLiteral("title"), QStringLiteral("Check-up")},
                                              {QStringLiteral("due_date"), QStringLiteral("2026-05-04T09:30:00.000Z")}})
                        .toJson(QJsonDocument::Compact)));

    const CommsSendResult sent = CommsSendResult::sentResult();
    const CommsSendResult notPatient = CommsSendResult::failed(CommsFailure::notPatient);
    const CommsSendResult badAddress = CommsSendResult::failed(CommsFailure::badAddress);

    TelegramCommsSender telegram;
    const std::pair<const char *, CommsSendResult> chats[] = {
        {"@patient_one", sent},        {"@PATIENT_ONE", sent},        {"12345678", sent},
        {"@stranger_one", notPatient}, {"@gone_patient", notPatient}, {"no such chat!", badAddress},
    };
    for (const auto &[to, expected] : chats)
        EXPECT_EQ(test::run(telegram.sendDetailed(QStringLiteral("Your visit is tomorrow"), QStringLiteral("Reminder"),
                                                  {}, QString::fromLatin1(to))),
                  expected)
            << to;

    EmailCommsSender email(std::make_shared<EmailReminderService>());
    struct Mail {
        const char *to;
        std::optional<QString> reminder;
        CommsSendResult expected;
    };
    const Mail mails[] = {
        {"patient@example.com", std::nullopt, sent},
        {"other@example.com", std::nullopt, sent},
        {"stranger@example.com", std::nullopt, notPatient},
        {"gone@example.com", std::nullopt, notPatient},
        // a reminder about p1 goes to p1's address only, and is stamped when it does
        {"other@example.com", QStringLiteral("r1"), notPatient},
        {"patient@example.com", QStringLiteral("r1"), {std::nullopt, true}},
        {"not-an-address", std::nullopt, badAddress},
        {"a@example.com, b@example.com", std::nullopt, badAddress},
    };
    for (const auto &m : mails)
        EXPECT_EQ(test::run(email.sendDetailed(QStringLiteral("Hi"), QStringLiteral("S"), {}, QString::fromLatin1(m.to),
                                               m.reminder)),
                  m.expected)
            << m.to << " " << m.reminder.value_or(QString()).toStdString();
    // the send is recorded in the column every device pulls
    const QJsonArray stored = test::run(s.client().from(QStringLiteral("reminders")).select().get());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].toObject().value(QStringLiteral("email_sent_at")).isString());
    EXPECT_FALSE(stored[0].toObject().contains(QStringLiteral("sent_at")));

    // a reminder's template arrives in the order the client wrote its keys
    const json::Object values =
        reminderEmailTemplate(ReminderType::appointment, QStringLiteral(" See you soon "), QStringLiteral("Sara"),
                              QDateTime(QDate(2027, 1, 9), QTime(6, 30), Qt::UTC));
    ASSERT_EQ(test::run(email.sendDetailed(QStringLiteral("Hi"), QStringLiteral("Appointment reminder"), values,
                                           QStringLiteral("patient@example.com"))),
              sent);
    EXPECT_EQ(s.standin.lastSentTemplate(QStringLiteral("patient@example.com")),
              QStringLiteral(R"({"kind":"appointment","message":"See you soon","patientName":"Sara",)"
                             R"("startTime":"2027-01-09T06:30:00.000Z"})"));
}

TEST(StandinServices, ProxyAnswersFromFixturesAndRefusesWithEachCode)
{
    SignedIn s;
    AvalAiDatasource proxy(AvalAiDatasource::Options{
        {}, std::chrono::milliseconds(75000), [] { return ToothNumberingSystem::fdi; }, &Clock::system()});
    PathologyConsultRequest pathology;
    pathology.images = {QByteArray("img")};
    EXPECT_TRUE(test::run(proxy.analyzePathology(pathology)).contains(QStringLiteral("Frictional keratosis")));

    const std::pair<const char *, AiErrorKind> codes[] = {
        {"ai_blocked", AiErrorKind::unknown},
        {"ai_upstream_timeout", AiErrorKind::timedOut},
        {"avalai_not_configured", AiErrorKind::notConfigured},
        {"rate_limited", AiErrorKind::rateLimited},
        {"session_expired", AiErrorKind::sessionExpired},
        {"ai_unreachable", AiErrorKind::overloaded},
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
    test::run(s.client()
                  .from(QStringLiteral("insurance_claims"))
                  .upsert(jsonBodyOf(QStringLiteral("id"), QStringLiteral("claim-1"), QStringLiteral("patient_id"),
                                     QStringLiteral("p1"), QStringLiteral("claim_date"),
                                     QStringLiteral("2026-03-01T09:00:00.000Z"), QStringLiteral("procedures_list"),
                                     QStringLiteral("[]"), QStringLiteral("clinic_id"), clinicId,
                                     QStringLiteral("deleted"), false)));
    TaminClaimService tamin;
    EXPECT_EQ(test::run(tamin.submit(QStringLiteral("claim-1"), QStringLiteral("sub-1"))),
              (TaminSubmitResult{true, false, std::nullopt}));
    const auto answer = [&] {
        return test::run(s.client()
                             .from(QStringLiteral("claim_submissions"))
                             .select()
                             .eq(QStringLiteral("id"), QStringLiteral("sub-1"))
                             .get());
    };
    const QJsonArray first = answer();
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].toObject().value(QStringLiteral("response_status")).toString(), QStringLiteral("accepted"));
    EXPECT_TRUE(first[0].toObject().value(QStringLiteral("submission_ref")).toString().startsWith(QStringLiteral("TMN-")));
    EXPECT_EQ(test::run(tamin.submit(QStringLiteral("claim-1"), QStringLiteral("sub-1"))),
              (TaminSubmitResult{true, false, std::nullopt}));
    const auto raw = test::run(s.client().invoke(QStringLiteral("tamin-submit-claim"),
                                                 jsonBodyOf(QStringLiteral("submissionId"), QStringLiteral("sub-1"),
                                                            QStringLiteral("claimId"), QStringLiteral("claim-1"))));
    EXPECT_TRUE(raw.data.toObject().value(QStringLiteral("duplicate")).toBool());
    EXPECT_EQ(answer(), first); // a repeat leaves the answer as it was
    EXPECT_EQ(test::run(tamin.submit(QStringLiteral("other-claim"), QStringLiteral("sub-1"))),
              (TaminSubmitResult{false, false, QStringLiteral("claim_not_found")}));
}
