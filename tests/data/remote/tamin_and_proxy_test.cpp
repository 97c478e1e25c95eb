#include "data/datasources/remote/aval_ai_datasource.h"
#include "data/datasources/remote/consult_writes.h"
#include "data/datasources/remote/tamin_claim_service.h"
#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"

#include "core/di/service_locator.h"
#include "domain/access/permissions.h"

#include "domain/ai/consult_texts.h"
#include "support/test_env.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

QCoro::Task<FunctionResponse> answered(FunctionResponse r)
{
    co_return r;
}

} // namespace

TEST(TaminClaims, SubmissionOutcomeTable)
{
    struct Case {
        int status; // 0: no connection
        QJsonValue body;
        TaminSubmitResult result;
    };
    const Case cases[] = {
        {200, QStringLiteral("anything"), {true, false, std::nullopt}},
        {201, QJsonValue(), {false, false, QString()}},
        {503,
         QJsonObject{{QStringLiteral("error"), QStringLiteral("tamin off")}},
         {false, true, QStringLiteral("tamin off")}},
        {501, QJsonValue(), {false, true, QString()}},
        {400,
         QJsonObject{{QStringLiteral("error"), QStringLiteral("bad claim")}},
         {false, false, QStringLiteral("bad claim")}},
        {400, QJsonObject{{QStringLiteral("message"), QStringLiteral("x")}}, {false, false, std::nullopt}},
        {0, QJsonValue(), {false, false, QStringLiteral("SocketException: Connection refused")}},
    };
    for (const Case &c : cases) {
        QByteArray sent;
        TaminClaimService service([&sent, c](QByteArray body) -> QCoro::Task<FunctionResponse> {
            sent = body;
            if (c.status == 0)
                throw FunctionException(0, {},
                                        std::make_exception_ptr(SocketException(QStringLiteral("Connection refused"))));
            if (c.status >= 300)
                throw FunctionException(c.status, c.body);
            return answered(FunctionResponse{c.status, c.body});
        });
        EXPECT_EQ(test::run(service.submit(QStringLiteral("claim-1"), QStringLiteral("sub-1"))), c.result) << c.status;
        EXPECT_EQ(sent, QByteArray(R"({"submissionId":"sub-1","claimId":"claim-1"})"));
    }
}

TEST(AvalAiProxy, FailurePrecedenceTable)
{
    struct Case {
        int status;
        QJsonValue body;
        AiErrorKind kind;
        const char *message;
    };
    auto err = [](const char *code) {
        return QJsonValue(QJsonObject{{QStringLiteral("error"), QString::fromLatin1(code)}});
    };
    const Case cases[] = {
        {0, err("rate_limited"), AiErrorKind::offline, "No internet connection."},
        {504, err("ai_blocked"), AiErrorKind::unknown, "AI request failed. Please try again."},
        {502, err("No content returned"), AiErrorKind::unknown, "AI request failed. Please try again."},
        {500, err("ai_upstream_timeout"), AiErrorKind::timedOut, "The AI took too long to answer. Try again."},
        {504, QJsonValue(), AiErrorKind::timedOut, "The AI took too long to answer. Try again."},
        {503, err("rate_limited"), AiErrorKind::notConfigured, "AI is not configured for this build or region."},
        {400, err("avalai_not_configured"), AiErrorKind::notConfigured, "AI is not configured for this build or region."},
        {400, err("rate_limited"), AiErrorKind::rateLimited, "Too many AI requests — try again in a moment."},
        {429, QStringLiteral("slow down"), AiErrorKind::rateLimited, "Too many AI requests — try again in a moment."},
        {401, QJsonValue(), AiErrorKind::sessionExpired, "Your session expired — sign in again to use AI."},
        {403, err("session_expired"), AiErrorKind::sessionExpired, "Your session expired — sign in again to use AI."},
        {403, QJsonValue(), AiErrorKind::notAvailable, "AI isn't available for this account."},
        {400, err("ai_upstream_error"), AiErrorKind::overloaded, "The AI service is busy — try again in a moment."},
        {502, QJsonValue(), AiErrorKind::overloaded, "The AI service is busy — try again in a moment."},
        {418, QJsonValue(), AiErrorKind::unknown, "AI request failed. Please try again."},
    };
    for (const Case &c : cases) {
        const AiAnalysisException e = avalAiFailure(c.status, c.body);
        EXPECT_EQ(e.kind(), c.kind) << c.status << " " << QJsonDocument(QJsonArray{c.body}).toJson().toStdString();
        EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.status;
    }
}

