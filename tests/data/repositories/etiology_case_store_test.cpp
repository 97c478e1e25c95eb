#include "consult_case_fixture.h"

#include "core/utils/sync_date.h"
#include "data/local/tables/etiology_cases_table.h"

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::consult_test;

namespace {

const QDateTime kAt = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);

EtiologyCaseInput complaint()
{
    EtiologyCaseInput input;
    input.patientId = QStringLiteral("p1");
    input.presentingComplaint = QStringLiteral("Pain on biting");
    input.medications = QStringLiteral("Ibuprofen");
    return input;
}

std::optional<db::TableRow> onlyRow(ConsultWorld &w)
{
    const auto rows = test::run(w.db->select(db::etiologyCasesTable()));
    if (rows.size() != 1)
        return std::nullopt;
    return rows[0];
}

void insertCase(ConsultWorld &w, const QString &id, const QString &patient, const std::optional<QString> &images)
{
    db::Companion row(db::etiologyCasesTable());
    row.set(QStringLiteral("id"), id)
        .set(QStringLiteral("patient_id"), patient)
        .set(QStringLiteral("presenting_complaint"), QStringLiteral("Swelling"))
        .set(QStringLiteral("images_json"), images ? QVariant(*images) : QVariant())
        .set(QStringLiteral("clinic_id"), QStringLiteral("c1"))
        .set(QStringLiteral("created_at"), kAt)
        .set(QStringLiteral("updated_at"), kAt)
        .set(QStringLiteral("deleted"), false);
    test::run(w.db->insert(row));
}

std::optional<QString> storedImages(ConsultWorld &w, const QString &id)
{
    const auto row = test::run(w.db->selectOne(db::etiologyCasesTable(), QStringLiteral("id = ?"), {id}));
    return row ? row->textOrNull(QStringLiteral("images_json")) : std::nullopt;
}

} // namespace

TEST(EtiologyCaseStore, OnePassOutsideAnyActionAndAnyErrorStoresNothing)
{
    ConsultWorld w;
    w.ai->script = {ScriptedAi::answer(QStringLiteral("I am not sure."))};
    try {
        test::run(w.etiology->submitCase(complaint()));
        ADD_FAILURE() << "no failure";
    } catch (const AiAnalysisException &e) {
        EXPECT_EQ(errorText(e), QStringLiteral("The AI answer could not be read. Please try again."));
        EXPECT_EQ(e.kind(), AiErrorKind::unknown);
    }
    ASSERT_EQ(w.ai->calls.size(), 1u);
    EXPECT_FALSE(w.ai->calls[0].pass);
    EXPECT_FALSE(w.ai->calls[0].job);
    EXPECT_EQ(w.ai->calls[0].complaint, QStringLiteral("Pain on biting"));
    EXPECT_EQ(w.rows(db::etiologyCasesTable()), 0);

    w.network->set(NetworkReachability::none);
    EXPECT_THROW(test::run(w.etiology->submitCase(complaint())), AiAnalysisException);
    EXPECT_EQ(w.ai->calls.size(), 1u);
}

TEST(EtiologyCaseStore, ACaseWithoutImagesIsStillAskedAndSaved)
{
    ConsultWorld w;
    w.ai->script = {ScriptedAi::answer(completeConsult(QStringLiteral("Cracked tooth")))};
    const EtiologyCase saved = test::run(w.etiology->submitCase(complaint()));
    ASSERT_EQ(w.ai->calls.size(), 1u);
    EXPECT_TRUE(w.ai->calls[0].images.isEmpty());
    const auto row = onlyRow(w);
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->textOrNull(QStringLiteral("images_json")));
    EXPECT_FALSE(row->textOrNull(QStringLiteral("history_json")));
    EXPECT_EQ(row->textOrNull(QStringLiteral("result_text")), completeConsult(QStringLiteral("Cracked tooth")));
    ASSERT_TRUE(saved.report);
    EXPECT_EQ(test::run(w.etiology->getCase(saved.id))->report.has_value(), true);

    const QStringList queued = w.payloads(QStringLiteral("etiology_cases"), false);
    ASSERT_EQ(queued.size(), 1);
    EXPECT_EQ(
        json::parse(queued[0])->toObject().keys(),
        (QStringList{"id", "patient_id", "presenting_complaint", "history_json", "medical_history", "medications",
                     "allergies", "result_text", "images_json", "clinic_id", "created_at", "updated_at", "deleted"}));
}

