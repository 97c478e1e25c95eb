#include "data/sync/pending_upload_world.h"

#include "data/datasources/remote/http_transport.h"

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

using namespace orvik::upload_test;

TEST(PendingUploadRetrier, BackoffAndPassTextForms)
{
    const std::pair<int, qint64> cases[] = {{-1, 0},  {0, 0},   {1, 30},   {2, 60},
                                            {3, 120}, {6, 960}, {7, 1800}, {40, 1800}};
    for (const auto &[n, seconds] : cases)
        EXPECT_EQ(PendingUploadRetrier::backoffFor(n).count(), seconds) << n;

    PendingUploadPass p;
    p.uploaded = 2;
    p.waiting = 1;
    EXPECT_EQ(p.toString(), QStringLiteral("PendingUploadPass(uploaded: 2, failed: 0, waiting: 1)"));
    EXPECT_EQ(PendingUploadPass::skip(QStringLiteral("offline")).toString(),
              QStringLiteral("PendingUploadPass(skipped: offline)"));
}

TEST(PendingUploadRetrier, FileSavedOfflineIsUploadedAfterTheNextCycleLinkedAndQueued)
{
    test::SyncWorld w;
    auto engine = std::shared_ptr<SyncEngine>(w.engine().release());
    // the real storage client, signing through the stand-in's server function
    auto storage = standinStorage(w.client);
    const QString path = writeFile(QStringLiteral("signature.png"), QByteArray("\x89PNG-sig", 8));
    insertConsent(*w.db, QStringLiteral("c1"), w.clinicId, path);

    auto retrier = std::make_shared<PendingUploadRetrier>([&] { return std::optional<QString>(w.clinicId); }, w.db,
                                                          engine, std::vector{consentTarget(w.db, engine.get())},
                                                          uploadOperationOf(storage));
    retrier->start();
    test::run(engine->syncNow());

    ASSERT_TRUE(test::waitUntil([&] { return !consentUrl(*w.db, QStringLiteral("c1")).isEmpty(); }, 10000));
    const QString url = consentUrl(*w.db, QStringLiteral("c1"));
    EXPECT_TRUE(url.endsWith(QStringLiteral(".png"))) << url.toStdString();
    // the link travels like any other change
    ASSERT_TRUE(test::waitUntil(
        [&] {
            test::run(engine->syncNow());
            for (const auto &row : w.serverRows(QStringLiteral("consents")))
                if (row.toObject().value(QStringLiteral("signature_url")).toString() == url)
                    return true;
            return false;
        },
        10000));
    // the stored object is the file's bytes
    const auto readable = test::run(storage->signedDownloadUrl(url));
    ASSERT_TRUE(readable);
    HttpTransport http;
    HttpRequest get;
    get.url = QUrl(*readable);
    EXPECT_EQ(test::run(http.send(std::move(get))).body, QByteArray("\x89PNG-sig", 8));
    retrier->stop();
    EXPECT_TRUE(test::waitUntil([&] { return !retrier->isRunning(); }));
}

TEST(PendingUploadRetrier, SkipsWithoutARealClinicOrWhileOffline)
{
    RetrierWorld w;
    insertConsent(*w.db, QStringLiteral("c1"), w.clinicId, writeFile(QStringLiteral("a.png"), "a"));
    auto r = w.retrier();
    for (const std::optional<QString> &clinic : {std::optional<QString>(), std::optional<QString>(QString())}) {
        w.clinic = clinic;
        EXPECT_EQ(test::run(r->runOnce()).skipped, QStringLiteral("no clinic"));
    }
    w.clinic = w.clinicId;
    w.engine->setOffline();
    EXPECT_EQ(test::run(r->runOnce()).skipped, QStringLiteral("offline"));
    EXPECT_TRUE(w.uploads.calls.empty());
    EXPECT_TRUE(consentUrl(*w.db, QStringLiteral("c1")).isEmpty());
}

