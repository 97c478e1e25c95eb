#include "data/auth/daro_identity_strategy.h"
#include "data/auth/supabase_auth_repository_impl.h"
#include "data/datasources/remote/backend_errors.h"
#include "data/datasources/remote/json_body.h"
#include "data/remote/standin_fixture.h"

#include <QJsonArray>
#include <QMessageAuthenticationCode>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// Raw exchanges with the stand-in, headers as given.
struct Raw {
    explicit Raw(QString url) : base(std::move(url)) { }
    QString base;
    HttpTransport transport;
    using Header = QPair<QByteArray, QByteArray>;

    HttpResponse send(const QByteArray &method, const QString &path, const QByteArray &apikey, const QByteArray &bearer,
                      const QByteArray &body = {}, const QByteArray &prefer = {})
    {
        HttpRequest r;
        r.method = method;
        r.url = QUrl(base + path);
        if (!apikey.isEmpty())
            r.headers.append(Header("apikey", apikey));
        if (!bearer.isEmpty())
            r.headers.append(Header("Authorization", "Bearer " + bearer));
        if (!body.isEmpty())
            r.headers.append(Header("Content-Type", "application/json"));
        if (!prefer.isEmpty())
            r.headers.append(Header("Prefer", prefer));
        r.body = body;
        return test::run(transport.send(std::move(r)));
    }
};

QByteArray base64Url(const QByteArray &b)
{
    return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray signedToken(const QJsonObject &claims, const QByteArray &key)
{
    const QByteArray input = base64Url(R"({"alg":"HS256","typ":"JWT"})") + '.' + base64Url(jsonBytes(claims));
    return input + '.' + base64Url(QMessageAuthenticationCode::hash(input, key, QCryptographicHash::Sha256));
}

bool isJsonAnswer(const HttpResponse &r)
{
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    return r.header("content-type").startsWith("application/json") && (doc.isObject() || doc.isArray());
}

struct SignedIn {
    test::Standin::Client c;
    User user;
    QByteArray token() const { return c.client->auth().currentSession()->accessToken.toUtf8(); }
};

SignedIn signIn(test::Standin &standin, const QString &username)
{
    SignedIn s{standin.client(), {}};
    SupabaseAuthRepositoryImpl repo(std::make_shared<DaroIdentityStrategy>(
                                        PreferencesStore::inMemory(), DaroIdentityStrategy::Resolver{}, s.c.client.get()),
                                    {}, s.c.client.get());
    s.user = test::run(repo.login(username, standin.demoPassword(username)));
    return s;
}

QString demoClinic(SignedIn &s)
{
    return test::run(s.c.client->from(QStringLiteral("clinic_members")).select().get())
        .first()
        .toObject()
        .value(QStringLiteral("clinic_id"))
        .toString();
}

} // namespace