TEST(EtiologyCaseStore, ImagesComeFromTheHeldBytesOnlyWithOneEntryPerPath)
{
    const QByteArray held1 = pngPicture(Qt::red), held2 = pngPicture(Qt::green), file = pngPicture(Qt::blue);
    {
        ConsultWorld w(QStringLiteral("held.db"));
        w.ai->script = {ScriptedAi::answer(completeConsult())};
        EtiologyCaseInput input = complaint();
        input.imagePaths = {QStringLiteral("/nowhere/a.png"), writeFile(QStringLiteral("b.png"), file)};
        input.imageBytes = {held1, held2};
        test::run(w.etiology->submitCase(input));
        EXPECT_EQ(w.ai->calls[0].images,
                  (QList<QByteArray>{test::run(compressImageForUpload(held1)), test::run(compressImageForUpload(held2))}));
    }
    {
        ConsultWorld w(QStringLiteral("files.db"));
        w.ai->script = {ScriptedAi::answer(completeConsult())};
        EtiologyCaseInput input = complaint();
        input.imagePaths = {QStringLiteral("/nowhere/a.png"), writeFile(QStringLiteral("b.png"), file)};
        input.imageBytes = {held1};
        test::run(w.etiology->submitCase(input));
        EXPECT_EQ(w.ai->calls[0].images, QList<QByteArray>{test::run(compressImageForUpload(file))});
        const auto row = onlyRow(w);
        ASSERT_TRUE(row);
        // the readable image is the second of the list: clinical
        EXPECT_EQ(row->textOrNull(QStringLiteral("images_json")),
                  QStringLiteral(R"([{"file_path":"https://cdn.example/1.png","type":"clinical"}])"));
    }
}

TEST(EtiologyCaseStore, HistoryJsonAlwaysHoldsTheFourPartsInOrder)
{
    ConsultWorld w;
    w.ai->script = {ScriptedAi::answer(completeConsult())};
    EtiologyCaseInput input = complaint();
    input.history = EtiologyHistory{QStringLiteral("3 days"), std::nullopt, std::nullopt, std::nullopt};
    test::run(w.etiology->submitCase(input));
    const auto row = onlyRow(w);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->textOrNull(QStringLiteral("history_json")),
              QStringLiteral(R"({"onset":"3 days","duration":null,"severity":null,"character":null})"));
}

TEST(EtiologyCaseStore, SaveImageUrlKeepsOtherElementsAndKeys)
{
    ConsultWorld w;
    insertCase(w, QStringLiteral("c"), QStringLiteral("p1"),
               QStringLiteral(R"(["note",{"file_path":"/k/a","type":"clinical","by":"dev2"},{"file_path":"/k/b"}])"));
    EXPECT_TRUE(
        test::run(w.etiology->saveImageUrl(QStringLiteral("c"), QStringLiteral("/k/a"), QStringLiteral("https://u"))));
    EXPECT_EQ(storedImages(w, QStringLiteral("c")),
              QStringLiteral(R"(["note",{"file_path":"https://u","type":"clinical","by":"dev2"},{"file_path":"/k/b"}])"));
    EXPECT_FALSE(
        test::run(w.etiology->saveImageUrl(QStringLiteral("c"), QStringLiteral("/k/z"), QStringLiteral("https://u"))));
    EXPECT_EQ(OfflineEtiologyRepository::_imagePaths(storedImages(w, QStringLiteral("c"))),
              (QStringList{"https://u", "/k/b"}));
    EXPECT_TRUE(OfflineEtiologyRepository::_imagePaths(QStringLiteral("{}")).isEmpty());

    w.signInAs(test::linkedAssistant());
    w.bookAppointment(QStringLiteral("a1"), QStringLiteral("p-out"), QStringLiteral("doc-b"));
    insertCase(w, QStringLiteral("none"), QStringLiteral("p-out"), std::nullopt);
    EXPECT_FALSE(test::run(
        w.etiology->saveImageUrl(QStringLiteral("none"), QStringLiteral("/k/a"), QStringLiteral("https://u"))));
    insertCase(w, QStringLiteral("out"), QStringLiteral("p-out"), QStringLiteral(R"([{"file_path":"/k/a"}])"));
    EXPECT_THROW(
        test::run(w.etiology->saveImageUrl(QStringLiteral("out"), QStringLiteral("/k/a"), QStringLiteral("https://u"))),
        DoctorScopeRefused);
}

TEST(EtiologyCaseStore, APulledRowWithoutAComplaintIsStoredWithAnEmptyOne)
{
    ConsultWorld w;
    test::run(w.etiology->applyRemote(QJsonObject{{"id", "r1"}, {"patient_id", "p1"}, {"result_text", QJsonValue()}}));
    const auto row = test::run(w.db->selectOne(db::etiologyCasesTable(), QStringLiteral("id = 'r1'")));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("presenting_complaint")), QString());
    EXPECT_EQ(row->text(QStringLiteral("clinic_id")), QStringLiteral("c1"));
    EXPECT_FALSE(row->textOrNull(QStringLiteral("result_text")));
    EXPECT_FALSE(test::run(w.etiology->getCase(QStringLiteral("r1")))->report);
}
