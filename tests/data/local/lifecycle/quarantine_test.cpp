#include "core/errors/app_exception.h"
#include "data/local/lifecycle/local_data_wipe.h"
#include "lifecycle_fixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QDateTime kWipe = QDateTime::fromMSecsSinceEpoch(1767225600123, Qt::UTC);

db::OutboxEntry entry(qint64 id, const QString &row, const std::optional<QString> &payload)
{
    db::OutboxEntry e;
    e.id = id;
    e.remoteTable = QStringLiteral("patients");
    e.rowId = row;
    e.operation = QStringLiteral("upsert");
    e.payload = payload;
    e.createdAt = QDateTime::fromMSecsSinceEpoch(1767225000000, Qt::UTC).toLocalTime();
    e.attempts = 2;
    return e;
}

DeviceOnlyFile ledgerRecord(const QString &clinic, const QString &path, std::optional<QString> url = std::nullopt)
{
    return DeviceOnlyFile{clinic, QStringLiteral("r1"), path, QStringLiteral("pt1"), QStringLiteral("radiographs"),
                          url};
}

struct QuarantineRig {
    std::shared_ptr<InMemorySecureStorage> secure = std::make_shared<InMemorySecureStorage>();
    QuarantineSeal seal{secure};
    std::shared_ptr<PreferencesStore> prefs = PreferencesStore::inMemory();
    QString support = test::testAppSupportDir();

    QString at(const QString &relative) const { return QDir(support).filePath(relative); }
    QStringList lines(const QString &relative) const { return test::quarantineLines(secure, at(relative)); }
};

} // namespace

TEST(Quarantine, SafeNamesCannotLeaveTheQuarantineRoot)
{
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("clinic-1_a"), QStringLiteral("clinic-1_a")},
        {QStringLiteral("a/b:c"), QStringLiteral("a_b_c")},
        {QStringLiteral("(unknown)"), QStringLiteral("_unknown_")},
        {QStringLiteral("../.."), QStringLiteral("_____")},
        {QStringLiteral("کلینیک"), QStringLiteral("______")},
    };
    for (const auto &[id, name] : cases)
        EXPECT_EQ(LocalDataWipe::safeName(id), name) << id.toStdString();
    const QString root = QDir(test::testAppSupportDir()).filePath(QStringLiteral("quarantine"));
    for (const auto &id : {QStringLiteral("../.."), QStringLiteral(".."), QString()}) {
        const QString folder = LocalDataWipe::quarantineFolder(test::testAppSupportDir(), id);
        EXPECT_EQ(QFileInfo(folder).absolutePath(), QDir::cleanPath(root)) << id.toStdString();
    }
}

TEST(Quarantine, UnsentChangesAreSealedPerClinicInTheirLineFormat)
{
    QuarantineRig rig;
    auto noError = entry(1, QStringLiteral("a1"), test::clinicPayload(QStringLiteral("A")));
    auto withError = entry(2, QStringLiteral("b1"), test::clinicPayload(QStringLiteral("B")));
    withError.lastError = QStringLiteral("HTTP 500");
    const auto noClinic = entry(3, QStringLiteral("n1"), std::nullopt);

    test::run(LocalDataWipe::keepUnsentChanges(rig.support, {noError, withError, noClinic}, QStringLiteral("A"), kWipe,
                                               rig.seal));

    const auto a = rig.lines(QStringLiteral("quarantine/A/outbox.jsonl"));
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0],
              QStringLiteral("{\"table\":\"patients\",\"row_id\":\"a1\",\"operation\":\"upsert\",\"payload\":"
                             "\"{\\\"id\\\":\\\"r1\\\",\\\"clinic_id\\\":\\\"A\\\"}\",\"created_at\":"
                             "\"2025-12-31T23:50:00.000Z\",\"attempts\":2,\"last_error\":null,\"kept_at\":"
                             "\"2026-01-01T00:00:00.123Z\"}"));
    EXPECT_TRUE(a[1].contains(QStringLiteral("\"row_id\":\"n1\",\"operation\":\"upsert\",\"payload\":null,")));
    const auto b = rig.lines(QStringLiteral("quarantine/B/outbox.jsonl"));
    ASSERT_EQ(b.size(), 1);
    EXPECT_TRUE(b[0].contains(QStringLiteral("\"last_error\":\"HTTP 500\"")));

    // nothing of the patient data lies in the clear, and a second wipe appends
    QFile raw(rig.at(QStringLiteral("quarantine/A/outbox.jsonl")));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_FALSE(bytes.contains("patients"));
    EXPECT_TRUE(bytes.startsWith("q1:"));
    EXPECT_TRUE(bytes.endsWith('\n'));
    EXPECT_TRUE(rig.secure->entries().contains(kQuarantineKeyEntry));
    test::run(LocalDataWipe::keepUnsentChanges(rig.support, {noError}, QStringLiteral("A"), kWipe, rig.seal));
    EXPECT_EQ(rig.lines(QStringLiteral("quarantine/A/outbox.jsonl")).size(), 3);
}

