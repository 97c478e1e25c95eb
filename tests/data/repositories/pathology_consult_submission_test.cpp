#include "consult_case_fixture.h"

#include "core/imaging/image_upload.h"
#include "data/local/lifecycle/local_data_generation.h"
#include "data/local/tables/pathology_cases_table.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::consult_test;

namespace {

const QString kNonAnswer = QStringLiteral("I cannot tell from this photograph.");
const QString kFenced = QStringLiteral("Assessment follows.\n```json\n") + completeConsult() + QStringLiteral("\n```");

PathologyCaseInput plainInput(const QStringList &paths)
{
    PathologyCaseInput input;
    input.patientId = QStringLiteral("p1");
    input.imagePaths = paths;
    input.clinicalNote = QStringLiteral("White patch");
    input.patientAge = QStringLiteral("42");
    return input;
}

PathologyCaseInput onePicture()
{
    return plainInput({writeFile(QStringLiteral("one.png"), pngPicture())});
}

struct Failure {
    QString message;
    std::optional<AiErrorKind> kind;
};

template <class T>
Failure failureOf(QCoro::Task<T> task)
{
    try {
        test::run(std::move(task));
    } catch (const AiAnalysisException &e) {
        return {errorText(e), e.kind()};
    } catch (const std::exception &e) {
        return {errorText(e), std::nullopt};
    }
    return {QStringLiteral("(no failure)"), std::nullopt};
}

std::optional<db::TableRow> onlyRow(ConsultWorld &w)
{
    const auto rows = test::run(w.db->select(db::pathologyCasesTable()));
    if (rows.size() != 1)
        return std::nullopt;
    return rows[0];
}

QStringList paths(const QList<PathologyImageInfo> &images)
{
    QStringList out;
    for (const auto &i : images)
        out << i.filePath;
    return out;
}

const QRegularExpression kKeptName(
    QStringLiteral("/consult_images/[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.png$"));

} // namespace

TEST(PathologyConsultSubmission, PassOutcomesDecideWhatIsStored)
{
    using Ai = ScriptedAi;
    const QString merged = QStringLiteral(
        R"({"findings":"White plaque on the lateral tongue.","diagnosis":"Frictional keratosis","confidence":"possible",)"
        R"("differential":["Leukoplakia"],"redFlags":[],"recommendations":["Review in 2 weeks"],)"
        R"("biopsyRecommended":false,"refer":false})");
    const QString unreadable = QStringLiteral("The AI answer could not be read. Please try again.");
    struct Case {
        const char *name;
        std::vector<Ai::Outcome> script;
        int calls;
        QString stored; // empty: nothing stored
        QString failure;
        std::optional<AiErrorKind> kind;
    };
    const std::vector<Case> cases{
        {"a time-out on the first pass",
         {Ai::timeout()},
         1,
         {},
         "The AI took too long to answer. Try again.",
         AiErrorKind::timedOut},
        {"a refusal on the first pass",
         {Ai::failure("Too many requests.", AiErrorKind::rateLimited)},
         1,
         {},
         "Too many requests.",
         AiErrorKind::rateLimited},
        {"a non-answer, then a complete one", {Ai::answer(kNonAnswer), Ai::answer(kFenced)}, 2, kFenced, {}, {}},
        {"a complete answer, then a non-answer", {Ai::answer(kFenced), Ai::answer(kNonAnswer)}, 2, kFenced, {}, {}},
        {"a complete answer, then a hard failure", {Ai::answer(kFenced), Ai::timeout()}, 2, kFenced, {}, {}},
        {"two complete answers", {Ai::answer(kFenced), Ai::answer(kFenced)}, 2, merged, {}, {}},
        {"two non-answers", {Ai::answer(kNonAnswer), Ai::answer(QString())}, 2, {}, unreadable, AiErrorKind::unknown},
        {"a non-answer, then a hard failure",
         {Ai::answer(kNonAnswer), Ai::timeout()},
         2,
         {},
         "The AI took too long to answer. Try again.",
         AiErrorKind::timedOut},
    };
    for (const Case &c : cases) {
        ConsultWorld w(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".db"));
        w.ai->script = c.script;
        const PathologyCaseInput input = onePicture();
        if (c.stored.isEmpty()) {
            const Failure f = failureOf(w.pathology->submitCase(input));
            EXPECT_EQ(f.message, c.failure) << c.name;
            EXPECT_EQ(f.kind, c.kind) << c.name;
            EXPECT_EQ(w.rows(db::pathologyCasesTable()), 0) << c.name;
            EXPECT_TRUE(w.objects.stored.isEmpty()) << c.name;
        } else {
            const PathologyCase saved = test::run(w.pathology->submitCase(input));
            EXPECT_EQ(saved.resultText, c.stored) << c.name;
            const auto row = onlyRow(w);
            ASSERT_TRUE(row) << c.name;
            EXPECT_EQ(row->textOrNull(QStringLiteral("result_text")), c.stored) << c.name;
            EXPECT_EQ(row->textOrNull(QStringLiteral("findings")), QStringLiteral("White plaque on the lateral tongue."));
            EXPECT_EQ(row->textOrNull(QStringLiteral("differential_json")), QStringLiteral(R"(["Leukoplakia"])"));
            EXPECT_EQ(row->textOrNull(QStringLiteral("recommendations")), QStringLiteral("Review in 2 weeks"));
        }
        ASSERT_EQ(int(w.ai->calls.size()), c.calls) << c.name;
        for (int i = 0; i < c.calls; ++i) {
            EXPECT_EQ(w.ai->calls[size_t(i)].pass, i) << c.name;
            EXPECT_EQ(w.ai->calls[size_t(i)].job, QStringLiteral("pathology")) << c.name;
        }
    }
}