TEST(PendingUploadRetrier, OnlyPendingFilesOfThisClinicThatExistAreTried)
{
    RetrierWorld w;
    insertConsent(*w.db, QStringLiteral("mine"), w.clinicId, writeFile(QStringLiteral("mine"), "mine"));
    insertConsent(*w.db, QStringLiteral("other"), QStringLiteral("other-clinic"),
                  writeFile(QStringLiteral("o.png"), "o"));
    insertConsent(*w.db, QStringLiteral("gone"), w.clinicId, QDir(test::testHome()).filePath(QStringLiteral("gone.png")));
    insertConsent(*w.db, QStringLiteral("deleted"), w.clinicId, writeFile(QStringLiteral("d.png"), "d"));
    test::run(w.db->execute(QStringLiteral("UPDATE consents SET deleted = 1 WHERE id = 'deleted'"), {},
                            {QStringLiteral("consents")}));
    auto r = w.retrier();

    const PendingUploadPass p = test::run(r->runOnce());
    EXPECT_EQ(p.toString(), QStringLiteral("PendingUploadPass(uploaded: 1, failed: 0, waiting: 0)"));
    ASSERT_EQ(w.uploads.calls.size(), 1u);
    EXPECT_EQ(w.uploads.calls[0].bytes, QByteArray("mine"));
    EXPECT_EQ(w.uploads.calls[0].extension, QStringLiteral(".bin")); // the path has no extension
    EXPECT_EQ(w.uploads.calls[0].factor, 1.0);
    EXPECT_EQ(consentUrl(*w.db, QStringLiteral("mine")), QStringLiteral("https://cdn.example/1.bin"));
    // once linked, the file is no longer pending
    EXPECT_EQ(test::run(r->runOnce()).toString(),
              QStringLiteral("PendingUploadPass(uploaded: 0, failed: 0, waiting: 0)"));
}

TEST(PendingUploadRetrier, AFailedUploadEndsThePassAndBacksOffOnTheClock)
{
    RetrierWorld w;
    for (const char *id : {"c1", "c2", "c3"})
        insertConsent(*w.db, QString::fromLatin1(id), w.clinicId, writeFile(QString::fromLatin1(id) + ".png", id));
    w.uploads.script = {QStringLiteral("fail")};
    auto r = w.retrier();
    r->start();
    const QDateTime t0 = w.clock.now();

    EXPECT_EQ(test::run(r->runOnce()).toString(),
              QStringLiteral("PendingUploadPass(uploaded: 0, failed: 1, waiting: 2)"));
    EXPECT_EQ(w.uploads.calls.size(), 1u);
    EXPECT_EQ(r->wakeTime(), t0.addSecs(30));
    EXPECT_FALSE(test::logLinesWith(QStringLiteral("upload of consents/c1 deferred 30 s (attempt 1): ")).isEmpty());

    // inside the retry-after nothing is tried
    EXPECT_EQ(test::run(r->runOnce()).toString(),
              QStringLiteral("PendingUploadPass(uploaded: 0, failed: 0, waiting: 3)"));
    EXPECT_EQ(w.uploads.calls.size(), 1u);

    // the wake timer runs the next pass; a second failure in a row doubles the back-off
    w.clock.advance(30s);
    ASSERT_TRUE(test::waitUntil([&] { return w.uploads.calls.size() == 2 && r->wakeTime(); }));
    EXPECT_EQ(r->wakeTime(), t0.addSecs(30 + 60));
    EXPECT_NE(w.uploads.calls[1].bytes, w.uploads.calls[0].bytes); // the failed file sorts later

    // storage recovers: the next wake uploads all three
    w.uploads.script = {QStringLiteral("fail"), QStringLiteral("fail"), QStringLiteral("ok")};
    w.clock.advance(60s);
    ASSERT_TRUE(test::waitUntil([&] { return w.uploads.calls.size() >= 3; }));
    // the fresh file goes first, then the two whose own back-off has ended
    ASSERT_TRUE(test::waitUntil([&] {
        return !consentUrl(*w.db, QStringLiteral("c1")).isEmpty() && !consentUrl(*w.db, QStringLiteral("c2")).isEmpty()
            && !consentUrl(*w.db, QStringLiteral("c3")).isEmpty();
    }));
    EXPECT_EQ(w.uploads.calls[2].bytes, QByteArray("c3"));
}