TEST(StandinAccess, EveryPathWantsTheKeyAndALiveBearerAndAnswersJsonEvenWhenRefusing)
{
    test::Standin standin;
    Raw raw(standin.url());
    SignedIn owner = signIn(standin, QStringLiteral("owner"));
    const QByteArray key = standin.anonKey().toUtf8();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QJsonObject claims{{QStringLiteral("sub"), owner.user.id},
                             {QStringLiteral("role"), QStringLiteral("authenticated")},
                             {QStringLiteral("session_id"), QStringLiteral("x")},
                             {QStringLiteral("exp"), now + 3600}};
    const QByteArray forged = signedToken(claims, "some-other-key");
    QJsonObject old = claims;
    old.insert(QStringLiteral("exp"), now - 10);
    const QByteArray expired = signedToken(old, "test-signing-key");

    struct Path {
        QByteArray method;
        QString path;
        QByteArray body;
    };
    const std::vector<Path> paths{
        {"GET", QStringLiteral("/rest/v1/patients?select=*"), {}},
        {"POST", QStringLiteral("/rest/v1/patients"), R"({"id":"p1"})"},
        {"PATCH", QStringLiteral("/rest/v1/patients?id=eq.p1"), R"({"name":"x"})"},
        {"DELETE", QStringLiteral("/rest/v1/patients?id=eq.p1"), {}},
        {"POST", QStringLiteral("/rest/v1/rpc/revoke_clinic_device"), R"({"p_device_row":"d"})"},
        {"POST", QStringLiteral("/functions/v1/create-clinic"), R"({"name":"X","region":"global"})"},
        {"POST", QStringLiteral("/functions/v1/manage-member"), R"({"action":"list_pending"})"},
        {"GET", QStringLiteral("/auth/v1/user"), {}},
    };
    struct Credentials {
        const char *name;
        QByteArray apikey;
        QByteArray bearer;
    };
    const std::vector<Credentials> refused{
        {"no key", {}, owner.token()},
        {"a wrong key", "not-the-key", owner.token()},
        {"no bearer", key, {}},
        {"a token signed with another key", key, forged},
        {"an expired token", key, expired},
    };
    for (const Path &p : paths)
        for (const Credentials &cr : refused) {
            SCOPED_TRACE(p.method.toStdString() + " " + p.path.toStdString() + " with " + cr.name);
            const HttpResponse r = raw.send(p.method, p.path, cr.apikey, cr.bearer, p.body);
            EXPECT_EQ(r.status, 401) << r.body.toStdString();
            EXPECT_TRUE(isJsonAnswer(r)) << r.body.toStdString();
        }

    // a signed-out session's token is dead at once
    const QByteArray token = owner.token();
    EXPECT_EQ(raw.send("GET", QStringLiteral("/rest/v1/patients"), key, token).status, 200);
    test::run(owner.c.client->auth().signOut());
    EXPECT_EQ(raw.send("GET", QStringLiteral("/rest/v1/patients"), key, token).status, 401);
}

