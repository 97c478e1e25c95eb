#include "consult_case_fixture.h"

#include "core/utils/sync_date.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/local/tables/pathology_cases_table.h"

#include <qcorotimer.h>

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::consult_test;

namespace {

const QDateTime kAt = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);

void insertCase(ConsultWorld &w, const QString &id, const QString &patient, const std::optional<QString> &images,
                bool deleted = false, const QString &clinic = QStringLiteral("c1"))
{
    db::Companion row(db::pathologyCasesTable());
    row.set(QStringLiteral("id"), id)
        .set(QStringLiteral("patient_id"), patient)
        .set(QStringLiteral("images_json"), images ? QVariant(*images) : QVariant())
        .set(QStringLiteral("clinic_id"), clinic)
        .set(QStringLiteral("created_at"), kAt)
        .set(QStringLiteral("updated_at"), kAt)
        .set(QStringLiteral("deleted"), deleted);
    test::run(w.db->insert(row));
}

QString summary(const QList<PathologyImageInfo> &images)
{
    QStringList out;
    for (const auto &i : images)
        out << QStringLiteral("%1|%2|%3|%4").arg(i.filePath, i.type, i.caption.value_or(QStringLiteral("-"))).arg(i.sortOrder);
    return out.join(QLatin1Char(','));
}