TEST(PendingUploadRetrier, TimedOutFileGetsLongerDeadlines)
{
    RetrierWorld w;
    insertConsent(*w.db, QStringLiteral("c1"), w.clinicId, writeFile(QStringLiteral("scan.JPG"), "jpg"));
    w.uploads.script = {QStringLiteral("timeout"), QStringLiteral("timeout"), QStringLiteral("timeout"),
                        QStringLiteral("timeout"), QStringLiteral("ok")};
    auto r = w.retrier();
    for (int i = 0; i < 5; ++i) {
        test::run(r->runOnce());
        w.clock.advance(PendingUploadRetrier::kMaxBackoff);
    }
    ASSERT_EQ(w.uploads.calls.size(), 5u);
    const double factors[] = {1, 2, 4, 8, 8};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w.uploads.calls[i].factor, factors[i]) << i;
    EXPECT_EQ(w.uploads.calls[0].extension, QStringLiteral(".JPG"));
    EXPECT_FALSE(consentUrl(*w.db, QStringLiteral("c1")).isEmpty());
}

TEST(PendingUploadRetrier, FileWhoseFirstUploadMayStillFinishWaits)
{
    RetrierWorld w;
    insertConsent(*w.db, QStringLiteral("c1"), w.clinicId, writeFile(QStringLiteral("a.png"), "a"));
    int inFlight = 1;
    PendingUploadRetrier::Options o;
    o.clock = &w.clock;
    o.inFlight = [&] { return inFlight; };
    o.deadlineFor = [](qint64) { return std::chrono::milliseconds(35s); };
    o.deviceGateDeniesSync = [] { return false; };
    auto r = std::make_shared<PendingUploadRetrier>([&] { return w.clinic; }, w.db, w.engine,
                                                    std::vector{consentTarget(w.db, w.engine.get())},
                                                    w.uploads.uploader(), o);
    w.made.push_back(r);
    r->start();
    EXPECT_EQ(test::run(r->runOnce()).waiting, 1);
    EXPECT_EQ(r->wakeTime(), w.clock.now().addSecs(35));
    EXPECT_TRUE(w.uploads.calls.empty());
    inFlight = 0; // with nothing under way the file is taken at once
    EXPECT_EQ(test::run(r->runOnce()).uploaded, 1);
}

TEST(PendingUploadRetrier, LinkIsDroppedWhenTheRowChangedDuringItsUpload)
{
    RetrierWorld w;
    insertConsent(*w.db, QStringLiteral("c1"), w.clinicId, writeFile(QStringLiteral("old.png"), "old"));
    const QString replacement = writeFile(QStringLiteral("new.png"), "new");
    w.uploads.during = [&] {
        test::run(w.db->execute(QStringLiteral("UPDATE consents SET signature_path = ? WHERE id = 'c1'"), {replacement},
                                {QStringLiteral("consents")}));
    };
    QStringList saved;
    auto r = w.retrier({consentTarget(w.db, w.engine.get(), &saved)});

    EXPECT_EQ(test::run(r->runOnce()).toString(),
              QStringLiteral("PendingUploadPass(uploaded: 0, failed: 0, waiting: 0)"));
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(consentUrl(*w.db, QStringLiteral("c1")).isEmpty());
    EXPECT_FALSE(test::logLinesWith(QStringLiteral("consents/c1 changed during its upload; link dropped")).isEmpty());
}

