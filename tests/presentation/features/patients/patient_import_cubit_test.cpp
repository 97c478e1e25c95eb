#include "presentation/features/patients/bloc/patient_import_cubit.h"
#include "presentation/features/patients/rules/patient_import_rules.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct FakeStore {
    QList<Patient> stored;
    QList<Patient> saved;
    QSet<QString> failing; // first names whose save fails
    bool readFails = false;
    int ids = 0;
    std::function<void()> onSave;

    PatientImportActions actions()
    {
        PatientImportActions a;
        a.storedPatients = [this]() -> QCoro::Task<QList<Patient>> {
            if (readFails)
                throw std::runtime_error("read");
            co_return QList<Patient>(stored); // a copy: the value returned is moved from
        };
        a.savePatient = [this](Patient p) -> QCoro::Task<> {
            if (failing.contains(p.firstName))
                throw std::runtime_error("refused");
            saved << p;
            if (onSave)
                onSave();
            co_return;
        };
        a.newId = [this] { return QStringLiteral("id%1").arg(++ids); };
        a.now = [] { return QDateTime::fromSecsSinceEpoch(1767225600); };
        return a;
    }
};

Patient stored(const QString &first, const QString &last, const QString &phone)
{
    Patient p;
    p.id = first;
    p.firstName = first;
    p.lastName = last;
    p.phoneNumber = phone;
    return p;
}

} // namespace