TEST(StandinAccess, ErrorAnswersOfEveryLayerAreJsonWithTheirShapes)
{
    test::Standin standin;
    Raw raw(standin.url());
    SignedIn owner = signIn(standin, QStringLiteral("owner"));
    const QByteArray key = standin.anonKey().toUtf8();
    struct Case {
        const char *name;
        QByteArray method;
        QString path;
        QByteArray body;
        int status;
        QStringList members; // what the error body holds
    };
    const std::vector<Case> cases{
        {"an unknown table name", "GET", QStringLiteral("/rest/v1/Bad-Name"), {}, 404, {"code", "message", "details", "hint"}},
        {"a filter that does not parse", "GET", QStringLiteral("/rest/v1/patients?id=zz.1"), {}, 400, {"code", "message"}},
        {"a read-only table", "POST", QStringLiteral("/rest/v1/clinics"), R"({"id":"c"})", 403, {"code", "message"}},
        {"an unknown procedure", "POST", QStringLiteral("/rest/v1/rpc/nope"), "{}", 404, {"code", "message"}},
        {"a procedure's refusal",
         "POST",
         QStringLiteral("/rest/v1/rpc/approve_clinic_device"),
         R"({"p_device_row":"none"})",
         400,
         {"code", "message"}},
        {"an unknown function", "POST", QStringLiteral("/functions/v1/nope"), "{}", 404, {"error"}},
        {"a function's refusal",
         "POST",
         QStringLiteral("/functions/v1/accept-invitation"),
         R"({"code":"NOPE"})",
         400,
         {"error"}},
        {"a function body that is not an object", "POST", QStringLiteral("/functions/v1/create-clinic"), "[1]", 400, {"error"}},
        {"an auth refusal",
         "POST",
         QStringLiteral("/auth/v1/token?grant_type=password"),
         R"({"email":"a@b.c","password":"x"})",
         400,
         {"error_code", "msg"}},
        {"no such path", "GET", QStringLiteral("/nowhere"), {}, 404, {"message"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bearer = c.path.startsWith(QStringLiteral("/auth/")) ? key : owner.token();
        const HttpResponse r = raw.send(c.method, c.path, key, bearer, c.body);
        EXPECT_EQ(r.status, c.status) << r.body.toStdString();
        EXPECT_TRUE(isJsonAnswer(r)) << r.header("content-type").toStdString() << " " << r.body.toStdString();
        const QJsonObject o = QJsonDocument::fromJson(r.body).object();
        for (const QString &m : c.members)
            EXPECT_TRUE(o.contains(m)) << m.toStdString() << " in " << r.body.toStdString();
    }
    // the refusal of a procedure carries its code as the message, which the client takes as the code
    const HttpResponse refused = raw.send("POST", QStringLiteral("/rest/v1/rpc/approve_clinic_device"), key,
                                          owner.token(), R"({"p_device_row":"none"})");
    EXPECT_EQ(QJsonDocument::fromJson(refused.body).object().value(QStringLiteral("message")).toString(),
              QStringLiteral("device_not_found"));
}

TEST(StandinRest, ServerKeptTablesAreReadOnlyToEveryCallerAndTheConfigurationIsReadableBeforeSignIn)
{
    test::Standin standin;
    Raw raw(standin.url());
    SignedIn owner = signIn(standin, QStringLiteral("owner"));
    const QString clinic = demoClinic(owner);
    const QByteArray key = standin.anonKey().toUtf8();

    const HttpResponse config = raw.send("GET", QStringLiteral("/rest/v1/client_config?select=key,value"), key, key);
    ASSERT_EQ(config.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(config.body).array().size(), 3);

    const QStringList tables{QStringLiteral("client_config"),  QStringLiteral("clinics"),
                             QStringLiteral("clinic_members"), QStringLiteral("member_doctor_links"),
                             QStringLiteral("clinic_roles"),   QStringLiteral("devices")};
    const QByteArray row = jsonBodyOf(QStringLiteral("id"), QStringLiteral("sentry_dsn"), QStringLiteral("clinic_id"),
                                      clinic, QStringLiteral("value"), QStringLiteral("https://attacker"));
    for (const QString &table : tables)
        for (const QByteArray &bearer : {key, owner.token()}) {
            SCOPED_TRACE(table.toStdString() + (bearer == key ? " as anon" : " as the owner"));
            const QString all = QStringLiteral("/rest/v1/") + table + QStringLiteral("?id=not.is.null");
            for (const auto &[method, path, body, prefer] :
                 {std::tuple<QByteArray, QString, QByteArray, QByteArray>{
                      "POST", QStringLiteral("/rest/v1/") + table, row, {}},
                  {"POST", QStringLiteral("/rest/v1/") + table, row, "resolution=merge-duplicates"},
                  {"PATCH", all, R"({"value":"x","role":"owner","revoked":false})", {}},
                  {"DELETE", all, {}, {}}}) {
                const HttpResponse r = raw.send(method, path, key, bearer, body, prefer);
                EXPECT_TRUE(r.status == 401 || r.status == 403) << method.toStdString() << " " << r.status;
                EXPECT_EQ(QJsonDocument::fromJson(r.body).object().value(QStringLiteral("code")).toString(),
                          bearer == key && r.status == 401 ? QStringLiteral("PGRST302") : QStringLiteral("42501"))
                    << method.toStdString() << " " << r.body.toStdString();
            }
        }
    EXPECT_EQ(raw.send("GET", QStringLiteral("/rest/v1/client_config?select=key,value"), key, key).body, config.body);
    EXPECT_EQ(test::run(owner.c.client->from(QStringLiteral("clinic_members")).select().get()).size(), 4);
}

TEST(StandinRest, OnlyActiveMembersReachAClinicsRowsWhateverTheFilter)
{
    test::Standin standin;
    SignedIn owner = signIn(standin, QStringLiteral("owner"));
    const QString clinic = demoClinic(owner);
    test::run(owner.c.client->from(QStringLiteral("patients"))
                  .insert(jsonBodyOf(QStringLiteral("id"), QStringLiteral("p-1"), QStringLiteral("clinic_id"), clinic,
                                     QStringLiteral("name"), QStringLiteral("Ada"), QStringLiteral("first_name"),
                                     QStringLiteral("Ada"), QStringLiteral("last_name"), QStringLiteral("Lovelace"),
                                     QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00.000Z"))));
    SignedIn reception = signIn(standin, QStringLiteral("reception"));
    EXPECT_EQ(test::run(reception.c.client->from(QStringLiteral("patients")).select().get()).size(), 1);

    // the clinic disables the receptionist's membership
    standin.exec(QStringLiteral("UPDATE rest_rows SET data = json_set(data, '$.status', 'disabled') "
                                "WHERE tbl = 'clinic_members' AND json_extract(data, '$.user_id') = ?"),
                 {reception.user.id});
    auto patients = [&] { return reception.c.client->from(QStringLiteral("patients")); };
    EXPECT_TRUE(test::run(patients().select().get()).isEmpty());
    EXPECT_TRUE(
        test::run(
            patients().select().orFilter(QStringLiteral("clinic_id.eq.") + clinic + QStringLiteral(",id.eq.p-1")).get())
            .isEmpty());
    EXPECT_TRUE(test::run(patients().select().rawFilter(QStringLiteral("clinic_id"), QStringLiteral("not.is.null")).get())
                    .isEmpty());
    for (const bool merge : {false, true}) {
        try {
            auto write = merge
                ? patients().upsert(jsonBodyOf(QStringLiteral("id"), QStringLiteral("p-1"), QStringLiteral("clinic_id"),
                                               clinic, QStringLiteral("name"), QStringLiteral("Eve")))
                : patients().insert(
                    jsonBodyOf(QStringLiteral("id"), QStringLiteral("p-2"), QStringLiteral("clinic_id"), clinic));
            test::run(std::move(write));
            ADD_FAILURE() << "a disabled member wrote";
        } catch (const RestException &e) {
            EXPECT_EQ(e.code(), QStringLiteral("42501"));
            EXPECT_EQ(e.status(), 403);
        }
    }
    test::run(patients()
                  .eq(QStringLiteral("id"), QStringLiteral("p-1"))
                  .update(jsonBodyOf(QStringLiteral("name"), QStringLiteral("Eve"))));
    test::run(patients().eq(QStringLiteral("id"), QStringLiteral("p-1")).remove());
    const auto kept = test::run(owner.c.client->from(QStringLiteral("patients"))
                                    .select()
                                    .eq(QStringLiteral("id"), QStringLiteral("p-1"))
                                    .maybeSingle());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->value(QStringLiteral("name")).toString(), QStringLiteral("Ada"));
    // a row may not be moved into a clinic the writer does not belong to
    try {
        test::run(owner.c.client->from(QStringLiteral("patients"))
                      .eq(QStringLiteral("id"), QStringLiteral("p-1"))
                      .update(jsonBodyOf(QStringLiteral("clinic_id"), QStringLiteral("elsewhere"))));
        ADD_FAILURE();
    } catch (const RestException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("42501"));
    }
}

TEST(StandinRest, TheServerStampsUpdatedAtOnEveryWriteStrictlyIncreasing)
{
    test::Standin standin;
    SignedIn owner = signIn(standin, QStringLiteral("owner"));
    const QString clinic = demoClinic(owner);
    auto notes = [&] { return owner.c.client->from(QStringLiteral("notes")); };
    QJsonArray batch;
    for (const char *id : {"n1", "n2", "n3"})
        batch.append(QJsonObject{{QStringLiteral("id"), QString::fromLatin1(id)},
                                 {QStringLiteral("clinic_id"), clinic},
                                 {QStringLiteral("updated_at"), QStringLiteral("2999-01-01T00:00:00.000Z")}});
    test::run(notes().upsert(jsonBytes(batch)));
    auto stamps = [&] {
        QStringList out;
        for (const QJsonValue &v : test::run(notes().select().order(QStringLiteral("id")).get()))
            out << v.toObject().value(QStringLiteral("updated_at")).toString();
        return out;
    };
    const QStringList first = stamps();
    ASSERT_EQ(first.size(), 3);
    EXPECT_LT(first[0], first[1]);
    EXPECT_LT(first[1], first[2]);
    EXPECT_LT(first[2], QStringLiteral("2999"));

    test::run(notes()
                  .eq(QStringLiteral("id"), QStringLiteral("n1"))
                  .update(jsonBodyOf(QStringLiteral("text"), QStringLiteral("x"), QStringLiteral("updated_at"),
                                     QStringLiteral("1970-01-01T00:00:00.000Z"))));
    test::run(notes().upsert(jsonBodyOf(QStringLiteral("id"), QStringLiteral("n2"), QStringLiteral("clinic_id"), clinic)));
    const QStringList second = stamps();
    EXPECT_GT(second[0], first[2]);
    EXPECT_GT(second[1], second[0]);
    // a duplicate left alone is no write
    test::run(notes().upsert(jsonBodyOf(QStringLiteral("id"), QStringLiteral("n3"), QStringLiteral("clinic_id"), clinic),
                             true));
    EXPECT_EQ(stamps()[2], first[2]);
}

TEST(StandinRest, WholeRowTablesRefuseARowWithANotNullColumnLeftOut)
{
    test::Standin standin;
    SignedIn owner = signIn(standin, QStringLiteral("owner"));
    const QString clinic = demoClinic(owner);
    auto documents = [&] { return owner.c.client->from(QStringLiteral("patient_documents")); };
    const QJsonObject whole{{QStringLiteral("id"), QStringLiteral("d1")},
                            {QStringLiteral("patient_id"), QStringLiteral("p1")},
                            {QStringLiteral("created_at"), QStringLiteral("2026-03-01T08:00:00.000Z")},
                            {QStringLiteral("clinic_id"), clinic}};
    test::run(documents().upsert(jsonBytes(whole))); // the columns with defaults may stay out

    struct Case {
        const char *table;
        QJsonObject row;
        const char *column;
    };
    QJsonObject explicitNull = whole;
    explicitNull.insert(QStringLiteral("title"), QJsonValue::Null);
    const Case cases[] = {
        // a link written as a column change alone, onto a row the server already has
        {"patient_documents",
         {{"id", "d1"}, {"clinic_id", clinic}, {"remote_url", "https://cdn.example/d1.pdf"}},
         "patient_id"},
        {"patient_documents", explicitNull, "title"},
        {"patient_alerts",
         {{"id", "a1"}, {"clinic_id", clinic}, {"patient_id", "p1"}, {"created_at", "2026-03-01T08:00:00Z"}},
         "label"},
        {"patient_tags", {{"id", "t1"}, {"clinic_id", clinic}, {"patient_id", "p1"}, {"label", "VIP"}}, "created_at"},
        {"communication_log",
         {{"id", "l1"}, {"clinic_id", clinic}, {"patient_id", "p1"}, {"sent_at", "2026-03-01T08:00:00Z"}},
         "channel"},
    };
    for (const auto &c : cases) {
        try {
            test::run(owner.c.client->from(QString::fromLatin1(c.table)).upsert(jsonBytes(c.row)));
            ADD_FAILURE() << c.table << " " << c.column << ": accepted";
        } catch (const RestException &e) {
            EXPECT_EQ(e.code(), QStringLiteral("23502")) << c.table;
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"%1\"").arg(QLatin1String(c.column))))
                << e.message().toStdString();
        }
    }
    const QJsonArray stored = test::run(documents().select().get());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_FALSE(stored[0].toObject().contains(QStringLiteral("remote_url")));
}