TEST(PendingUploadRetrier, SaveThatIsRefusedOrNotTakenBacksTheFileOff)
{
    RetrierWorld w;
    // c1's store refuses the write; c2's takes the call but records nothing
    insertConsent(*w.db, QStringLiteral("c1"), w.clinicId, writeFile(QStringLiteral("a.png"), "a"));
    insertConsent(*w.db, QStringLiteral("c2"), w.clinicId, writeFile(QStringLiteral("b.png"), "bb"));
    PendingUploadTarget target = consentTarget(w.db, w.engine.get());
    target.save = [](DeviceOnlyFile file, QString) -> QCoro::Task<> {
        if (file.id == QStringLiteral("c1"))
            throw WriteBlockedException();
        co_return;
    };
    auto r = w.retrier({target});
    r->start();
    EXPECT_EQ(test::run(r->runOnce()).toString(),
              QStringLiteral("PendingUploadPass(uploaded: 0, failed: 0, waiting: 2)"));
    EXPECT_FALSE(test::logLinesWith(QStringLiteral("link for consents/c1 not recorded: WriteBlockedException")).isEmpty());
    EXPECT_FALSE(test::logLinesWith(QStringLiteral("link for consents/c2 not taken")).isEmpty());
    EXPECT_EQ(r->wakeTime(), w.clock.now().addSecs(30));
    // each file's own back-off holds it; the uploads themselves succeeded, so no retry-after applies
    EXPECT_EQ(test::run(r->runOnce()).waiting, 2);
    EXPECT_EQ(w.uploads.calls.size(), 2u);
    w.clock.advance(30s);
    ASSERT_TRUE(test::waitUntil([&] { return w.uploads.calls.size() == 4; }));
}

TEST(PendingUploadRetrier, SyncCyclesTenSecondsApartGiveOnePassNowAndOneThirtySecondsAfter)
{
    RetrierWorld w;
    w.clinic.reset(); // passes end at once; only their number matters here
    auto r = w.retrier();
    r->start();
    const QDateTime t0 = w.clock.now();
    completeCycle(*w.engine);
    ASSERT_TRUE(test::waitUntil([&] { return w.passesAsked == 1; }));

    w.clock.advance(10s);
    completeCycle(*w.engine);
    test::waitUntil([&] { return w.passesAsked > 1; }, 300);
    EXPECT_EQ(w.passesAsked, 1);
    EXPECT_EQ(r->wakeTime(), t0.addSecs(30));

    w.clock.advance(19s);
    test::waitUntil([&] { return w.passesAsked > 1; }, 200);
    EXPECT_EQ(w.passesAsked, 1);
    w.clock.advance(1s);
    ASSERT_TRUE(test::waitUntil([&] { return w.passesAsked == 2; }));

    // stopped: a cycle no longer starts a pass
    r->stop();
    w.clock.advance(60s);
    completeCycle(*w.engine);
    test::waitUntil([&] { return w.passesAsked > 2; }, 300);
    EXPECT_EQ(w.passesAsked, 2);
}