TEST(Quarantine, SealingFailsLoudlyAndTamperedLinesDoNotOpen)
{
    QuarantineRig rig;
    rig.secure->setUnavailable(true);
    EXPECT_ANY_THROW(test::run(LocalDataWipe::keepUnsentChanges(
        rig.support, {entry(1, QStringLiteral("a1"), std::nullopt)}, QStringLiteral("A"), kWipe, rig.seal)));
    EXPECT_FALSE(QFileInfo::exists(rig.at(QStringLiteral("quarantine/A/outbox.jsonl"))));

    const QByteArray key = QByteArray(32, '\x07');
    QByteArray sealed = QuarantineSeal::sealLine(key, QByteArrayLiteral("{\"a\":1}"));
    EXPECT_EQ(QuarantineSeal::openLine(key, sealed), QByteArrayLiteral("{\"a\":1}"));
    EXPECT_NE(QuarantineSeal::sealLine(key, "{}"), QuarantineSeal::sealLine(key, "{}")) << "a fresh nonce per line";
    EXPECT_EQ(QuarantineSeal::openLine(QByteArray(32, '\x08'), sealed), std::nullopt);
    sealed[10] = sealed[10] == 'A' ? 'B' : 'A';
    EXPECT_EQ(QuarantineSeal::openLine(key, sealed), std::nullopt);
}

TEST(Quarantine, DeviceOnlyLedgerReadsLenientlyAndRecordsEachPathOnce)
{
    QuarantineRig rig;
    auto &prefs = *rig.prefs;
    LocalDataWipe::recordDeviceOnly(
        prefs,
        {ledgerRecord(QStringLiteral("pending:x"), QStringLiteral("/p/1.png")),
         ledgerRecord(QStringLiteral("B"), QStringLiteral("/p/2.png"), QStringLiteral("https://u"))},
        QStringLiteral("A"));
    LocalDataWipe::recordDeviceOnly(prefs, {ledgerRecord(QStringLiteral("C"), QStringLiteral("/p/1.png"))},
                                    QStringLiteral("A"));
    EXPECT_EQ(
        *prefs.getString(kDeviceOnlyLedgerKey),
        QStringLiteral("[{\"clinic\":\"A\",\"table\":\"radiographs\",\"id\":\"r1\",\"patient_id\":\"pt1\",\"path\":"
                       "\"/p/1.png\"},{\"clinic\":\"B\",\"table\":\"radiographs\",\"id\":\"r1\",\"patient_id\":"
                       "\"pt1\",\"path\":\"/p/2.png\",\"url\":\"https://u\"}]"));

    prefs.setString(kDeviceOnlyLedgerKey,
                    QStringLiteral("[{\"clinic\":\"A\",\"table\":\"t\",\"id\":\"1\",\"path\":\"/q\"},"
                                   "{\"clinic\":\"A\",\"table\":\"t\",\"id\":5,\"path\":\"/r\"},7]"));
    const auto read = LocalDataWipe::pendingDeviceOnly(prefs);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].patientId, QString());
    EXPECT_EQ(read[0].url, std::nullopt);
    prefs.setString(kDeviceOnlyLedgerKey, QStringLiteral("{broken"));
    EXPECT_TRUE(LocalDataWipe::pendingDeviceOnly(prefs).empty());

    prefs.setString(kDeviceOnlyLedgerKey,
                    QStringLiteral("[{\"clinic\":\"A\",\"table\":\"t\",\"id\":\"1\",\"path\":\"/q\"}]"));
    LocalDataWipe::forgetDeviceOnly(prefs, QStringLiteral("A"));
    EXPECT_FALSE(prefs.containsKey(kDeviceOnlyLedgerKey)) << "an empty ledger removes its key";

    const auto kept =
        LocalDataWipe::keptOnPurge({ledgerRecord(QStringLiteral("A"), "/1"), ledgerRecord(QStringLiteral("B"), "/2"),
                                    ledgerRecord(QStringLiteral("pending:C"), "/3")},
                                   QStringLiteral("A"));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].clinicId, QStringLiteral("B"));
}