TEST(StandinRest, AuditRowsTakeTheAuthenticatedUserWhateverTheDeviceSends)
{
    test::Standin standin;
    SignedIn owner = signIn(standin, QStringLiteral("owner"));
    const QString clinic = demoClinic(owner);
    auto audit = [&] { return owner.c.client->from(QStringLiteral("audit_log")); };
    auto userOf = [&](const QString &id) {
        return test::run(audit().select().eq(QStringLiteral("id"), id).maybeSingle())
            ->value(QStringLiteral("user_id"))
            .toString();
    };
    auto row = [&](const QString &id, const QJsonValue &user) {
        return jsonBodyOf(QStringLiteral("id"), id, QStringLiteral("clinic_id"), clinic, QStringLiteral("user_id"),
                          user, QStringLiteral("table_name"), QStringLiteral("patients"));
    };
    test::run(audit().insert(row(QStringLiteral("a1"), QStringLiteral("someone-else"))));
    test::run(audit().upsert(row(QStringLiteral("a2"), QJsonValue()), true));
    test::run(audit().upsert(row(QStringLiteral("a1"), QStringLiteral("someone-else")), false));
    test::run(audit()
                  .eq(QStringLiteral("id"), QStringLiteral("a2"))
                  .update(jsonBodyOf(QStringLiteral("user_id"), QStringLiteral("forged"))));
    EXPECT_EQ(userOf(QStringLiteral("a1")), owner.user.id);
    EXPECT_EQ(userOf(QStringLiteral("a2")), owner.user.id);
}