TEST(AvalAiProxy, SendsPromptAndImagesAndReadsTheAnswer)
{
    QByteArray sent;
    QJsonValue answer = QJsonObject{{QStringLiteral("text"), QStringLiteral("  {\"diagnosis\":\"x\"}  ")},
                                    {QStringLiteral("finish_reason"), QStringLiteral("stop")}};
    AvalAiDatasource::Options o;
    o.numbering = [] { return ToothNumberingSystem::fdi; };
    o.invoker = [&sent, &answer](QByteArray body, std::chrono::milliseconds limit) -> QCoro::Task<FunctionResponse> {
        EXPECT_EQ(limit, 75s);
        sent = body;
        return answered(FunctionResponse{200, answer});
    };
    AvalAiDatasource proxy(o);
    EtiologyConsultRequest etiology;
    etiology.chiefComplaint = QStringLiteral("درد");
    EXPECT_EQ(test::run(proxy.analyzeEtiology(etiology)), QStringLiteral("{\"diagnosis\":\"x\"}"));
    EXPECT_EQ(QJsonDocument::fromJson(sent).object().keys(), QStringList{QStringLiteral("prompt")});

    PathologyConsultRequest pathology;
    pathology.images = {QByteArray("ab"), QByteArray("xyz1")};
    test::run(proxy.analyzePathology(pathology));
    EXPECT_TRUE(sent.startsWith("{\"prompt\":"));
    EXPECT_TRUE(sent.endsWith(R"(,"images":["YWI=","eHl6MQ=="]})"));

    struct Cut {
        QJsonValue answer;
        const char *message;
    };
    const Cut cuts[] = {
        {QJsonObject{{QStringLiteral("text"), QString(500, QLatin1Char('a'))},
                     {QStringLiteral("finish_reason"), QStringLiteral("length")}},
         "The AI answer was cut off. Please try again."},
        {QJsonObject{{QStringLiteral("text"), QStringLiteral("a")}, {QStringLiteral("truncated"), true}},
         "The AI answer was cut off. Please try again."},
        {QJsonObject{{QStringLiteral("text"), QStringLiteral("  ")}},
         "The AI returned an empty answer. Please try again."},
        {QStringLiteral("plain"), "The AI returned an empty answer. Please try again."},
    };
    for (const Cut &c : cuts) {
        answer = c.answer;
        try {
            test::run(proxy.analyzeEtiology(etiology));
            ADD_FAILURE();
        } catch (const AiAnalysisException &e) {
            EXPECT_EQ(e.kind(), AiErrorKind::unknown);
            EXPECT_EQ(e.message(), QLatin1String(c.message));
        }
    }
}

TEST(AvalAiProxy, ErrorsOnTheWayBecomeAiFailures)
{
    FakeClock clock;
    int mode = 0;
    AvalAiDatasource::Options o;
    o.clock = &clock;
    o.numbering = [] { return ToothNumberingSystem::fdi; };
    o.invoker = [&mode, &clock](QByteArray, std::chrono::milliseconds) -> QCoro::Task<FunctionResponse> {
        if (mode == 0)
            throw FunctionException(429, QJsonObject{{QStringLiteral("error"), QStringLiteral("rate_limited")}});
        if (mode == 1)
            throw FunctionException(0, {}, std::make_exception_ptr(SocketException(QStringLiteral("refused"))));
        if (mode == 2)
            throw StateError(QStringLiteral("odd"));
        return [](Clock &c) -> QCoro::Task<FunctionResponse> {
            co_await c.sleep(3600s);
            co_return FunctionResponse{200, {}};
        }(clock);
    };
    AvalAiDatasource proxy(o);
    PathologyConsultRequest request;
    const std::pair<int, AiErrorKind> expected[] = {
        {0, AiErrorKind::rateLimited}, {1, AiErrorKind::offline}, {2, AiErrorKind::unknown}};
    for (const auto &[m, kind] : expected) {
        mode = m;
        try {
            test::run(proxy.analyzePathology(request));
            ADD_FAILURE();
        } catch (const AiAnalysisException &e) {
            EXPECT_EQ(e.kind(), kind) << m;
        }
    }
    mode = 3;
    auto slow = proxy.analyzePathology(request);
    clock.advance(75001ms);
    try {
        test::run(std::move(slow));
        ADD_FAILURE();
    } catch (const AiAnalysisException &e) {
        EXPECT_EQ(e.kind(), AiErrorKind::timedOut);
        EXPECT_EQ(e.message(), QStringLiteral("The AI took too long to answer. Try again."));
    }
}

