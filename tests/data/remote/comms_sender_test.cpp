#include "data/datasources/remote/comms_sender.h"

#include "support/test_env.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

using F = CommsFailure;

// An invoker that answers like the backend client: 2xx as an answer, anything else as a refusal.
struct Scripted {
    int status = 200;
    QJsonValue data;
    std::exception_ptr error;
    QList<QByteArray> bodies;

    EmailReminderService::Invoker email()
    {
        return [this](QByteArray body) -> QCoro::Task<FunctionResponse> {
            bodies.append(body);
            if (error)
                std::rethrow_exception(error);
            if (status < 200 || status > 299)
                throw FunctionException(status, data);
            return
                [](FunctionResponse r) -> QCoro::Task<FunctionResponse> { co_return r; }(FunctionResponse{status, data});
        };
    }
    TelegramCommsSender::Invoker telegram()
    {
        return [this](QByteArray body) -> QCoro::Task<int> {
            bodies.append(body);
            if (error)
                std::rethrow_exception(error);
            if (status < 200 || status > 299)
                throw FunctionException(status, data);
            return [](int s) -> QCoro::Task<int> { co_return s; }(status);
        };
    }
};

CommsSendResult viaEmail(Scripted &s, const QString &to = QStringLiteral("p@example.com"),
                         std::optional<QString> reminder = {})
{
    EmailCommsSender sender(std::make_shared<EmailReminderService>(s.email()));
    return test::run(sendWithOutcome(sender, QStringLiteral("Hi <b>Ali</b> & co"), QStringLiteral("Reminder"),
                                     json::Object{{QStringLiteral("patientName"), QStringLiteral("Ali")}}, to, reminder));
}

CommsSendResult viaTelegram(Scripted &s, const QString &to = QStringLiteral("@patient_1"),
                            const QString &text = QStringLiteral("Hi"))
{
    TelegramCommsSender sender(s.telegram());
    return test::run(sender.sendDetailed(text, QStringLiteral("Subject"), json::Object{}, to));
}

} // namespace

TEST(CommsSenders, BlankAddressIsRefusedWithoutACall)
{
    Scripted s;
    EXPECT_EQ(viaEmail(s, QStringLiteral("  ")), CommsSendResult::failed(F::badAddress));
    EXPECT_EQ(viaTelegram(s, QStringLiteral("  ")), CommsSendResult::failed(F::badAddress));
    EXPECT_TRUE(s.bodies.isEmpty());
}

TEST(CommsSenders, EmailBodyKeepsKeyOrderAndEscapesTheText)
{
    Scripted s;
    s.data = QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("stamped"), true}};
    EXPECT_EQ(viaEmail(s, QStringLiteral(" p@example.com "), QStringLiteral(" r1 ")),
              (CommsSendResult{std::nullopt, true}));
    ASSERT_EQ(s.bodies.size(), 1);
    EXPECT_EQ(s.bodies[0],
              QByteArray(R"({"to":" p@example.com ","subject":"Reminder","template":{"patientName":"Ali"},)"
                         R"("html":"Hi &lt;b&gt;Ali&lt;/b&gt; &amp; co","reminder_id":"r1"})"));
    s.bodies.clear();
    EmailReminderService service(s.email());
    EXPECT_TRUE(
        test::run(service.send(QStringLiteral("Payment request"), json::Object{}, QStringLiteral("p@example.com"))));
    EXPECT_TRUE(s.bodies[0].contains(R"("html":"Payment request")"));
    EXPECT_FALSE(s.bodies[0].contains("reminder_id"));
}

TEST(CommsSenders, EmailSuccessTable)
{
    struct Case {
        int status;
        QJsonValue data;
        CommsSendResult result;
    };
    const Case cases[] = {
        {200, QJsonObject{{QStringLiteral("ok"), false}}, CommsSendResult::failed(F::other)},
        {200, QStringLiteral("not json"), CommsSendResult::sentResult()},
        {200, QStringLiteral(R"( {"ok":true,"stamped":true})"), CommsSendResult{std::nullopt, true}},
        {200, QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("stamped"), QStringLiteral("true")}},
         CommsSendResult::sentResult()},
        {204, QJsonValue(), CommsSendResult::failed(F::other)},
    };
    for (const Case &c : cases) {
        Scripted s;
        s.status = c.status;
        s.data = c.data;
        EXPECT_EQ(viaEmail(s), c.result) << c.status;
    }
}