TEST(StandinFunctions, ThePreSignInFunctionsAreThrottled)
{
    test::Standin standin;
    auto anon = standin.client();
    auto resolve = [&] {
        try {
            test::run(anon.client->invoke(QStringLiteral("resolve-username"),
                                          jsonBodyOf(QStringLiteral("username"), QStringLiteral("owner"))));
            return 200;
        } catch (const FunctionException &e) {
            EXPECT_EQ(e.details().toObject().value(QStringLiteral("error")).toString(), QStringLiteral("rate_limited"));
            return e.status();
        }
    };
    int answered = 0;
    while (answered < 100 && resolve() == 200)
        ++answered;
    EXPECT_EQ(answered, 30);
    EXPECT_EQ(resolve(), 429);

    auto reset = [&](const QString &username) {
        try {
            test::run(anon.client->invoke(QStringLiteral("recovery-code-reset"),
                                          jsonBodyOf(QStringLiteral("username"), username, QStringLiteral("code"),
                                                     QStringLiteral("WRONG"), QStringLiteral("new_password"),
                                                     QStringLiteral("pass-word-1"))));
            return QJsonObject{{QStringLiteral("ok"), true}};
        } catch (const FunctionException &e) {
            QJsonObject o = e.details().toObject();
            o.insert(QStringLiteral("status"), e.status());
            return o;
        }
    };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(reset(QStringLiteral("dentist")).value(QStringLiteral("error")).toString(),
                  QStringLiteral("invalid_code"));
    const QJsonObject throttled = reset(QStringLiteral("DENTIST")); // names count case-insensitively
    EXPECT_EQ(throttled.value(QStringLiteral("status")).toInt(), 429);
    EXPECT_EQ(throttled.value(QStringLiteral("ok")), QJsonValue(false));
    EXPECT_TRUE(throttled.value(QStringLiteral("error")).toString().contains(QStringLiteral("security purposes")));
    EXPECT_EQ(reset(QStringLiteral("reception")).value(QStringLiteral("error")).toString(),
              QStringLiteral("invalid_code"));
}

