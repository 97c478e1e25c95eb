#include "data/repositories/patient_store_fixture.h"
#include "presentation/features/patients/bloc/patient_list_bloc.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

Patient patient(const QString &id, const QString &first, const QString &last, const QString &status = "active",
                const std::optional<QString> &phone = std::nullopt)
{
    Patient p;
    p.id = id;
    p.firstName = first;
    p.lastName = last;
    p.status = status;
    p.phoneNumber = phone;
    return p;
}

PatientTag tag(const QString &id, const QString &patientId, const QString &label)
{
    return PatientTag{id, patientId, label, std::nullopt, QDateTime::fromSecsSinceEpoch(1767225600)};
}

// The directory's reads, held by the test.
struct FakeDirectory {
    Broadcaster<QList<Patient>> roster;
    Broadcaster<QStringList> changes;
    PatientDerivedStates derived;
    QList<WaitlistEntry> leads;
    QList<PatientTag> tags;
    bool derivedFails = false;
    bool leadsFail = false;
    bool tagsFail = false;
    int derivedReads = 0;
    int rosterListens = 0;
    FakeClock clock;

    PatientListActions actions()
    {
        PatientListActions a;
        a.watchRoster = [this] {
            ++rosterListens;
            return roster.stream();
        };
        a.watchSignals = [this] { return changes.stream(); };
        a.derivedStates = [this]() -> QCoro::Task<PatientDerivedStates> {
            ++derivedReads;
            if (derivedFails)
                throw std::runtime_error("derived");
            co_return PatientDerivedStates(derived); // a copy: the value returned is moved from
        };
        a.leads = [this]() -> QCoro::Task<QList<WaitlistEntry>> {
            if (leadsFail)
                throw std::runtime_error("leads");
            co_return QList<WaitlistEntry>(leads);
        };
        a.tags = [this]() -> QCoro::Task<QList<PatientTag>> {
            if (tagsFail)
                throw std::runtime_error("tags");
            co_return QList<PatientTag>(tags);
        };
        a.clock = &clock;
        return a;
    }
};

QStringList idsOf(const QList<Patient> &patients)
{
    QStringList out;
    for (const Patient &p : patients)
        out << p.id;
    return out;
}

// Sends the roster and waits until the holder shows it.
void showRoster(FakeDirectory &d, PatientListBloc &bloc, const QList<Patient> &roster)
{
    const int reads = d.derivedReads;
    d.roster.add(roster);
    ASSERT_TRUE(test::waitUntil([&] { return d.derivedReads > reads && bloc.loaded() && bloc.rosterSize() == roster.size(); }));
    test::drainEvents();
}

const QList<Patient> kRoster{
    patient("a", "Ali", "Rezaei"),
    patient("b", "Sara", "Karimi", "inactive"),
    patient("c", "Old", "Archived", "archived"),
    patient("d", "Vendor", "Shop", "non_patient"),
    patient("e", "Neda", "Ahmadi"),
};

} // namespace

TEST(PatientListBloc, ChangeSignalsWaitOutTheirBurstAndNeedARosterFirst)
{
    FakeDirectory d;
    PatientListBloc bloc(d.actions());
    bloc.add(LoadPatients{});
    d.changes.add({QStringLiteral("appointments")});
    test::drainEvents();
    d.clock.advance(400ms);
    test::drainEvents();
    EXPECT_EQ(d.derivedReads, 0) << "a signal before the first roster reads nothing";

    showRoster(d, bloc, kRoster);
    const int after = d.derivedReads;
    for (int i = 0; i < 5; ++i) {
        d.changes.add({QStringLiteral("appointments")});
        test::drainEvents();
        d.clock.advance(250ms);
        test::drainEvents();
    }
    EXPECT_EQ(d.derivedReads, after) << "no refresh while the burst goes on";
    d.clock.advance(50ms);
    test::drainEvents();
    EXPECT_EQ(d.derivedReads, after + 1) << "one refresh 300 ms after the last signal";
}