TEST(Quarantine, PendingFilesMoveIntoTheirClinicsQuarantine)
{
    QuarantineRig rig;
    const QString moved = test::writeFile(rig.at(QStringLiteral("radiographs/p1/a.png")), "image");
    const QString clash = test::writeFile(rig.at(QStringLiteral("documents/d.pdf")), "new");
    test::writeFile(rig.at(QStringLiteral("quarantine/B/documents/d.pdf")), "earlier");
    const QString referenced = test::writeFile(rig.at(QStringLiteral("consult_images/c.jpg")));
    const QString outside = test::writeFile(rig.at(QStringLiteral("elsewhere/e.png")));
    const QString missing = rig.at(QStringLiteral("dicom_incoming/gone.dcm"));
    LocalDataWipe::recordDeviceOnly(
        *rig.prefs,
        {ledgerRecord(QStringLiteral("A"), moved, QStringLiteral("https://u/a")),
         ledgerRecord(QStringLiteral("B"), clash), ledgerRecord(QStringLiteral("A"), referenced),
         ledgerRecord(QStringLiteral("A"), outside), ledgerRecord(QStringLiteral("A"), missing)},
        QStringLiteral("A"));

    const auto pass = test::run(LocalDataWipe::quarantinePending(rig.support, *rig.prefs, {referenced}, kWipe, rig.seal));

    EXPECT_EQ(pass.moved, 2);
    EXPECT_EQ(pass.held, QSet<QString>{QStringLiteral("consult_images")});
    EXPECT_FALSE(QFileInfo::exists(moved));
    EXPECT_TRUE(QFileInfo::exists(rig.at(QStringLiteral("quarantine/A/radiographs/p1/a.png"))));
    EXPECT_TRUE(QFileInfo::exists(rig.at(QStringLiteral("quarantine/B/documents/1767225600123_d.pdf"))));
    EXPECT_TRUE(QFileInfo::exists(outside)) << "a file outside the clinic folders is never moved";
    EXPECT_TRUE(QFileInfo::exists(referenced));
    const auto left = LocalDataWipe::pendingDeviceOnly(*rig.prefs);
    ASSERT_EQ(left.size(), 1u) << "only the referenced file stays in the ledger";
    EXPECT_EQ(left[0].path, referenced);

    const auto manifest = rig.lines(QStringLiteral("quarantine/A/manifest.jsonl"));
    ASSERT_EQ(manifest.size(), 1);
    EXPECT_EQ(manifest[0],
              QStringLiteral("{\"table\":\"radiographs\",\"id\":\"r1\",\"patient_id\":\"pt1\",\"file\":\"")
                  + QDir::toNativeSeparators(QStringLiteral("radiographs/p1/a.png"))
                  + QStringLiteral("\",\"url\":\"https://u/a\",\"moved_at\":\"2026-01-01T00:00:00.123Z\"}"));
    const auto manifestB = rig.lines(QStringLiteral("quarantine/B/manifest.jsonl"));
    ASSERT_EQ(manifestB.size(), 1);
    EXPECT_TRUE(manifestB[0].contains(QStringLiteral("\"file\":\"")
                                      + QDir::toNativeSeparators(QStringLiteral("documents/1767225600123_d.pdf"))));
    EXPECT_FALSE(manifestB[0].contains(QStringLiteral("\"url\"")));
    Q_UNUSED(clash);
}

TEST(Quarantine, StopHoldsEveryRemainingRecordAndAManifestThatCannotBeWrittenLeavesTheFileInPlace)
{
    QuarantineRig rig;
    const QString file = test::writeFile(rig.at(QStringLiteral("radiographs/a.png")));
    LocalDataWipe::recordDeviceOnly(*rig.prefs, {ledgerRecord(QStringLiteral("A"), file)}, QStringLiteral("A"));

    auto stopped =
        test::run(LocalDataWipe::quarantinePending(rig.support, *rig.prefs, {}, kWipe, rig.seal, [] { return true; }));
    EXPECT_EQ(stopped.moved, 0);
    EXPECT_EQ(stopped.held, QSet<QString>{QStringLiteral("radiographs")});
    EXPECT_EQ(LocalDataWipe::pendingDeviceOnly(*rig.prefs).size(), 1u);

    rig.secure->setUnavailable(true); // the manifest cannot be sealed
    auto failed = test::run(LocalDataWipe::quarantinePending(rig.support, *rig.prefs, {}, kWipe, rig.seal));
    EXPECT_EQ(failed.moved, 0);
    EXPECT_TRUE(failed.held.contains(QStringLiteral("radiographs")));
    EXPECT_TRUE(QFileInfo::exists(file)) << "never moved without its manifest line, so a later pass can try again";
    EXPECT_EQ(LocalDataWipe::pendingDeviceOnly(*rig.prefs).size(), 1u);

    rig.secure->setUnavailable(false);
    EXPECT_EQ(test::run(LocalDataWipe::quarantinePending(rig.support, *rig.prefs, {}, kWipe, rig.seal)).moved, 1);
    EXPECT_TRUE(LocalDataWipe::pendingDeviceOnly(*rig.prefs).empty());
    EXPECT_EQ(rig.lines(QStringLiteral("quarantine/A/manifest.jsonl")).size(), 1);

    EXPECT_TRUE(LocalDataWipe::removeQuarantine(rig.support, QStringLiteral("A")));
    EXPECT_FALSE(LocalDataWipe::removeQuarantine(rig.support, QStringLiteral("A")));
}