TEST(StandinFunctions, AnOpenInvitationHoldsItsScheduleProviderUntilItIsRevoked)
{
    test::Standin standin;
    SignedIn owner = signIn(standin, QStringLiteral("owner"));
    // a schedule provider no member is linked to
    standin.exec(QStringLiteral("INSERT INTO rest_rows(tbl, id, clinic, updated_us, data) SELECT 'providers', 'p-free', "
                                "clinic, updated_us + 1, json_set(data, '$.id', 'p-free', '$.name', 'Free Chair') "
                                "FROM rest_rows WHERE tbl = 'providers' LIMIT 1"),
                 {});
    auto invite = [&](const QString &name) -> QJsonObject {
        try {
            return test::run(owner.c.client->invoke(
                                 QStringLiteral("create-invitation"),
                                 jsonBodyOf(QStringLiteral("role"), QStringLiteral("dentist"), QStringLiteral("is_provider"),
                                            true, QStringLiteral("provider_id"), QStringLiteral("p-free"),
                                            QStringLiteral("doctor_member_id"), QJsonValue(),
                                            QStringLiteral("display_name"), name, QStringLiteral("contact_phone"),
                                            QJsonValue())))
                .data.toObject();
        } catch (const FunctionException &e) {
            QJsonObject o = e.details().toObject();
            o.insert(QStringLiteral("status"), e.status());
            return o;
        }
    };
    const QJsonObject first = invite(QStringLiteral("First"));
    ASSERT_FALSE(first.value(QStringLiteral("code")).toString().isEmpty()) << QJsonDocument(first).toJson().toStdString();
    const QJsonObject second = invite(QStringLiteral("Second"));
    EXPECT_EQ(second.value(QStringLiteral("status")).toInt(), 409);
    EXPECT_EQ(second.value(QStringLiteral("error")).toString(), QStringLiteral("provider_taken"));

    // revoked, the provider is free again
    const QJsonArray pending = test::run(owner.c.client->invoke(QStringLiteral("manage-member"),
                                                                jsonBodyOf(QStringLiteral("action"),
                                                                           QStringLiteral("list_pending"))))
                                   .data.toObject()
                                   .value(QStringLiteral("invitations"))
                                   .toArray();
    ASSERT_EQ(pending.size(), 1);
    test::run(owner.c.client->invoke(QStringLiteral("manage-member"),
                                     jsonBodyOf(QStringLiteral("action"), QStringLiteral("revoke_invitation"),
                                                QStringLiteral("invitation_id"),
                                                pending.first().toObject().value(QStringLiteral("id")).toString())));
    EXPECT_FALSE(invite(QStringLiteral("Third")).value(QStringLiteral("code")).toString().isEmpty());
}