TEST(PatientListBloc, SegmentsCountsSearchAndTagFilter)
{
    FakeDirectory d;
    d.derived.recallDueIds = {QStringLiteral("c"), QStringLiteral("a")};
    d.derived.inTreatmentIds = {QStringLiteral("e")};
    d.leads = {WaitlistEntry{"r1", "", "Mina", "0912", "", "Toothache", std::nullopt, false, true},
               WaitlistEntry{"r2", "", "", "", "", "Cleaning", std::nullopt, false, true}};
    d.tags = {tag("t1", "a", "VIP"), tag("t2", "e", "vip"), tag("t3", "b", "Diabetic")};
    PatientListBloc bloc(d.actions());
    bloc.add(LoadPatients{});
    showRoster(d, bloc, kRoster);

    struct Row {
        const char *name;
        PatientListEvent event;
        QStringList ids;
        int archivedMatches;
        int leads;
    };
    const std::vector<Row> rows{
        {"all lists every patient but the archived", SetSegment{PatientSegment::all}, {"a", "b", "d", "e"}, 0, 0},
        {"a search trims its blanks", SearchPatients{QStringLiteral("  ali  ")}, {"a"}, 0, 0},
        {"an archived match is counted in all", SearchPatients{QStringLiteral("old")}, {}, 1, 0},
        {"archived shows the archived patient though recall is due", SetSegment{PatientSegment::archived}, {"c"}, 0, 0},
        {"no archived matches outside all", SearchPatients{QStringLiteral("old")}, {"c"}, 0, 0},
        {"non-patients are not active", SetSegment{PatientSegment::active}, {}, 0, 0},
        {"the search cleared", SearchPatients{QString()}, {"a", "e"}, 0, 0},
        {"recall due leaves the archived out", SetSegment{PatientSegment::recallDue}, {"a"}, 0, 0},
        {"back to all", SetSegment{PatientSegment::all}, {"a", "b", "d", "e"}, 0, 0},
        {"a tag filter keeps the tag in any case", SetTagFilter{QStringLiteral("VIP")}, {"a", "e"}, 0, 0},
        {"the leads segment lists leads, no patients", SetSegment{PatientSegment::leads}, {}, 0, 2},
        {"a lead is found by its reason", SearchPatients{QStringLiteral("clean")}, {}, 0, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        bloc.add(row.event);
        const PatientListLoaded *v = bloc.loaded();
        ASSERT_TRUE(v);
        EXPECT_EQ(idsOf(v->patients), row.ids);
        EXPECT_EQ(v->archivedMatches, row.archivedMatches);
        EXPECT_EQ(v->leads.size(), row.leads);
        // the counts follow neither the search nor the tag filter; leads counts every lead
        EXPECT_EQ(v->counts.value(PatientSegment::all), 4);
        EXPECT_EQ(v->counts.value(PatientSegment::active), 2);
        EXPECT_EQ(v->counts.value(PatientSegment::recallDue), 1);
        EXPECT_EQ(v->counts.value(PatientSegment::inTreatment), 1);
        EXPECT_EQ(v->counts.value(PatientSegment::inactive), 1);
        EXPECT_EQ(v->counts.value(PatientSegment::archived), 1);
        EXPECT_EQ(v->counts.value(PatientSegment::leads), 2);
    }
}

TEST(PatientListBloc, EveryEventEmitsAndASegmentBeforeTheRosterIsAnEmptyView)
{
    FakeDirectory d;
    PatientListBloc bloc(d.actions());
    int emitted = 0;
    QObject::connect(&bloc, &PatientListBloc::stateChanged, [&] { ++emitted; });
    bloc.add(LoadPatients{});
    EXPECT_TRUE(std::holds_alternative<PatientListLoading>(bloc.state()));
    bloc.add(SetSegment{PatientSegment::active});
    ASSERT_TRUE(bloc.loaded());
    EXPECT_TRUE(bloc.loaded()->patients.isEmpty());
    const int before = emitted;
    bloc.add(SetSegment{PatientSegment::active});
    EXPECT_EQ(emitted, before + 1) << "an equal state is emitted too";
}

TEST(PatientListBloc, TagFilterTakesTheStoredLabelAndGoesWithItsTags)
{
    FakeDirectory d;
    d.tags = {tag("t1", "a", "VIP")};
    PatientListBloc bloc(d.actions());
    bloc.add(LoadPatients{});
    showRoster(d, bloc, kRoster);
    EXPECT_EQ(bloc.loaded()->tagLabels, QStringList{"VIP"}) << "after roster";
    bloc.add(SetTagFilter{QStringLiteral(" vip ")});
    EXPECT_EQ(bloc.loaded()->tagFilter, QStringLiteral(" vip "));
    const int reads = d.derivedReads;
    bloc.add(LoadPatients{});
    ASSERT_TRUE(test::waitUntil([&] { return d.derivedReads > reads; }));
    test::drainEvents();
    ASSERT_TRUE(bloc.loaded());
    EXPECT_EQ(bloc.loaded()->tagLabels, QStringList{"VIP"});
    ASSERT_TRUE(test::waitUntil([&] { return bloc.loaded()->tagFilter == QStringLiteral("VIP"); }))
        << (bloc.loaded()->tagFilter ? bloc.loaded()->tagFilter->toStdString() : std::string("none"));

    d.tagsFail = true;
    bloc.add(LoadPatients{});
    ASSERT_TRUE(test::waitUntil([&] { return !bloc.loaded()->tagFilter; })) << "a failed tag read drops the filter";
    EXPECT_TRUE(bloc.loaded()->tagsByPatient.isEmpty());

    d.tagsFail = false;
    bloc.add(SetTagFilter{QStringLiteral("VIP")});
    d.tags.clear();
    bloc.add(LoadPatients{});
    ASSERT_TRUE(test::waitUntil([&] { return !bloc.loaded()->tagFilter; })) << "the last tag gone drops the filter";
}

TEST(PatientListBloc, FailedReadsKeepTheirLastValues)
{
    FakeDirectory d;
    d.derived.newIds = {QStringLiteral("a")};
    d.leads = {WaitlistEntry{"r1", "", "Mina", "", "", "Toothache", std::nullopt, false, true}};
    PatientListBloc bloc(d.actions());
    bloc.add(LoadPatients{});
    showRoster(d, bloc, kRoster);
    d.derivedFails = true;
    d.leadsFail = true;
    d.derived = {};
    d.leads.clear();
    const int reads = d.derivedReads;
    bloc.add(LoadPatients{});
    ASSERT_TRUE(test::waitUntil([&] { return d.derivedReads > reads; }));
    test::drainEvents();
    EXPECT_TRUE(bloc.loaded()->derivedStates.isNew(QStringLiteral("a")));
    EXPECT_EQ(bloc.loaded()->counts.value(PatientSegment::leads), 1);
}

TEST(PatientListBloc, ARosterFailureShowsAnErrorAndLoadSubscribesAgainKeepingTheView)
{
    FakeDirectory d;
    PatientListBloc bloc(d.actions());
    bloc.add(LoadPatients{});
    showRoster(d, bloc, kRoster);
    bloc.add(SetSegment{PatientSegment::active});
    bloc.add(SearchPatients{QStringLiteral("ali")});
    d.roster.addError(std::make_exception_ptr(std::runtime_error("disk")));
    ASSERT_TRUE(test::waitUntil([&] { return std::holds_alternative<PatientListError>(bloc.state()); }));
    bloc.add(LoadPatients{});
    EXPECT_TRUE(std::holds_alternative<PatientListLoading>(bloc.state()));
    EXPECT_EQ(d.rosterListens, 2);
    showRoster(d, bloc, kRoster);
    EXPECT_EQ(bloc.loaded()->segment, PatientSegment::active);
    EXPECT_EQ(idsOf(bloc.loaded()->patients), QStringList{"a"});
}

TEST(PatientListBloc, KeysAreComputedOnlyForRowsThatChanged)
{
    FakeDirectory d;
    PatientListBloc bloc(d.actions());
    bloc.add(LoadPatients{});
    showRoster(d, bloc, kRoster);
    EXPECT_EQ(bloc.keysComputed(), kRoster.size());
    QList<Patient> edited = kRoster;
    edited[1].firstName = QStringLiteral("Sarah");
    showRoster(d, bloc, edited);
    test::waitUntil([&] { return bloc.keysComputed() == kRoster.size() + 1; });
    EXPECT_EQ(bloc.keysComputed(), kRoster.size() + 1);
    bloc.add(SearchPatients{QStringLiteral("sarah")});
    EXPECT_EQ(idsOf(bloc.loaded()->patients), QStringList{"b"});
}

TEST(PatientListBloc, SearchOverARealStoreFindsEverySpelling)
{
    test::PatientStoreWorld w;
    auto save = [&](Patient p) {
        p.createdAt = p.updatedAt = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);
        test::run(w.patients->savePatient(p));
    };
    Patient ali = patient("p1", QStringLiteral("علی"), QStringLiteral("رضایی"), "active", QStringLiteral("09123456789"));
    save(ali);
    Patient latin = patient("p2", "Ali", "Smith");
    latin.nationalId = QStringLiteral("4455667788");
    save(latin);
    PatientListActions actions;
    actions.watchRoster = [&] { return w.patients->watchAllPatients(); };
    actions.derivedStates = []() -> QCoro::Task<PatientDerivedStates> { co_return PatientDerivedStates{}; };
    actions.leads = []() -> QCoro::Task<QList<WaitlistEntry>> { co_return QList<WaitlistEntry>{}; };
    actions.tags = []() -> QCoro::Task<QList<PatientTag>> { co_return QList<PatientTag>{}; };
    PatientListBloc bloc(actions);
    bloc.add(LoadPatients{});
    ASSERT_TRUE(test::waitUntil([&] { return bloc.loaded() && bloc.rosterSize() == 2; }));
    struct Row {
        const char *query;
        QStringList ids;
    };
    const std::vector<Row> rows{
        {"علي", {"p1"}},
        {"علی", {"p1"}},
        {"ALI", {"p2"}},
        {"۰۹۱۲ ۳۴۵", {"p1"}},
        {"0912345", {"p1"}},
        {"+98 912 345 6789", {"p1"}},
        {"رضایی ۴۵۶", {"p1"}},
        {"  علی  ", {"p1"}},
        {"۴۴۵۵۶۶۷", {"p2"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.query);
        bloc.add(SearchPatients{QString::fromUtf8(row.query)});
        QStringList ids = idsOf(bloc.loaded()->patients);
        ids.sort();
        EXPECT_EQ(ids, row.ids);
    }
}