// A kept image in this device's consult images folder.
QString keptImage(const QString &name, const QByteArray &bytes = pngPicture())
{
    const QString folder = QDir(appSupport()).filePath(QStringLiteral("consult_images"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

QString imagesWith(const QStringList &paths)
{
    json::Array a;
    for (int i = 0; i < paths.size(); ++i)
        a.append(
            json::Object{{"file_path", paths[i]}, {"type", "clinical"}, {"caption", json::Value()}, {"sort_order", i}});
    return json::Value(a).toJson();
}

} // namespace

namespace orvik::consult_test {
// the stored images_json of a case
inline std::optional<QString> storedImages(ConsultWorld &w, const QString &id)
{
    const auto row = test::run(w.db->selectOne(db::pathologyCasesTable(), QStringLiteral("id = ?"), {id}));
    return row ? row->textOrNull(QStringLiteral("images_json")) : std::nullopt;
}
} // namespace orvik::consult_test

TEST(PathologyCaseStore, ImagesReadStrictlyAndSortedBySortOrder)
{
    struct Case {
        const char *name;
        std::optional<QString> text;
        const char *expected;
    } cases[] = {
        {"null", std::nullopt, ""},
        {"empty text", QString(), ""},
        {"empty array", QStringLiteral("[]"), ""},
        {"not json", QStringLiteral("[{"), ""},
        {"an object", QStringLiteral(R"({"file_path":"/a"})"), ""},
        {"one element without file_path", QStringLiteral(R"([{"file_path":"/a","type":"x"},{"type":"y"}])"), ""},
        {"a text element", QStringLiteral(R"([{"file_path":"/a"},"x"])"), ""},
        {"type not a text", QStringLiteral(R"([{"file_path":"/a","type":3}])"), ""},
        {"sort order not a number", QStringLiteral(R"([{"file_path":"/a","sort_order":"1"}])"), ""},
        {"defaults", QStringLiteral(R"([{"file_path":"/a","type":null}])"), "/a|Other|-|0"},
        {"sorted, truncated, other keys dropped",
         QStringLiteral(R"([{"file_path":"/c","type":"t","sort_order":2.9,"x":1},)"
                        R"({"file_path":"http://u","type":"t","caption":"cap","sort_order":0},)"
                        R"({"file_path":"/b","type":"t","sort_order":1}])"),
         "http://u|t|cap|0,/b|t|-|1,/c|t|-|2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(summary(OfflinePathologyRepository::_decodeImages(c.text)), QString::fromUtf8(c.expected)) << c.name;

    EXPECT_EQ(OfflinePathologyRepository::_encodeImages({}), std::nullopt);
    EXPECT_EQ(OfflinePathologyRepository::_encodeImages({PathologyImageInfo{"/a", "clinical", std::nullopt, 3}}),
              QStringLiteral(R"([{"file_path":"/a","type":"clinical","caption":null,"sort_order":3}])"));
}

TEST(PathologyCaseStore, ReportComesFromStructuredTextElseTheColumnsElseNone)
{
    ConsultWorld w;
    auto put = [&](const QString &id, const QVariant &result, const QVariant &findings, const QVariant &differential) {
        insertCase(w, id, QStringLiteral("p1"), std::nullopt);
        test::run(w.db->execute(QStringLiteral("UPDATE pathology_cases SET result_text = ?, findings = ?, "
                                               "differential_json = ? WHERE id = ?"),
                                {result, findings, differential, id}, {QStringLiteral("pathology_cases")}));
        return test::run(w.pathology->getCase(id));
    };
    const auto structured =
        put(QStringLiteral("s"), completeConsult(QStringLiteral("Lichen planus")), QVariant(), QVariant());
    ASSERT_TRUE(structured && structured->report);
    EXPECT_EQ(structured->report->diagnosis, QStringLiteral("Lichen planus"));

    const auto plain = put(QStringLiteral("plain"), QStringLiteral("just words"), QVariant(), QVariant());
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->report);

    const auto columns =
        put(QStringLiteral("cols"), QStringLiteral("just words"), QStringLiteral("Ulcer"), QStringLiteral("not json"));
    ASSERT_TRUE(columns && columns->report);
    EXPECT_EQ(columns->report->findings, QStringLiteral("Ulcer"));
    EXPECT_TRUE(columns->report->differential.isEmpty());
    EXPECT_TRUE(columns->report->redFlags.isEmpty());

    const auto listed = put(QStringLiteral("diff"), QVariant(), QVariant(), QStringLiteral(R"(["A","B"])"));
    ASSERT_TRUE(listed && listed->report);
    EXPECT_EQ(listed->report->differential, (QStringList{"A", "B"}));
}

TEST(PathologyCaseStore, ReadsHideDeletedRowsNewestFirst)
{
    ConsultWorld w;
    insertCase(w, QStringLiteral("a"), QStringLiteral("p1"), std::nullopt);
    insertCase(w, QStringLiteral("gone"), QStringLiteral("p1"), std::nullopt, true);
    insertCase(w, QStringLiteral("b"), QStringLiteral("p2"), std::nullopt);
    test::run(w.db->execute(QStringLiteral("UPDATE pathology_cases SET created_at = created_at + 60 WHERE id = 'b'"),
                            {}, {QStringLiteral("pathology_cases")}));
    EXPECT_FALSE(test::run(w.pathology->getCase(QStringLiteral("gone"))));
    QStringList recent;
    for (const auto &c : test::run(w.pathology->getRecentCases(50)))
        recent << c.id;
    EXPECT_EQ(recent, (QStringList{"b", "a"}));
    EXPECT_EQ(test::run(w.pathology->getRecentCases(1)).size(), 1);
    EXPECT_EQ(test::run(w.pathology->getCasesForPatient(QStringLiteral("p1"))).size(), 1);
    const auto watched = test::run(firstValue(w.pathology->watchCasesForPatient(QStringLiteral("p2"))));
    ASSERT_EQ(watched.size(), 1);
    EXPECT_TRUE(watched[0].images.isEmpty());
    EXPECT_TRUE(watched[0].imagePaths.isEmpty());
}

TEST(PathologyCaseStore, PulledRowsTakeTheDefaultsAndTheTimeRule)
{
    ConsultWorld w;
    test::run(w.pathology->applyRemote(QJsonObject{{"id", "r1"}}));
    const auto bare = test::run(w.db->selectOne(db::pathologyCasesTable(), QStringLiteral("id = 'r1'")));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->text(QStringLiteral("patient_id")), QString());
    EXPECT_EQ(bare->text(QStringLiteral("clinic_id")), QStringLiteral("c1"));
    EXPECT_FALSE(bare->textOrNull(QStringLiteral("images_json")));
    EXPECT_FALSE(bare->textOrNull(QStringLiteral("clinical_note")));
    EXPECT_FALSE(bare->boolean(QStringLiteral("deleted")));
    EXPECT_LT(std::llabs(bare->dateTime(QStringLiteral("created_at")).secsTo(QDateTime::currentDateTime())), 60);

    const QJsonObject newer{{"id", "r2"},
                            {"patient_id", "p1"},
                            {"images_json", R"([{"file_path":"https://cdn/x.jpg","type":"clinical"}])"},
                            {"clinic_id", "c1"},
                            {"created_at", SyncDate::toIso(kAt)},
                            {"updated_at", SyncDate::toIso(kAt.addSecs(100))}};
    test::run(w.pathology->applyRemote(newer));
    QJsonObject older = newer;
    older["images_json"] = QStringLiteral("[]");
    older["updated_at"] = SyncDate::toIso(kAt);
    test::run(w.pathology->applyRemote(older));
    EXPECT_EQ(test::run(w.pathology->getCase(QStringLiteral("r2")))->imagePaths, QStringList{"https://cdn/x.jpg"});
    older["updated_at"] = QStringLiteral("not a time");
    test::run(w.pathology->applyRemote(older));
    EXPECT_EQ(storedImages(w, QStringLiteral("r2")), QStringLiteral("[]")); // taken as it comes

    insertCase(w, QStringLiteral("local"), QStringLiteral("p1"), std::nullopt);
    test::run(w.pathology->applyRemote(QJsonObject{{"id", "local"}, {"__deleted", true}}));
    EXPECT_FALSE(test::run(w.db->selectOne(db::pathologyCasesTable(), QStringLiteral("id = 'local'"))));
}

TEST(PathologyCaseStore, SaveImageUrlSwapsEveryMatchAndWritesTheListBackNormalised)
{
    ConsultWorld w;
    insertCase(w, QStringLiteral("c"), QStringLiteral("p1"),
               QStringLiteral(R"([{"file_path":"/k/b","sort_order":1,"extra":true},)"
                              R"({"file_path":"/k/a","type":"clinical","caption":"left","sort_order":0},)"
                              R"({"file_path":"/k/a","type":"x","sort_order":2}])"));
    const QStringList before = w.dump(db::pathologyCasesTable());
    EXPECT_FALSE(test::run(
        w.pathology->saveImageUrl(QStringLiteral("c"), QStringLiteral("/k/none"), QStringLiteral("https://u"))));
    EXPECT_EQ(w.dump(db::pathologyCasesTable()), before);
    EXPECT_EQ(w.outboxSize(QStringLiteral("pathology_cases")), 0);

    EXPECT_TRUE(
        test::run(w.pathology->saveImageUrl(QStringLiteral("c"), QStringLiteral("/k/a"), QStringLiteral("https://u"))));
    EXPECT_EQ(storedImages(w, QStringLiteral("c")),
              QStringLiteral(R"([{"file_path":"https://u","type":"clinical","caption":"left","sort_order":0},)"
                             R"({"file_path":"/k/b","type":"Other","caption":null,"sort_order":1},)"
                             R"({"file_path":"https://u","type":"x","caption":null,"sort_order":2}])"));
    const QStringList queued = w.payloads(QStringLiteral("pathology_cases"));
    ASSERT_EQ(queued.size(), 1);
    const auto payload = json::parse(queued[0])->toObject();
    EXPECT_EQ(payload.keys(),
              (QStringList{"id", "patient_id", "clinical_note", "reason_for_study", "patient_age", "patient_sex",
                           "result_text", "findings", "impression", "differential_json", "recommendations",
                           "images_json", "clinic_id", "created_at", "deleted"}));
    EXPECT_TRUE(payload.value("images_json").isString()); // the column's text, not nested JSON

    insertCase(w, QStringLiteral("d"), QStringLiteral("p1"), imagesWith({"/k/a"}), true);
    EXPECT_FALSE(
        test::run(w.pathology->saveImageUrl(QStringLiteral("d"), QStringLiteral("/k/a"), QStringLiteral("https://u"))));
    EXPECT_FALSE(test::run(
        w.pathology->saveImageUrl(QStringLiteral("missing"), QStringLiteral("/k/a"), QStringLiteral("https://u"))));
}

TEST(PathologyCaseStore, SaveImageUrlRefusesAPatientOutsideTheScope)
{
    ConsultWorld w;
    w.signInAs(test::linkedAssistant());
    w.bookAppointment(QStringLiteral("a1"), QStringLiteral("p-in"), QStringLiteral("doc-a"));
    w.bookAppointment(QStringLiteral("a2"), QStringLiteral("p-out"), QStringLiteral("doc-b"));
    insertCase(w, QStringLiteral("out"), QStringLiteral("p-out"), imagesWith({"/k/a"}));
    insertCase(w, QStringLiteral("in"), QStringLiteral("p-in"), imagesWith({"/k/a"}));
    EXPECT_THROW(
        test::run(w.pathology->saveImageUrl(QStringLiteral("out"), QStringLiteral("/k/a"), QStringLiteral("https://u"))),
        DoctorScopeRefused);
    EXPECT_TRUE(
        test::run(w.pathology->saveImageUrl(QStringLiteral("in"), QStringLiteral("/k/a"), QStringLiteral("https://u"))));
}

TEST(PathologyCaseStore, PendingPassUploadsKeptImagesOnlyAndStopsAtTheFirstFailure)
{
    ConsultWorld w;
    w.signInAs(test::linkedAssistant());
    w.bookAppointment(QStringLiteral("a1"), QStringLiteral("p-in"), QStringLiteral("doc-a"));
    w.bookAppointment(QStringLiteral("a2"), QStringLiteral("p-out"), QStringLiteral("doc-b"));
    const QString kept = keptImage(QStringLiteral("one.jpg"));
    const QString gone = QDir(appSupport()).filePath(QStringLiteral("consult_images/gone.jpg"));
    // a pulled row may name any file of this device: the database's own folder is never read
    const QString foreign = writeFile(QStringLiteral("secret.txt"), "not an image");
    const QString outsideButOwn = QDir(appSupport()).filePath(QStringLiteral("shared_preferences.json"));
    QFile(outsideButOwn).open(QIODevice::WriteOnly);
    insertCase(w, QStringLiteral("c1"), QStringLiteral("p-in"),
               imagesWith({gone, foreign, outsideButOwn, kept, "https://done"}));
    insertCase(w, QStringLiteral("refused"), QStringLiteral("p-out"), imagesWith({kept}));
    insertCase(w, QStringLiteral("other-clinic"), QStringLiteral("p-in"), imagesWith({kept}), false,
               QStringLiteral("c2"));

    EXPECT_EQ(test::run(w.pathology->retryPendingImageUploads()), 1);
    EXPECT_EQ(w.objects.stored, QList<QByteArray>{pngPicture()}); // the kept bytes unchanged
    const auto images = OfflinePathologyRepository::_decodeImages(storedImages(w, QStringLiteral("c1")));
    QStringList paths;
    for (const auto &i : images)
        paths << i.filePath;
    EXPECT_EQ(paths, (QStringList{gone, foreign, outsideButOwn, "https://cdn.example/1.jpg", "https://done"}));
    EXPECT_TRUE(QFile::exists(kept)); // never deleted
    EXPECT_EQ(storedImages(w, QStringLiteral("refused")), imagesWith({kept}));
    EXPECT_EQ(storedImages(w, QStringLiteral("other-clinic")), imagesWith({kept}));
}

TEST(PathologyCaseStore, PendingPassEndsAtAFailedUploadAndLogsNoSignature)
{
    ConsultWorld w;
    insertCase(w, QStringLiteral("first"), QStringLiteral("p1"), imagesWith({keptImage(QStringLiteral("a.png"))}));
    test::run(w.db->execute(QStringLiteral("UPDATE pathology_cases SET created_at = 0 WHERE id = 'first'"), {},
                            {QStringLiteral("pathology_cases")}));
    insertCase(w, QStringLiteral("second"), QStringLiteral("p1"), imagesWith({keptImage(QStringLiteral("b.png"))}));
    // a network error that names the signed URL, as Qt's transfer errors do
    R2StorageDatasource::Options o;
    int signs = 0;
    o.uploadSigner = [&signs](QByteArray, AbortSignalPtr) -> QCoro::Task<QJsonValue> {
        ++signs;
        throw AppException(QStringLiteral("Error transferring https://r2.example/put/a.png?X-Amz-Credential=k&"
                                          "signature=abc123 - server replied: Forbidden"));
        co_return QJsonValue();
    };
    auto store = w.pathologyOver(std::make_shared<R2StorageDatasource>(o));
    EXPECT_EQ(test::run(store->retryPendingImageUploads()), 0);
    EXPECT_EQ(signs, 1); // the second case was never tried
    const QStringList lines = w.logLines(QStringLiteral("Pathology"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().contains(
        QStringLiteral("pending image still waiting: Error transferring https://r2.example/put/a.png")));
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("abc123")));
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("X-Amz-Credential")));
}

TEST(PathologyCaseStore, OnlyOnePendingPassRunsAtATime)
{
    ConsultWorld w;
    insertCase(w, QStringLiteral("c"), QStringLiteral("p1"), imagesWith({keptImage(QStringLiteral("a.png"))}));
    R2StorageDatasource::Options o;
    bool signing = false;
    bool release = false;
    o.uploadSigner = [&](QByteArray, AbortSignalPtr) -> QCoro::Task<QJsonValue> {
        signing = true;
        while (!release)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        throw AppException(QStringLiteral("signing refused"));
    };
    auto store = w.pathologyOver(std::make_shared<R2StorageDatasource>(o));
    auto first = store->retryPendingImageUploads();
    test::waitUntil([&] { return signing; }, 5000);
    EXPECT_TRUE(store->passRunning());
    EXPECT_EQ(test::run(store->retryPendingImageUploads()), 0);
    release = true;
    EXPECT_EQ(test::run(std::move(first)), 0);
    EXPECT_FALSE(store->passRunning());
}