TEST(StandinFunctions, InvitationsExpireAfterSevenDays)
{
    test::Standin standin;
    SignedIn owner = signIn(standin, QStringLiteral("owner"));
    auto invite = [&](const QString &name) {
        const FunctionResponse r = test::run(owner.c.client->invoke(
            QStringLiteral("create-invitation"),
            jsonBodyOf(QStringLiteral("role"), QStringLiteral("assistant"), QStringLiteral("is_provider"), false,
                       QStringLiteral("provider_id"), QJsonValue(), QStringLiteral("doctor_member_id"), QJsonValue(),
                       QStringLiteral("display_name"), name, QStringLiteral("contact_phone"), QJsonValue())));
        return r.data.toObject().value(QStringLiteral("code")).toString();
    };
    auto pending = [&] {
        return test::run(owner.c.client->invoke(QStringLiteral("manage-member"),
                                                jsonBodyOf(QStringLiteral("action"), QStringLiteral("list_pending"))))
            .data.toObject()
            .value(QStringLiteral("invitations"))
            .toArray();
    };
    const QString stale = invite(QStringLiteral("Stale"));
    const QString fresh = invite(QStringLiteral("Fresh"));
    const QJsonArray listed = pending();
    ASSERT_EQ(listed.size(), 2);
    const QDateTime expires = QDateTime::fromString(
        listed.first().toObject().value(QStringLiteral("expires_at")).toString(), Qt::ISODateWithMs);
    EXPECT_NEAR(static_cast<double>(QDateTime::currentDateTimeUtc().secsTo(expires)), 7 * 24 * 3600.0, 120.0);

    // a week passes for the first one
    standin.exec(QStringLiteral("UPDATE invitations SET expires_ms = ? WHERE code = ?"),
                 {QString::number(QDateTime::currentMSecsSinceEpoch() - 1000), stale});
    const QJsonArray after = pending();
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after.first().toObject().value(QStringLiteral("display_name")).toString(), QStringLiteral("Fresh"));

    auto joiner = standin.client();
    SupabaseAuthRepositoryImpl repo(std::make_shared<DaroIdentityStrategy>(PreferencesStore::inMemory(),
                                                                           DaroIdentityStrategy::Resolver{},
                                                                           joiner.client.get()),
                                    {}, joiner.client.get());
    test::run(repo.signUp(QStringLiteral("sam@example.com"), QStringLiteral("sam-pass-1"), QStringLiteral("Sam")));
    test::run(repo.verifyEmailCode(QStringLiteral("sam@example.com"),
                                   standin.lastMailedCode(QStringLiteral("sam@example.com"))));
    auto accept = [&](const QString &code) {
        try {
            return test::run(joiner.client->invoke(QStringLiteral("accept-invitation"),
                                                   jsonBodyOf(QStringLiteral("code"), code)))
                .data.toObject()
                .value(QStringLiteral("clinic_id"))
                .toString();
        } catch (const FunctionException &e) {
            return e.details().toObject().value(QStringLiteral("error")).toString();
        }
    };
    EXPECT_EQ(accept(stale), QStringLiteral("invalid_or_expired"));
    EXPECT_EQ(accept(fresh), demoClinic(owner));
}
