#include "consult_case_fixture.h"

#include "data/local/tables/pathology_cases_table.h"
#include "data/repositories/standin_device_fixture.h"
#include "data/sync/pending_upload_world.h"
#include "data/sync/sync_fixture.h"
#include "domain/access/access_fixture.h"

#include <QPointer>

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::consult_test;

namespace {

// One device with its consult stores, asking the stand-in's AI proxy and storing in its object storage.
struct ConsultDevice : test::StandinDevice {
    std::shared_ptr<OfflinePathologyRepository> pathology;
    bool storageRefuses = false;

    ConsultDevice(test::SyncWorld &w, const QString &user, const QString &file) : StandinDevice(w, user, file)
    {
        AvalAiDatasource::Options ai;
        auto c = client;
        ai.invoker = [c](QByteArray body, std::chrono::milliseconds limit) -> QCoro::Task<FunctionResponse> {
            RequestOptions options;
            options.timeout = limit;
            auto call = c->invoke(QStringLiteral("aval-ai-proxy"), std::move(body), options);
            co_return co_await std::move(call);
        };
        ai.numbering = [] { return ToothNumberingSystem::fdi; };
        auto storage = upload_test::standinStorage(client);
        R2StorageDatasource::Options refusing;
        refusing.uploadSigner = [this, c](QByteArray body, AbortSignalPtr abort) -> QCoro::Task<QJsonValue> {
            if (storageRefuses)
                throw AppException(QStringLiteral("storage unavailable"));
            RequestOptions options;
            options.abort = std::move(abort);
            auto call = c->invoke(QStringLiteral("generate-r2-upload-url"), std::move(body), options);
            const FunctionResponse answer = co_await std::move(call);
            co_return answer.data;
        };
        ConsultStoreServices s;
        s.ai = std::make_shared<AvalAiDatasource>(ai);
        s.db = db;
        s.storage = std::make_shared<R2StorageDatasource>(refusing);
        s.session = &session;
        s.engine = engine.get();
        s.connectivity = std::make_shared<FixedNetworkConnectivity>();
        pathology = OfflinePathologyRepository::create(s);
    }
    ~ConsultDevice()
    {
        test::waitUntil([this] { return !pathology->passRunning(); }, 10000);
    }
};

// A page that starts a consult and waits for it; it may go away first.
class ConsultPage : public QObject {
public:
    explicit ConsultPage(std::shared_ptr<OfflinePathologyRepository> store) : store_(std::move(store)) { }
    void submit(PathologyCaseInput input)
    {
        auto waiting = wait(QPointer<ConsultPage>(this), store_, std::move(input));
        Q_UNUSED(waiting);
    }
    static QCoro::Task<> wait(QPointer<ConsultPage> page, std::shared_ptr<OfflinePathologyRepository> store,
                              PathologyCaseInput input)
    {
        try {
            auto submitting = store->submitCase(std::move(input));
            const PathologyCase saved = co_await std::move(submitting);
            if (page)
                page->savedId = saved.id;
        } catch (...) {
        }
    }
    QString savedId;

private:
    std::shared_ptr<OfflinePathologyRepository> store_;
};

PathologyCaseInput caseWith(const QString &note, const QString &file)
{
    PathologyCaseInput input;
    input.patientId = QStringLiteral("p1");
    input.clinicalNote = note;
    input.imagePaths = {writeFile(file, pngPicture())};
    return input;
}

} // namespace

TEST(ConsultCasesOnTheStandin, ACaseLeftRunningIsSavedQueuedAndPulledWithItsUrls)
{
    test::SyncWorld w;
    test::SignedInFixture signedIn;
    *signedIn.member = test::memberOf(UserRole::dentist, false, true);
    ConsultDevice a(w, QStringLiteral("owner"), QStringLiteral("a.db"));
    ConsultDevice b(w, QStringLiteral("dentist"), QStringLiteral("b.db"));

    auto *page = new ConsultPage(a.pathology);
    page->submit(caseWith(QStringLiteral("White patch"), QStringLiteral("one.png")));
    delete page; // the user left the page while the consult runs
    ASSERT_TRUE(test::waitUntil([&] { return !test::run(a.db->select(db::pathologyCasesTable())).empty(); }, 30000));
    a.sync();
    const auto saved = test::run(a.pathology->getRecentCases(50));
    ASSERT_EQ(saved.size(), 1);
    ASSERT_TRUE(saved[0].report);
    EXPECT_EQ(saved[0].report->diagnosis, QStringLiteral("Frictional keratosis"));
    const QJsonObject server = test::serverRow(w, QStringLiteral("pathology_cases"), saved[0].id);
    EXPECT_EQ(server.value(QStringLiteral("clinical_note")).toString(), QStringLiteral("White patch"));

    b.sync();
    const auto pulled = test::run(b.pathology->getCase(saved[0].id));
    ASSERT_TRUE(pulled);
    ASSERT_EQ(pulled->imagePaths.size(), 1);
    EXPECT_TRUE(pulled->imagePaths[0].startsWith(QLatin1String("http")));
    EXPECT_EQ(pulled->imagePaths, saved[0].imagePaths);
    EXPECT_EQ(pulled->resultText, saved[0].resultText);
}

TEST(ConsultCasesOnTheStandin, KeptImagesGetTheirUrlsWhenALaterSubmissionUploadsAll)
{
    test::SyncWorld w;
    test::SignedInFixture signedIn;
    *signedIn.member = test::memberOf(UserRole::dentist, false, true);
    ConsultDevice a(w, QStringLiteral("owner"), QStringLiteral("a.db"));

    a.storageRefuses = true;
    const PathologyCase kept =
        test::run(a.pathology->submitCase(caseWith(QStringLiteral("first"), QStringLiteral("1.png"))));
    ASSERT_FALSE(kept.images[0].isRemote());
    a.storageRefuses = false;
    const PathologyCase later =
        test::run(a.pathology->submitCase(caseWith(QStringLiteral("second"), QStringLiteral("2.png"))));
    ASSERT_TRUE(later.images[0].isRemote());
    ASSERT_TRUE(test::waitUntil([&] { return test::run(a.pathology->getCase(kept.id))->images[0].isRemote(); }, 30000));
    a.sync();
    const QString images =
        test::serverRow(w, QStringLiteral("pathology_cases"), kept.id).value(QStringLiteral("images_json")).toString();
    EXPECT_TRUE(images.contains(QStringLiteral("\"file_path\":\"http"))) << images.toStdString();
}

TEST(ConsultCasesOnTheStandin, TheProxysRefusalEndsTheSubmissionWithNothingStored)
{
    test::SyncWorld w;
    test::SignedInFixture signedIn;
    *signedIn.member = test::memberOf(UserRole::dentist, false, true);
    ConsultDevice a(w, QStringLiteral("owner"), QStringLiteral("a.db"));
    try {
        test::run(a.pathology->submitCase(caseWith(QStringLiteral("[standin:ai_no_content]"), QStringLiteral("1.png"))));
        ADD_FAILURE() << "no failure";
    } catch (const AiAnalysisException &e) {
        EXPECT_EQ(e.kind(), avalAiFailure(502, QJsonObject{{"error", "ai_no_content"}}).kind());
    }
    EXPECT_TRUE(test::run(a.db->select(db::pathologyCasesTable())).empty());
}