TEST(PatientImportCubit, FilesLeadToTheirStage)
{
    struct Row {
        const char *name;
        QByteArray bytes;
        PatientImportStage stage;
        std::optional<PatientImportFileError> error;
        int drafts;
    };
    const std::vector<Row> rows{
        {"a header only is a review without drafts", "first name,last name\n", PatientImportStage::review,
         std::nullopt, 0},
        {"one column", "name\nAli\n", PatientImportStage::empty, PatientImportFileError::noColumns, 0},
        {"only blank rows", ",,\n , \n", PatientImportStage::empty, PatientImportFileError::empty, 0},
        {"not UTF-8", QByteArray("first,last\n\xE1\xEC\xF3,x\n"), PatientImportStage::empty,
         PatientImportFileError::unreadable, 0},
        {"a Windows file with a BOM and ;", QByteArray("\xEF\xBB\xBF" "First Name;Last Name;\r\nAli;Rezaei;x\r\n"),
         PatientImportStage::review, std::nullopt, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FakeStore store;
        PatientImportCubit cubit(store.actions());
        test::run(cubit.loadFile(row.bytes, QStringLiteral("patients.csv")));
        EXPECT_EQ(cubit.state().stage, row.stage);
        EXPECT_EQ(cubit.state().fileError, row.error);
        if (row.stage == PatientImportStage::review) {
            ASSERT_TRUE(cubit.state().plan);
            EXPECT_EQ(cubit.state().plan->drafts.size(), row.drafts);
            EXPECT_EQ(cubit.state().canImport(), row.drafts > 0);
        }
    }
    EXPECT_EQ(patientImportColumnLabel({"First Name", "Last Name", " "}, 2), QStringLiteral("#3"));
}

TEST(PatientImportCubit, MappingMovesColumnsAndGuardsTheImport)
{
    FakeStore store;
    PatientImportCubit cubit(store.actions());
    test::run(cubit.loadCsv(QStringLiteral("first name,last name,phone\nAli,Rezaei,0912\n"), QStringLiteral("a.csv")));
    ASSERT_TRUE(cubit.state().canImport());
    test::run(cubit.setColumn(PatientImportField::notes, 2));
    EXPECT_FALSE(cubit.state().mapping.contains(PatientImportField::phone)) << "the column moved to notes";
    EXPECT_EQ(cubit.state().mapping.value(PatientImportField::notes), 2);
    test::run(cubit.setColumn(PatientImportField::firstName, std::nullopt));
    EXPECT_FALSE(cubit.state().canImport());
}

TEST(PatientImportCubit, RunSavesReadyRowsOnceAndSkipsFailures)
{
    FakeStore store;
    store.stored = {stored("Sara", "Karimi", "09121111111")};
    store.failing = {QStringLiteral("Bad")};
    PatientImportCubit cubit(store.actions());
    test::run(cubit.loadCsv(QStringLiteral("first name,last name,phone\n"
                                           "Sara,Karimi,09121111111\n"
                                           "Ali,Rezaei,09122222222\n"
                                           "Bad,Row,09123333333\n"
                                           "Nima,,\n"),
                            QStringLiteral("a.csv")));
    const PatientImportPlan plan = *cubit.state().plan;
    EXPECT_EQ(plan.readyCount(), 2);
    EXPECT_EQ(plan.duplicateCount(), 1);
    EXPECT_EQ(plan.invalidCount(), 1);
    EXPECT_EQ(plan.drafts.at(0).duplicateOf->id, QStringLiteral("Sara"));
    test::run(cubit.runImport());
    EXPECT_EQ(cubit.state().stage, PatientImportStage::done);
    EXPECT_EQ(cubit.state().created, 1);
    ASSERT_EQ(store.saved.size(), 1);
    EXPECT_EQ(store.saved.at(0).status, QStringLiteral("active"));
    EXPECT_EQ(store.saved.at(0).phoneNumber, QStringLiteral("09122222222"));
    test::run(cubit.runImport());
    EXPECT_EQ(store.saved.size(), 1) << "a call after done imports nothing again";

    FakeStore allFail;
    allFail.failing = {QStringLiteral("Ali")};
    PatientImportCubit failing(allFail.actions());
    test::run(failing.loadCsv(QStringLiteral("first name,last name\nAli,Rezaei\n"), QStringLiteral("b.csv")));
    test::run(failing.runImport());
    EXPECT_EQ(failing.state().stage, PatientImportStage::done);
    EXPECT_EQ(failing.state().created, 0);
}

TEST(PatientImportCubit, LeavingDuringTheRunStopsAfterTheRowInHand)
{
    FakeStore store;
    auto *cubit = new PatientImportCubit(store.actions());
    store.onSave = [cubit] { cubit->close(); };
    test::run(cubit->loadCsv(QStringLiteral("first name,last name\nA,One\nB,Two\nC,Three\n"), QStringLiteral("c.csv")));
    test::run(cubit->runImport());
    EXPECT_EQ(store.saved.size(), 1);
    EXPECT_NE(cubit->state().stage, PatientImportStage::done);
    delete cubit;
}

TEST(PatientImportCubit, AFailedReadOfTheStoredPatientsReachesTheCaller)
{
    FakeStore store;
    store.readFails = true;
    PatientImportCubit cubit(store.actions());
    EXPECT_THROW(test::run(cubit.loadCsv(QStringLiteral("first name,last name\nA,B\n"), QStringLiteral("d.csv"))),
                 std::runtime_error);
    EXPECT_FALSE(cubit.state().plan);
}

TEST(PatientImportCandidates, ThePlanOverTheCandidatesEqualsThePlanOverEveryone)
{
    QList<Patient> everyone;
    for (int i = 0; i < 300; ++i)
        everyone << stored(QStringLiteral("First%1").arg(i), QStringLiteral("Last%1").arg(i % 7),
                           QStringLiteral("0912%1").arg(i, 7, 10, QLatin1Char('0')));
    everyone[5].nationalId = QStringLiteral("1234567890");
    const QList<QStringList> rows{{"New", "Person", "09120000042", ""},
                                  {"X", "Y", "", "1234567890"},
                                  {"First9", "Last2", "", ""},
                                  {"Nobody", "Here", "09999999999", ""}};
    const PatientImportMapping mapping{{PatientImportField::firstName, 0},
                                       {PatientImportField::lastName, 1},
                                       {PatientImportField::phone, 2},
                                       {PatientImportField::nationalId, 3}};
    const PatientImportPlan full = buildPatientImportPlan(ImportDateOrder::dayFirst, everyone, mapping, rows);
    const PatientImportPlan fast = buildPatientImportPlan(
        ImportDateOrder::dayFirst, patientImportCandidates(everyone, mapping, rows), mapping, rows);
    ASSERT_EQ(full.drafts.size(), fast.drafts.size());
    for (int i = 0; i < full.drafts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(full.drafts[i].outcome, fast.drafts[i].outcome);
        EXPECT_EQ(full.drafts[i].duplicateOf.has_value(), fast.drafts[i].duplicateOf.has_value());
        if (full.drafts[i].duplicateOf) {
            EXPECT_EQ(full.drafts[i].duplicateOf->id, fast.drafts[i].duplicateOf->id);
        }
    }
    EXPECT_EQ(full.drafts[0].duplicateOf->id, QStringLiteral("First42"));
}