TEST(PathologyConsultSubmission, RefusesWithoutImagesOrNetworkBeforeAskingTheAi)
{
    ConsultWorld w;
    w.ai->script = {ScriptedAi::answer(kFenced)};
    const Failure none = failureOf(w.pathology->submitCase(plainInput({QStringLiteral("/nowhere/a.png")})));
    EXPECT_EQ(none.message, QStringLiteral("No readable images to analyze."));
    EXPECT_EQ(none.kind, AiErrorKind::unknown);

    w.network->set(NetworkReachability::none);
    const Failure offline = failureOf(w.pathology->submitCase(onePicture()));
    EXPECT_EQ(offline.message, QStringLiteral("No internet connection. Please check your network and try again."));
    EXPECT_EQ(offline.kind, AiErrorKind::offline);
    EXPECT_TRUE(w.ai->calls.empty());
    EXPECT_EQ(w.rows(db::pathologyCasesTable()), 0);

    w.network->set(NetworkReachability::unknown); // only "no network" refuses
    EXPECT_NO_THROW(test::run(w.pathology->submitCase(onePicture())));
}

TEST(PathologyConsultSubmission, RefusesAPatientOutsideTheScope)
{
    ConsultWorld w;
    w.signInAs(test::linkedAssistant());
    w.bookAppointment(QStringLiteral("a1"), QStringLiteral("p1"), QStringLiteral("doc-b"));
    w.ai->script = {ScriptedAi::answer(kFenced)};
    EXPECT_THROW(test::run(w.pathology->submitCase(onePicture())), DoctorScopeRefused);
    EXPECT_TRUE(w.ai->calls.empty());
}