TEST(PendingUploadRetrier, RadiographWriteCheckFollowsTheMembersDoctors)
{
    RetrierWorld w;
    auto apptWith = [&](const QString &id, const QString &provider) {
        test::run(w.db->execute(
            QStringLiteral("INSERT INTO appointments (id, patient_id, start_time, end_time, operatory_id, "
                           "provider_id, clinic_id, created_at, updated_at) "
                           "VALUES (?, 'p1', 0, 1, 'op', ?, ?, 0, 0)"),
            {id, provider, w.clinicId}, {QStringLiteral("appointments")}));
    };
    DeviceOnlyFile file{w.clinicId,           QStringLiteral("r1"),          QStringLiteral("/x.png"),
                        QStringLiteral("p1"), QStringLiteral("radiographs"), std::nullopt};
    auto check = [&] { return test::run(PendingUploadRetrier::mayWriteRadiograph(w.db, file)); };

    MemberFacts assistant;
    assistant.clinicId = w.clinicId;
    assistant.role = UserRole::assistant;
    assistant.assignedDoctorIds = {QStringLiteral("doc-a")};
    signIn(assistant);
    EXPECT_FALSE(check()); // no appointment with one of their doctors
    apptWith(QStringLiteral("a-other"), QStringLiteral("doc-b"));
    EXPECT_FALSE(check());
    apptWith(QStringLiteral("a-queued"), QStringLiteral("doc-a"));
    test::run(w.db->execute(
        QStringLiteral("INSERT INTO outbox_entries (remote_table, row_id, operation, payload, created_at) "
                       "VALUES ('appointments', 'a-queued', 'upsert', '{}', 0)"),
        {}, {QStringLiteral("outbox_entries")}));
    EXPECT_FALSE(check()); // queued on this device: does not count
    apptWith(QStringLiteral("a-mine"), QStringLiteral("doc-a"));
    EXPECT_TRUE(check());

    MemberFacts dentist;
    dentist.clinicId = w.clinicId;
    dentist.role = UserRole::dentist;
    signIn(dentist);
    file.patientId = QStringLiteral("nobody");
    EXPECT_TRUE(check()); // unscoped: may write any radiograph

    MemberFacts receptionist = dentist;
    receptionist.role = UserRole::receptionist;
    signIn(receptionist);
    EXPECT_FALSE(check());
}

TEST(PendingUploadRetrier, RadiographThatMayNotBeWrittenWaitsWithoutUploading)
{
    RetrierWorld w;
    const QString path = writeFile(QStringLiteral("pano.jpg"), "xray");
    test::run(w.db->execute(
        QStringLiteral("INSERT INTO radiographs (id, patient_id, local_path, capture_date, clinic_id, updated_at) "
                       "VALUES ('r1', 'p1', ?, 0, ?, 0)"),
        {path, w.clinicId}, {QStringLiteral("radiographs")}));
    QStringList saved;
    PendingUploadStores stores;
    stores.radiographSaveRemoteUrl = [&saved](QString id, QString) -> QCoro::Task<> {
        saved.append(id);
        co_return;
    };
    auto targets = PendingUploadRetrier::repositoryTargets(stores, w.db);
    QStringList tables;
    for (const auto &t : targets)
        tables << t.table + QLatin1Char(':') + t.pathColumn + QLatin1Char(':') + t.urlColumn;
    EXPECT_EQ(tables,
              (QStringList{QStringLiteral("consents:signature_path:signature_url"),
                           QStringLiteral("intake_forms:signature_path:signature_url"),
                           QStringLiteral("form_submissions:signature_path:signature_url"),
                           QStringLiteral("patient_documents:local_path:remote_url"),
                           QStringLiteral("radiographs:local_path:remote_url"), QStringLiteral("prescriptions::")}));

    MemberFacts receptionist;
    receptionist.clinicId = w.clinicId;
    receptionist.role = UserRole::receptionist;
    signIn(receptionist);
    auto r = w.retrier(targets);
    EXPECT_EQ(test::run(r->runOnce()).toString(),
              QStringLiteral("PendingUploadPass(uploaded: 0, failed: 0, waiting: 1)"));
    EXPECT_TRUE(w.uploads.calls.empty());

    MemberFacts dentist = receptionist;
    dentist.role = UserRole::dentist;
    signIn(dentist);
    // the save through the store is called; it records nothing here, so the link is "not taken"
    EXPECT_EQ(test::run(r->runOnce()).waiting, 1);
    EXPECT_EQ(saved, QStringList{QStringLiteral("r1")});
    EXPECT_EQ(w.uploads.calls.size(), 1u);
    EXPECT_EQ(w.uploads.calls[0].extension, QStringLiteral(".jpg"));
}
