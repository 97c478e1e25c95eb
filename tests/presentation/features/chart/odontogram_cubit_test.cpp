#include "presentation/features/chart/bloc/odontogram_cubit.h"

#include "domain/access/access_fixture.h"
#include "domain/repositories/clinical_record_repository.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QDateTime kDay = QDateTime::fromSecsSinceEpoch(1767225600);

ClinicalRecord rec(const char *id, int tooth, const char *code, int hours = 0, const char *status = "EXISTING")
{
    ClinicalRecord r;
    r.id = QString::fromLatin1(id);
    r.patientId = QStringLiteral("p1");
    r.toothNumber = tooth;
    r.surfaceId = QStringLiteral("O");
    r.conditionCode = QString::fromLatin1(code);
    r.status = QString::fromLatin1(status);
    r.dateRecorded = kDay.addSecs(hours * 3600);
    return r;
}

// The record store, its watches driven by the test; writes are kept and never echoed.
class FakeRecords final : public ClinicalRecordRepository {
public:
    Broadcaster<QList<ClinicalRecord>> live;
    Broadcaster<QList<ChartedRecord>> history;
    QStringList writes;
    int watches = 0;

    QCoro::Task<QList<ClinicalRecord>> getRecordsForPatient(QString) override { co_return QList<ClinicalRecord>(); }
    Stream<QList<ClinicalRecord>> watchRecordsForPatient(QString) override
    {
        ++watches;
        return live.stream();
    }
    QCoro::Task<QList<ChartedRecord>> getRecordHistoryForPatient(QString) override { co_return QList<ChartedRecord>(); }
    Stream<QList<ChartedRecord>> watchRecordHistoryForPatient(QString) override { return history.stream(); }
    QCoro::Task<> saveRecord(ClinicalRecord record) override
    {
        writes << QStringLiteral("save ") + record.conditionCode;
        co_return;
    }
    QCoro::Task<> deleteRecord(QString id) override
    {
        writes << QStringLiteral("delete ") + id;
        co_return;
    }
    QCoro::Task<> replaceRecord(ClinicalRecord next, QString id) override
    {
        writes << QStringLiteral("replace ") + id + QStringLiteral(" by ") + next.status;
        co_return;
    }
};

struct Holder {
    std::shared_ptr<FakeRecords> store = std::make_shared<FakeRecords>();
    std::unique_ptr<OdontogramCubit> holder;
    QList<bool> loadingSeen;

    Holder()
    {
        OdontogramStores s;
        s.records = store;
        holder = std::make_unique<OdontogramCubit>(QStringLiteral("p1"), s);
        QObject::connect(holder.get(), &OdontogramCubit::stateChanged,
                         [this] { loadingSeen << holder->state().loading; });
    }
    const OdontogramState &state() const { return holder->state(); }
    void deliver(const QList<ClinicalRecord> &records)
    {
        store->live.add(records);
        test::drainEvents();
    }
    void deliverHistory(const QList<ChartedRecord> &history)
    {
        store->history.add(history);
        test::drainEvents();
    }
};

QStringList ids(const QList<ClinicalRecord> &records)
{
    QStringList out;
    for (const ClinicalRecord &r : records)
        out << r.id;
    return out;
}

} // namespace