TEST(CommsSenders, RefusalTableForBothSenders)
{
    struct Case {
        int status;
        QJsonValue body;
        F email;
        F telegram;
    };
    const QJsonObject badTo{{QStringLiteral("message"), QStringLiteral("Invalid `to` field")}};
    const Case cases[] = {
        {403, QJsonObject{{QStringLiteral("error"), QStringLiteral("read_only")}}, F::readOnly, F::readOnly},
        {403, QStringLiteral(R"({"error":"read_only"})"), F::readOnly, F::readOnly},
        {409, QJsonObject{{QStringLiteral("error"), QStringLiteral("recipient_not_patient")}}, F::notPatient,
         F::notPatient},
        {400, QJsonObject{{QStringLiteral("error"), QStringLiteral("  daily_cap ")}}, F::dailyCap, F::dailyCap},
        {400, QJsonObject{{QStringLiteral("error"), QStringLiteral("one_recipient")}}, F::badAddress, F::badAddress},
        {422, badTo, F::badAddress, F::other},
        {422, QStringLiteral("invalid to-field"), F::badAddress, F::other},
        {422, QJsonObject{{QStringLiteral("message"), QStringLiteral("Invalid subject field")}}, F::other, F::other},
        {502, QJsonObject{{QStringLiteral("error"), QStringLiteral("Forbidden: bot was blocked by the user")}},
         F::other, F::badAddress},
        {502, QJsonObject{{QStringLiteral("error"), QStringLiteral("Bad Request: chat not found")}}, F::other,
         F::badAddress},
        {500, QJsonObject{{QStringLiteral("error"), QStringLiteral("boom")}}, F::other, F::other},
    };
    for (const Case &c : cases) {
        Scripted e;
        e.status = c.status;
        e.data = c.body;
        EXPECT_EQ(viaEmail(e), CommsSendResult::failed(c.email))
            << c.status << " " << QJsonDocument(QJsonArray{c.body}).toJson().toStdString();
        Scripted t;
        t.status = c.status;
        t.data = c.body;
        EXPECT_EQ(viaTelegram(t), CommsSendResult::failed(c.telegram)) << c.status;
    }
}

TEST(CommsSenders, NoAnswerIsOfflineAndOtherErrorsAreOther)
{
    const std::pair<std::exception_ptr, F> cases[] = {
        {std::make_exception_ptr(
             FunctionException(0, {}, std::make_exception_ptr(SocketException(QStringLiteral("refused"))))),
         F::offline},
        {std::make_exception_ptr(
             FunctionException(0, {}, std::make_exception_ptr(RequestTimeoutException(QStringLiteral("slow"))))),
         F::offline},
        {std::make_exception_ptr(SocketException(QStringLiteral("refused"))), F::offline},
        {std::make_exception_ptr(StateError(QStringLiteral("odd"))), F::other},
    };
    for (const auto &[error, failure] : cases) {
        Scripted s;
        s.error = error;
        EXPECT_EQ(viaEmail(s), CommsSendResult::failed(failure));
        EXPECT_EQ(viaTelegram(s), CommsSendResult::failed(failure));
    }
}

TEST(CommsSenders, TelegramTrimsTheAddressAndFallsBackToTheSubject)
{
    Scripted s;
    EXPECT_EQ(viaTelegram(s, QStringLiteral(" @patient_1 "), QStringLiteral("  ")), CommsSendResult::sentResult());
    EXPECT_EQ(s.bodies[0], QByteArray(R"({"to":"@patient_1","text":"Subject"})"));
    Scripted created;
    created.status = 201;
    EXPECT_EQ(viaTelegram(created), CommsSendResult::failed(F::other));
}