TEST(ConsultWrites, PassReadsStrictlyAndNeverThrows)
{
    const auto ok = test::run(consultPass([]() -> QCoro::Task<QString> {
        co_return QStringLiteral(R"({"diagnosis":"d","redFlags":[],"recommendations":[]})");
    }));
    ASSERT_TRUE(ok.data);
    EXPECT_FALSE(ok.error);
    const auto loose =
        test::run(consultPass([]() -> QCoro::Task<QString> { co_return QStringLiteral(R"({"diagnosis":"d"})"); }));
    EXPECT_FALSE(loose.data);
    EXPECT_EQ(loose.text, QStringLiteral(R"({"diagnosis":"d"})"));
    try {
        std::rethrow_exception(loose.error);
    } catch (const AiAnalysisException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The AI answer could not be read. Please try again."));
    }
    const auto failed = test::run(consultPass([]() -> QCoro::Task<QString> { throw avalAiFailure(503, {}); }));
    EXPECT_FALSE(failed.text);
    EXPECT_TRUE(failed.error);
}

TEST(ConsultWrites, ChartRightThenDoctorScopeFailingClosed)
{
    const QString clinic = QStringLiteral("clinic-1");
    auto db = std::make_shared<db::AppDatabase>(
        db::DatabaseExecutor::forFile(QDir(test::testHome()).filePath(QStringLiteral("consult.db")), std::nullopt));
    auto booked = [&](const char *id, const char *patient, const char *provider, const QString &inClinic) {
        test::run(db->execute(
            QStringLiteral("INSERT INTO appointments (id, patient_id, start_time, end_time, operatory_id, "
                           "provider_id, clinic_id, created_at, updated_at) VALUES (?, ?, 0, 1, 'op', ?, ?, 0, 0)"),
            {QString::fromLatin1(id), QString::fromLatin1(patient), QString::fromLatin1(provider), inClinic},
            {QStringLiteral("appointments")}));
    };
    booked("a1", "mine", "doc-a", clinic);
    booked("a2", "theirs", "doc-b", clinic);
    booked("a3", "elsewhere", "doc-a", QStringLiteral("clinic-2")); // another clinic's booking does not count
    ClinicSession session;
    session.clinicId = clinic;

    MemberFacts dentist;
    dentist.clinicId = clinic;
    dentist.role = UserRole::dentist;
    MemberFacts receptionist = dentist;
    receptionist.role = UserRole::receptionist;
    MemberFacts assistant = dentist;
    assistant.role = UserRole::assistant;
    assistant.assignedDoctorIds = {QStringLiteral("doc-a")};

    enum class Outcome { allowed, noPermission, outOfScope };
    struct Case {
        const char *name;
        MemberFacts member;
        const char *patient;
        bool brokenDatabase; // the scope's read fails
        Outcome outcome;
    };
    const Case cases[] = {
        {"no chart-write right", receptionist, "mine", false, Outcome::noPermission},
        {"the right comes before the scope", receptionist, "mine", true, Outcome::noPermission},
        {"scoped, patient booked with another doctor", assistant, "theirs", false, Outcome::outOfScope},
        {"scoped, booked with their doctor in another clinic", assistant, "elsewhere", false, Outcome::outOfScope},
        {"scoped, booked with their doctor", assistant, "mine", false, Outcome::allowed},
        {"scoped, the scope check fails", assistant, "mine", true, Outcome::outOfScope},
        {"unscoped: the database is not read", dentist, "theirs", true, Outcome::allowed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto member = std::make_shared<SignedInMember>();
        member->facts = [facts = c.member] { return facts; };
        sl().setAllowReassignment(true);
        sl().registerSingleton<SignedInMember>(member);
        if (c.brokenDatabase)
            test::run(db->execute(QStringLiteral("ALTER TABLE appointments RENAME TO appointments_away"), {}, {}));

        std::optional<Outcome> got;
        try {
            test::run(assertMayWriteConsult(QString::fromLatin1(c.patient), db, session));
            got = Outcome::allowed;
        } catch (const DoctorScopeRefused &) {
            got = Outcome::outOfScope;
        } catch (const ChartWriteRefused &e) {
            if (e.reason() == ChartWriteRefusal::noPermission)
                got = Outcome::noPermission;
        }
        EXPECT_EQ(got, c.outcome);
        EXPECT_EQ(test::run(mayWriteConsult(QString::fromLatin1(c.patient), db, session)), c.outcome == Outcome::allowed);

        if (c.brokenDatabase)
            test::run(db->execute(QStringLiteral("ALTER TABLE appointments_away RENAME TO appointments"), {}, {}));
    }
}

TEST(ConsultWrites, LocalImageCopiesGetSafeExtensions)
{
    const std::pair<const char *, const char *> cases[] = {
        {".JPG", "jpg"}, {"tar.gz", "bin"}, {"png", "png"}, {"averylongext", "bin"}};
    for (const auto &[ext, expected] : cases) {
        const QString path = test::run(keepConsultImageLocally(QByteArray("img"), QString::fromLatin1(ext)));
        const QFileInfo info(path);
        EXPECT_EQ(info.suffix(), QLatin1String(expected));
        EXPECT_EQ(info.dir().dirName(), QStringLiteral("consult_images"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("img"));
    }
}