TEST(PathologyConsultSubmission, PlainPathsSkipAMissingFileAndKeepTheirIndexes)
{
    ConsultWorld w;
    w.ai->script = {ScriptedAi::answer(kFenced)};
    const QByteArray first = pngPicture(Qt::red);
    const QByteArray third = pngPicture(Qt::blue, 20, 50);
    const PathologyCase saved = test::run(
        w.pathology->submitCase(plainInput({writeFile(QStringLiteral("a.png"), first), QStringLiteral("/nowhere/b.png"),
                                            writeFile(QStringLiteral("c.jpeg"), third)})));

    const QByteArray firstSent = test::run(compressImageForUpload(first));
    const QByteArray thirdSent = test::run(compressImageForUpload(third));
    ASSERT_EQ(w.ai->calls.size(), 2u);
    EXPECT_EQ(w.ai->calls[0].images, (QList<QByteArray>{firstSent, thirdSent}));
    EXPECT_NE(firstSent, first);
    EXPECT_EQ(w.ai->calls[0].labels, (QStringList{"Radiographic", "Clinical"}));
    EXPECT_EQ(w.objects.stored, (QList<QByteArray>{firstSent, thirdSent})); // the same bytes go to storage
    EXPECT_EQ(paths(saved.images), (QStringList{"https://cdn.example/1.png", "https://cdn.example/2.jpeg"}));
    const auto row = onlyRow(w);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->textOrNull(QStringLiteral("images_json")),
              QStringLiteral(
                  R"([{"file_path":"https://cdn.example/1.png","type":"radiographic","caption":null,"sort_order":0},)"
                  R"({"file_path":"https://cdn.example/2.jpeg","type":"clinical","caption":null,"sort_order":2}])"));
}

TEST(PathologyConsultSubmission, DescriptorsGoInSortOrderWithTheirCaptions)
{
    ConsultWorld w;
    w.ai->script = {ScriptedAi::answer(kFenced)};
    PathologyCaseInput input = plainInput({QStringLiteral("/ignored.png")});
    const QByteArray a = pngPicture(Qt::red), b = pngPicture(Qt::green), c = pngPicture(Qt::blue);
    input.images = {
        PathologyImageDescriptor{writeFile(QStringLiteral("c.png"), c), QStringLiteral("clinical"), std::nullopt,
                                 QStringLiteral("  "), 2},
        PathologyImageDescriptor{QStringLiteral("/held/a.png"), QStringLiteral("radiographic"), a,
                                 QStringLiteral("  upper left  "), 0},
        PathologyImageDescriptor{writeFile(QStringLiteral("b.png"), b), QStringLiteral("histology"), std::nullopt,
                                 std::nullopt, 1},
    };
    test::run(w.pathology->submitCase(input));
    ASSERT_EQ(w.ai->calls.size(), 2u);
    EXPECT_EQ(w.ai->calls[0].labels, (QStringList{"radiographic: upper left", "histology", "clinical"}));
    EXPECT_EQ(w.ai->calls[0].images,
              (QList<QByteArray>{test::run(compressImageForUpload(a)), test::run(compressImageForUpload(b)),
                                 test::run(compressImageForUpload(c))}));
    EXPECT_EQ(w.objects.stored, w.ai->calls[0].images);
    const auto row = onlyRow(w);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->textOrNull(QStringLiteral("images_json")),
              QStringLiteral(
                  R"([{"file_path":"https://cdn.example/1.png","type":"radiographic","caption":"  upper left  ","sort_order":0},)"
                  R"({"file_path":"https://cdn.example/2.png","type":"histology","caption":null,"sort_order":1},)"
                  R"({"file_path":"https://cdn.example/3.png","type":"clinical","caption":"  ","sort_order":2}])"));
}

TEST(PathologyConsultSubmission, AFailedUploadKeepsThatImageAndTheLaterOnesOnTheDevice)
{
    ConsultWorld w;
    w.ai->script = {ScriptedAi::answer(kFenced)};
    w.objects.refuse = {2};
    const PathologyCase saved =
        test::run(w.pathology->submitCase(plainInput({writeFile(QStringLiteral("a.png"), pngPicture(Qt::red)),
                                                      writeFile(QStringLiteral("b.png"), pngPicture(Qt::green)),
                                                      writeFile(QStringLiteral("c.png"), pngPicture(Qt::blue))})));
    const QStringList stored = paths(saved.images);
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0], QStringLiteral("https://cdn.example/1.png"));
    const QString folder = QDir(appSupport()).filePath(QStringLiteral("consult_images"));
    for (int i : {1, 2}) {
        EXPECT_TRUE(stored[i].startsWith(folder)) << stored[i].toStdString();
        EXPECT_TRUE(kKeptName.match(stored[i]).hasMatch()) << stored[i].toStdString();
        EXPECT_EQ(QFile(stored[i]).size(), w.ai->calls[0].images[i].size());
    }
    EXPECT_EQ(w.objects.signed_, 2); // the third was never tried
    const QStringList lines = w.logLines(QStringLiteral("Pathology"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("image upload deferred: R2 upload failed (503): busy")));
    test::drainEvents();
    EXPECT_FALSE(w.pathology->passRunning());
    EXPECT_EQ(paths(test::run(w.pathology->getCase(saved.id))->images), stored); // no pass took them
}

