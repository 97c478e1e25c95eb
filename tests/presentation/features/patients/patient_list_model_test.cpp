#include "presentation/features/patients/widgets/patient_list_model.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

Patient patient(const QString &id, const QString &first, const QString &status = QStringLiteral("active"))
{
    Patient p;
    p.id = id;
    p.firstName = first;
    p.lastName = QStringLiteral("Karimi");
    p.status = status;
    p.phoneNumber = QStringLiteral("09120000000");
    return p;
}

std::shared_ptr<PatientRowSource> clinic()
{
    auto source = std::make_shared<PatientRowSource>();
    for (int i = 1; i <= 500; ++i)
        source->patients << patient(QStringLiteral("p%1").arg(i), QStringLiteral("Sara%1").arg(i));
    source->tags.insert(QStringLiteral("p2"),
                        {PatientTag{QStringLiteral("t1"), QStringLiteral("p2"), QStringLiteral("VIP"), std::nullopt, {}}});
    return source;
}

} // namespace

// A roster's rows are values made only for the rows asked for; a new source keeps the value of a row that
// shows the same and makes one anew for a row whose patient, status, tags or selection changed.
TEST(PatientListModel, RowsAreMadeWhenAskedAndKeptWhileTheyShowTheSame)
{
    PatientListModel model;
    model.setPatients(clinic());
    ASSERT_EQ(model.rowCount(), 500);
    EXPECT_EQ(model.rowsMade(), 0);
    const PatientRowData *first = model.rowData(model.index(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->patient->id, QStringLiteral("p1"));
    EXPECT_EQ(first->phone, QStringLiteral("09120000000"));
    EXPECT_EQ(model.rowData(model.index(1))->tags.size(), 1);
    EXPECT_EQ(model.rowsMade(), 2);
    EXPECT_EQ(model.rowData(model.index(0)), first); // asked again: the same value
    EXPECT_EQ(model.rowsMade(), 2);

    const struct {
        const char *name;
        std::function<void(PatientRowSource &)> change;
        int row;
        bool sameValue;
        std::function<bool(const PatientRowData &)> shows;
    } cases[] = {
        {"nothing the row shows", [](PatientRowSource &s) { s.patients[0].medicalHistoryNotes = QStringLiteral("x"); }, 0, true,
         [](const PatientRowData &r) { return r.patient->firstName == QStringLiteral("Sara1"); }},
        {"its name", [](PatientRowSource &s) { s.patients[0].firstName = QStringLiteral("Mina"); }, 0, false,
         [](const PatientRowData &r) { return r.patient->firstName == QStringLiteral("Mina"); }},
        {"its tags", [](PatientRowSource &s) { s.tags.remove(QStringLiteral("p2")); }, 1, false,
         [](const PatientRowData &r) { return r.tags.isEmpty(); }},
        {"its derived status", [](PatientRowSource &s) { s.derived.inTreatmentIds << QStringLiteral("p1"); }, 0, false,
         [](const PatientRowData &r) { return r.status == PatientDisplayStatus::inTreatment; }},
        {"the selection", [](PatientRowSource &s) { s.selected = QStringLiteral("p1"); }, 0, false,
         [](const PatientRowData &r) { return r.selected; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PatientListModel fresh;
        const auto before = clinic();
        fresh.setPatients(before);
        const PatientRowData *was = fresh.rowData(fresh.index(c.row));
        const quint64 serial = was->serial;
        auto next = std::make_shared<PatientRowSource>(*before);
        c.change(*next);
        QSignalSpy changed(&fresh, &QAbstractItemModel::dataChanged);
        fresh.setPatients(next);
        // every row may show something else: the view is told once, for all of them
        ASSERT_EQ(changed.size(), 1);
        EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 0);
        EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 499);
        const PatientRowData *now = fresh.rowData(fresh.index(c.row));
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->serial == serial, c.sameValue);
        EXPECT_TRUE(c.shows(*now));
    }
}

// Patients that come and go are inserted and removed by id, and leads replace the patients whole.
TEST(PatientListModel, RowsFollowTheSourceByIdAndLeadsReplaceThem)
{
    PatientListModel model;
    model.setPatients(clinic());
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    auto fewer = clinic();
    fewer->patients.remove(10, 5);
    model.setPatients(fewer);
    EXPECT_EQ(model.rowCount(), 495);
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(model.rowData(model.index(10))->patient->id, QStringLiteral("p16"));

    auto lead = std::make_shared<PatientRowData>();
    lead->lead = WaitlistEntry{};
    lead->lead->id = QStringLiteral("r1");
    lead->lead->contactName = QStringLiteral("Mina");
    model.setLeads({PatientRow{QStringLiteral("lead:r1"), lead}});
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0).data(Qt::DisplayRole).toString(), QStringLiteral("Mina"));
    EXPECT_NE(model.rowData(model.index(0))->serial, 0u);
}