TEST(OdontogramCubit, LoadsTheChartAndAReloadKeepsItOnScreen)
{
    Holder h;
    EXPECT_TRUE(h.state().loading);
    h.deliver({rec("a", 16, "CARIES")});
    EXPECT_FALSE(h.state().loading);
    EXPECT_EQ(ids(h.state().records), QStringList{QStringLiteral("a")});
    h.loadingSeen.clear();
    h.holder->load();
    EXPECT_EQ(h.store->watches, 2);
    h.deliver({rec("a", 16, "CARIES"), rec("b", 17, "CROWN")});
    EXPECT_FALSE(h.loadingSeen.contains(true));
    EXPECT_EQ(ids(h.state().records), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // the chart's last record leaving empties the chart
    h.deliver({});
    EXPECT_TRUE(h.state().records.isEmpty());
}

TEST(OdontogramCubit, StreamErrorsShowOnlyForTheRecordsAndAreDroppedAfterClose)
{
    Holder h;
    h.store->history.addError(std::make_exception_ptr(std::runtime_error("history broke")));
    test::drainEvents();
    EXPECT_FALSE(h.state().history);
    EXPECT_FALSE(h.state().error);
    h.store->live.addError(std::make_exception_ptr(std::runtime_error("records broke")));
    test::drainEvents();
    EXPECT_FALSE(h.state().loading);
    EXPECT_EQ(h.state().error, QStringLiteral("records broke"));
    h.holder->load();
    EXPECT_FALSE(h.state().error);
    h.holder->close();
    h.deliver({rec("late", 16, "CARIES")});
    EXPECT_TRUE(h.state().records.isEmpty());
}

TEST(OdontogramCubit, APastDayReadsTheLiveRecordsUntilTheHistoryArrives)
{
    Holder h;
    h.deliver({rec("early", 16, "CARIES", 0), rec("later", 17, "CARIES", 48)});
    h.holder->viewAsOf(kDay.addSecs(3600));
    EXPECT_EQ(ids(h.state().asOfRecords()), QStringList{QStringLiteral("early")});
    // the history knows of a record removed since
    const ClinicalRecord gone = rec("gone", 18, "CROWN", 0);
    h.deliverHistory({{rec("early", 16, "CARIES", 0), std::nullopt},
                      {gone, kDay.addSecs(7200)},
                      {rec("later", 17, "CARIES", 48), std::nullopt}});
    EXPECT_EQ(ids(h.state().asOfRecords()), (QStringList{QStringLiteral("early"), QStringLiteral("gone")}));
    EXPECT_EQ(h.state().historyDays().size(), 2);
    h.holder->setFilter(QStringLiteral("PLANNED"));
    h.deliver({rec("early", 16, "CARIES", 0)});
    EXPECT_EQ(h.state().filterStatus, QStringLiteral("PLANNED"));
    EXPECT_TRUE(h.state().asOf);
    h.holder->setFilter(std::nullopt);
    h.holder->viewAsOf(std::nullopt);
    EXPECT_FALSE(h.state().filterStatus);
    EXPECT_FALSE(h.state().asOf);
    EXPECT_EQ(ids(h.state().asOfRecords()), QStringList{QStringLiteral("early")});
}

TEST(OdontogramCubit, AiFindingsAlreadyChartedLiveOrRemovedInAnyCaseAreLeftOut)
{
    Holder h;
    EXPECT_TRUE(h.state().unchartedAi(std::nullopt).isEmpty());
    h.deliver({rec("a", 16, "caries")});
    h.deliverHistory({{rec("a", 16, "caries"), std::nullopt}, {rec("b", 17, "Crown"), kDay}});
    auto finding = [](int tooth, const char *condition) {
        AiFinding f;
        f.tooth = tooth;
        f.condition = QString::fromLatin1(condition);
        return f;
    };
    const QMap<int, QList<AiFinding>> findings{
        {16, {finding(16, "CARIES"), finding(16, "FRACTURE")}},
        {17, {finding(17, "CROWN")}},
        {18, {finding(18, "PERIAPICAL")}},
    };
    const auto left = h.state().unchartedAi(findings);
    EXPECT_EQ(left.keys(), (QList<int>{16, 18}));
    ASSERT_EQ(left.value(16).size(), 1);
    EXPECT_EQ(left.value(16).first().condition, QStringLiteral("FRACTURE"));
}

TEST(OdontogramCubit, ALocalWriteShowsBeforeTheStoreSaysSo)
{
    test::SignedInFixture signedIn;
    *signedIn.member = test::memberOf(UserRole::dentist, false, true);
    Holder h;
    h.deliver({rec("a", 16, "CARIES", 0, "PLANNED")});
    const ChartWriteOutcome added = test::run(
        h.holder->applyQuickChart(QStringLiteral("SEALANT"), QStringLiteral("EXISTING"), QStringLiteral("O"), 17));
    ASSERT_EQ(added.kind, ChartWriteKind::saved);
    EXPECT_EQ(ids(h.state().records), (QStringList{QStringLiteral("a"), added.record->id}));
    // a status change, then a second one from a sheet still holding the old record
    const ClinicalRecord old = h.state().records.first();
    const ChartWriteOutcome watched = test::run(h.holder->setFindingStatus(old, QStringLiteral("WATCH")));
    ASSERT_EQ(watched.kind, ChartWriteKind::saved);
    EXPECT_EQ(h.holder->currentRecord(old).id, watched.record->id);
    const ChartWriteOutcome referred = test::run(h.holder->setFindingStatus(old, QStringLiteral("REFERRED")));
    ASSERT_EQ(referred.kind, ChartWriteKind::saved);
    EXPECT_EQ(referred.replaced->id, watched.record->id);
    EXPECT_EQ(h.store->writes, (QStringList{QStringLiteral("save SEALANT"), QStringLiteral("replace a by WATCH"),
                                            QStringLiteral("replace ") + watched.record->id + QStringLiteral(" by REFERRED")}));
    EXPECT_EQ(h.state().records.size(), 2);
    sl().reset();
}