TEST(PathologyConsultSubmission, AFullyUploadedSubmissionStartsThePendingPassAfterItsSave)
{
    ConsultWorld w;
    w.ai->script = {ScriptedAi::answer(kFenced)};
    // an earlier case that kept its image
    w.objects.refuseAll = true;
    const PathologyCase earlier = test::run(w.pathology->submitCase(onePicture()));
    ASSERT_FALSE(earlier.images[0].isRemote());
    w.objects.refuseAll = false;

    const PathologyCase later = test::run(w.pathology->submitCase(onePicture()));
    EXPECT_TRUE(later.images[0].isRemote());
    EXPECT_TRUE(test::waitUntil([&] { return test::run(w.pathology->getCase(earlier.id))->images[0].isRemote(); }, 5000));
    EXPECT_TRUE(QFile::exists(earlier.images[0].filePath)); // the local copy stays
}

TEST(PathologyConsultSubmission, ALocalDataChangeStopsTheSubmissionBeforeOrAfterTheImages)
{
    {
        ConsultWorld w(QStringLiteral("before.db"));
        w.ai->script = {ScriptedAi::answer(kFenced)};
        w.ai->during = [] { LocalDataGeneration::settle(LocalDataGeneration::bump()); };
        EXPECT_THROW(test::run(w.pathology->submitCase(onePicture())), LocalDataChangedException);
        EXPECT_EQ(w.rows(db::pathologyCasesTable()), 0);
        EXPECT_TRUE(w.objects.stored.isEmpty());
    }
    {
        ConsultWorld w(QStringLiteral("after.db"));
        w.ai->script = {ScriptedAi::answer(kFenced)};
        w.objects.http.setHandler([&w](const test::LoopbackHttp::Received &r) {
            w.objects.stored << r.body;
            LocalDataGeneration::settle(LocalDataGeneration::bump());
            return test::LoopbackHttp::Answer{200, "{}"};
        });
        EXPECT_THROW(test::run(w.pathology->submitCase(onePicture())), LocalDataChangedException);
        EXPECT_EQ(w.rows(db::pathologyCasesTable()), 0);
        EXPECT_EQ(w.objects.stored.size(), 1); // the uploaded object stays, unreferenced
        EXPECT_EQ(w.outboxSize(QStringLiteral("pathology_cases")), 0);
    }
}

TEST(PathologyConsultSubmission, TheSavedCaseIsQueuedWholeInColumnOrder)
{
    ConsultWorld w;
    w.ai->script = {ScriptedAi::answer(kFenced)};
    const PathologyCase saved = test::run(w.pathology->submitCase(onePicture()));
    const QStringList queued = w.payloads(QStringLiteral("pathology_cases"), false);
    ASSERT_EQ(queued.size(), 1);
    const json::Object payload = json::parse(queued[0])->toObject();
    EXPECT_EQ(payload.keys(),
              (QStringList{"id", "patient_id", "clinical_note", "reason_for_study", "patient_age", "patient_sex",
                           "result_text", "findings", "impression", "differential_json", "recommendations",
                           "images_json", "clinic_id", "created_at", "updated_at", "deleted"}));
    EXPECT_EQ(payload.value("id").toString(), saved.id);
    EXPECT_EQ(payload.value("clinical_note").toString(), QStringLiteral("White patch"));
    EXPECT_TRUE(payload.value("reason_for_study").isNull());
    EXPECT_EQ(payload.value("images_json").toString(),
              QStringLiteral(
                  R"([{"file_path":"https://cdn.example/1.png","type":"radiographic","caption":null,"sort_order":0}])"));
    EXPECT_EQ(payload.value("differential_json").toString(), QStringLiteral(R"(["Leukoplakia"])"));
    EXPECT_EQ(payload.value("clinic_id").toString(), QStringLiteral("c1"));
    EXPECT_FALSE(payload.value("deleted").toBool(true));
    EXPECT_TRUE(QUuid::fromString(saved.id).version() == QUuid::Random);
}
