#include "core/errors/refusals.h"
#include "core/utils/digits.h"
#include "presentation/features/patients/bloc/patient_detail_bloc.h"
#include "presentation/features/patients/bloc/patient_profile_loads.h"
#include "presentation/features/patients/bloc/patient_summary_cubit.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

Patient named(const QString &first)
{
    Patient p;
    p.id = QStringLiteral("p1");
    p.firstName = first;
    p.lastName = QStringLiteral("Ahmadi");
    return p;
}

QString stateName(const PatientDetailState &state)
{
    return std::visit(
        [](const auto &s) -> QString {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, PatientDetailInitial>)
                return QStringLiteral("initial");
            else if constexpr (std::is_same_v<S, PatientDetailLoading>)
                return QStringLiteral("loading");
            else if constexpr (std::is_same_v<S, PatientDetailLoaded>)
                return QStringLiteral("loaded:") + s.patient.firstName;
            else if constexpr (std::is_same_v<S, PatientDetailNotFound>)
                return QStringLiteral("notFound");
            else
                return QStringLiteral("error");
        },
        state);
}

TreatmentPlanItem line(const QString &id, int visit, double fee, const QString &status = QStringLiteral("Planned"),
                       const QString &acceptance = QStringLiteral("Accepted"), std::optional<int> tooth = 16)
{
    TreatmentPlanItem item;
    item.id = id;
    item.planId = QStringLiteral("plan-1");
    item.visitNumber = visit;
    item.fee = fee;
    item.status = status;
    item.acceptance = acceptance;
    item.toothNumber = tooth;
    item.description = QStringLiteral("Composite filling");
    item.sequenceOrder = id.mid(1).toInt();
    return item;
}

// The profile's reads over fixed data, with failures to switch on and every read counted.
struct ProfileData {
    FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(6, 30), Qt::UTC)};
    Broadcaster<QStringList> signalsOut;
    QList<TreatmentPlan> plans;
    QList<TreatmentPlanItem> items;
    QList<Appointment> appointments;
    QList<InsuranceClaim> claims;
    double balance = 0;
    bool plansFail = false;
    bool appointmentsFail = false;
    int balanceReads = 0;

    ProfileData()
    {
        TreatmentPlan plan;
        plan.id = QStringLiteral("plan-1");
        plan.patientId = QStringLiteral("p1");
        plan.status = QStringLiteral("In-Progress");
        plan.planDate = clock.now().addDays(-30);
        plans = {plan};
    }
    PatientProfileReads reads()
    {
        PatientProfileReads r;
        r.balance = [this](QString) -> QCoro::Task<double> {
            ++balanceReads;
            co_return balance;
        };
        r.appointments = [this](QString) -> QCoro::Task<QList<Appointment>> {
            if (appointmentsFail)
                throw StateError(QStringLiteral("appointments unreadable"));
            co_return QList<Appointment>(appointments);
        };
        r.plans = [this](QString) -> QCoro::Task<QList<TreatmentPlan>> {
            if (plansFail)
                throw StateError(QStringLiteral("plans unreadable"));
            co_return QList<TreatmentPlan>(plans);
        };
        r.planItems = [this](QString planId) -> QCoro::Task<QList<TreatmentPlanItem>> {
            QList<TreatmentPlanItem> out;
            for (const TreatmentPlanItem &item : items)
                if (item.planId == planId)
                    out << item;
            co_return out;
        };
        r.claims = [this](QString) -> QCoro::Task<QList<InsuranceClaim>> { co_return QList<InsuranceClaim>(claims); };
        r.profileSignals = [this] { return signalsOut.stream(); };
        r.clock = &clock;
        return r;
    }
    Appointment todayAt(int hour, int visit)
    {
        Appointment a;
        a.id = QStringLiteral("a%1").arg(visit);
        a.patientId = QStringLiteral("p1");
        a.startTime = QDateTime(clock.now().toLocalTime().date(), QTime(hour, 0));
        a.endTime = a.startTime.addSecs(1800);
        a.visitStatus = QStringLiteral("scheduled");
        a.status = QStringLiteral("Scheduled");
        a.planId = QStringLiteral("plan-1");
        a.visitNumber = visit;
        return a;
    }
};

} // namespace

TEST(PatientDetailBloc, FollowsTheRowThroughDeletionRestoreAndErrors)
{
    Broadcaster<std::optional<Patient>> row;
    QStringList watched;
    PatientDetailBloc bloc([&](QString id) {
        watched << id;
        return row.stream();
    });
    QStringList seen{stateName(bloc.state())};
    QObject::connect(&bloc, &PatientDetailBloc::stateChanged, [&] { seen << stateName(bloc.state()); });
    bloc.add(LoadPatientDetail{QStringLiteral("p1")});
    row.add(named(QStringLiteral("Sara")));
    row.add(std::nullopt); // deleted, here or pulled from another device
    row.add(named(QStringLiteral("Sara"))); // restored
    row.addError(std::make_exception_ptr(StateError(QStringLiteral("stream failed"))));
    row.add(named(QStringLiteral("Sarah"))); // the watch stays open after an error
    test::drainEvents();
    EXPECT_EQ(seen, (QStringList{"initial", "loading", "loaded:Sara", "notFound", "loaded:Sara", "error", "loaded:Sarah"}));
    bloc.add(LoadPatientDetail{QStringLiteral("p2")});
    EXPECT_EQ(watched, (QStringList{"p1", "p2"}));
    EXPECT_EQ(row.listenerCount(), 1); // the first watch was cancelled
    bloc.close();
    EXPECT_EQ(row.listenerCount(), 0);
}

TEST(LiveProfileCard, ABurstOfSignalsReloadsOnceAfterThePause)
{
    FakeClock clock;
    Broadcaster<QStringList> signalsOut;
    int loads = 0;
    QList<int> shown;
    LiveProfileCard<int> card([&]() -> QCoro::Task<int> { co_return ++loads; }, [&] { return signalsOut.stream(); }, &clock,
                              [&](const int &v) { shown << v; });
    test::drainEvents();
    EXPECT_EQ(shown, (QList<int>{1}));
    for (int i = 0; i < 5; ++i) {
        signalsOut.add({QStringLiteral("ledger_entries")});
        test::drainEvents();
        clock.advance(250ms);
        test::drainEvents();
    }
    EXPECT_EQ(card.loadsStarted(), 1);
    clock.advance(60ms);
    test::drainEvents();
    EXPECT_EQ(card.loadsStarted(), 2);
    EXPECT_EQ(shown, (QList<int>{1, 2}));
}

TEST(LiveProfileCard, AnOlderLoadFinishingLateChangesNothingAndAGoneCardLoadsNoMore)
{
    FakeClock clock;
    Broadcaster<QStringList> signalsOut;
    QList<std::function<void()>> pending;
    int next = 0;
    QList<int> shown;
    auto card = std::make_unique<LiveProfileCard<int>>(
        [&]() -> QCoro::Task<int> {
            const int value = ++next;
            auto sleeping = clock.sleep(value == 1 ? 1000ms : 10ms); // the first load is the slow one
            co_await std::move(sleeping);
            co_return value;
        },
        [&] { return signalsOut.stream(); }, &clock, [&](const int &v) { shown << v; });
    card->reload(); // a newer load, quicker
    clock.advance(20ms);
    test::drainEvents();
    EXPECT_EQ(shown, (QList<int>{2}));
    clock.advance(1000ms);
    test::drainEvents();
    EXPECT_EQ(shown, (QList<int>{2})); // the older value never replaces the newer one
    EXPECT_EQ(card->value(), 2);

    signalsOut.add({QStringLiteral("appointments")});
    test::drainEvents();
    card.reset(); // the card goes before its pause ends
    EXPECT_EQ(signalsOut.listenerCount(), 0);
    clock.advance(400ms);
    test::drainEvents();
    EXPECT_EQ(next, 2);
}

TEST(TodaysVisitLoad, TakesTodaysLinkedVisitOrTheNextOne)
{
    const struct {
        const char *name;
        std::function<void(ProfileData &)> setUp;
        std::optional<int> visit;
        bool fromAppointment;
        int visitCount;
        PlanProgress progress;
        bool hasPlans;
    } rows[] = {
        {"today's appointment linked to visit 2 while visit 1 is open",
         [](ProfileData &d) { d.appointments = {d.todayAt(11, 2)}; }, 2, true, 3, PlanProgress::open, true},
        {"a failed appointment read shows the plan's next visit",
         [](ProfileData &d) {
             d.appointments = {d.todayAt(11, 2)};
             d.appointmentsFail = true;
         },
         1, false, 3, PlanProgress::open, true},
        {"a failed plan read shows no plan", [](ProfileData &d) { d.plansFail = true; }, std::nullopt, false, 0,
         PlanProgress::nothingDone, false},
        {"every line completed",
         [](ProfileData &d) {
             for (TreatmentPlanItem &item : d.items)
                 item.status = QStringLiteral("Completed");
         },
         std::nullopt, false, 0, PlanProgress::allDone, true},
        {"every line declined",
         [](ProfileData &d) {
             for (TreatmentPlanItem &item : d.items)
                 item.acceptance = QStringLiteral("Declined");
         },
         std::nullopt, false, 0, PlanProgress::nothingDone, true},
        {"no plan at all", [](ProfileData &d) { d.plans.clear(); }, std::nullopt, false, 0, PlanProgress::nothingDone, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ProfileData data;
        data.items = {line("i1", 1, 1200000), line("i2", 2, 800000), line("i3", 2, 0), line("i4", 3, 500000)};
        row.setUp(data);
        const TodaysVisitLoad load = test::run(loadTodaysVisit(data.reads(), QStringLiteral("p1")));
        ASSERT_EQ(load.visit.has_value(), row.visit.has_value());
        if (row.visit) {
            EXPECT_EQ(load.visit->visitNumber, *row.visit);
            EXPECT_EQ(load.visit->appointmentAt.has_value(), row.fromAppointment);
            EXPECT_EQ(load.visit->visitCount, row.visitCount);
        }
        EXPECT_EQ(load.progress, row.progress);
        EXPECT_EQ(load.hasPlans, row.hasPlans);
    }
}

TEST(ProfileFiguresLoad, SumsEveryPlanAndCountsSubmittedClaims)
{
    ProfileData data;
    data.balance = 250000;
    TreatmentPlan second = data.plans.front();
    second.id = QStringLiteral("plan-2");
    data.plans << second;
    data.items = {line("i1", 1, 1000, QStringLiteral("Planned"), QStringLiteral("Accepted")),
                  line("i2", 1, 300, QStringLiteral("Completed"), QStringLiteral("Accepted")),
                  line("i3", 1, 200, QStringLiteral("Planned"), QStringLiteral("Declined")),
                  line("i4", 1, 50, QStringLiteral("Planned"), QStringLiteral("Undecided"))};
    TreatmentPlanItem other = line("i5", 1, 70);
    other.planId = QStringLiteral("plan-2");
    data.items << other;
    Appointment done = data.todayAt(5, 1);
    done.startTime = done.startTime.addDays(-40);
    done.status = QStringLiteral("Completed");
    done.visitStatus = QStringLiteral("completed");
    Appointment coming = data.todayAt(9, 2);
    coming.startTime = coming.startTime.addDays(5);
    data.appointments = {done, coming};
    for (const char *status : {"submitted", "sent", "paid", "draft"}) {
        InsuranceClaim claim;
        claim.status = QString::fromLatin1(status);
        data.claims << claim;
    }
    const ProfileFigures figures = test::run(loadProfileFigures(data.reads(), QStringLiteral("p1")));
    EXPECT_DOUBLE_EQ(figures.balance, 250000);
    EXPECT_EQ(figures.lastVisit, done.startTime);
    EXPECT_EQ(figures.nextVisit, coming.startTime);
    EXPECT_DOUBLE_EQ(figures.openValue, 1000 + 50 + 70);
    EXPECT_DOUBLE_EQ(figures.acceptedValue, 1000 + 70); // the undecided and declined lines are not accepted
    EXPECT_EQ(figures.pendingClaims, 2);
}

namespace {

PatientAiContext contextWithAlert(const QString &alert)
{
    PatientAiContext context;
    context.allergies = {alert};
    return context;
}

// The summary's services over a fake scribe: each reply is handed out in order.
struct FakeScribe {
    QString clinic = QStringLiteral("clinic-s");
    QString patientAlert = QStringLiteral("Penicillin");
    bool nothingOnFile = false;
    QStringList replies;
    int calls = 0;
    FakeClock clock;

    PatientSummaryServices services()
    {
        PatientSummaryServices s;
        s.clinicId = [this] { return clinic; };
        s.userId = [] { return QStringLiteral("u1"); };
        s.context = [this](QString, bool) -> QCoro::Task<PatientAiContext> {
            co_return nothingOnFile ? PatientAiContext{} : contextWithAlert(patientAlert);
        };
        s.draft = [this](QString) -> QCoro::Task<QString> {
            ++calls;
            auto waiting = clock.sleep(100ms);
            co_await std::move(waiting);
            co_return replies.isEmpty() ? QString() : replies.takeFirst();
        };
        s.available = [] { return true; };
        return s;
    }
};

} // namespace

TEST(PatientSummaryCubit, CachesPerKeyJoinsARunningGenerationAndFailsOnEmptyReplies)
{
    FakeScribe scribe;
    scribe.clinic = QStringLiteral("clinic-cache");
    scribe.replies = {QStringLiteral("{\"summary\": \"  Penicillin allergy; crown planned on 16.  \"}"),
                      QStringLiteral("{}"), QStringLiteral("  Plain text reply.  ")};
    const QString patient = QStringLiteral("p-cache");
    PatientSummaryCubit first(patient, false, scribe.services());
    test::run(first.read());
    EXPECT_EQ(first.state().phase, PatientSummaryPhase::ready);
    auto generating = first.generate();
    // a second sheet opened meanwhile joins the running generation
    PatientSummaryCubit joining(patient, false, scribe.services());
    auto reading = joining.read();
    test::drainEvents();
    EXPECT_EQ(joining.state().phase, PatientSummaryPhase::generating);
    scribe.clock.advance(150ms);
    test::waitUntil([&] { return joining.state().phase == PatientSummaryPhase::done; }, 2000);
    EXPECT_EQ(first.state().summary, QStringLiteral("Penicillin allergy; crown planned on 16."));
    EXPECT_EQ(joining.state().summary, first.state().summary);
    EXPECT_EQ(scribe.calls, 1);

    // reopened with the same prompt: shown at once, no call
    PatientSummaryCubit reopened(patient, false, scribe.services());
    test::run(reopened.read());
    EXPECT_EQ(reopened.state().phase, PatientSummaryPhase::done);
    EXPECT_EQ(scribe.calls, 1);
    EXPECT_EQ(PatientSummaryCubit::generationsStarted(reopened.key()), 1);

    // a changed chart changes the prompt: ready again
    scribe.patientAlert = QStringLiteral("Latex");
    PatientSummaryCubit changed(patient, false, scribe.services());
    test::run(changed.read());
    EXPECT_EQ(changed.state().phase, PatientSummaryPhase::ready);

    // "{}" fails as empty, retriable
    auto empty = changed.generate();
    scribe.clock.advance(150ms);
    test::waitUntil([&] { return changed.state().phase == PatientSummaryPhase::failed; }, 2000);
    EXPECT_EQ(changed.state().errorKind, AiErrorKind::overloaded);
    EXPECT_TRUE(aiErrorIsRetriable(*changed.state().errorKind));

    // retry generates again; plain text is shown trimmed
    auto retrying = changed.retry();
    scribe.clock.advance(150ms);
    test::waitUntil([&] { return changed.state().phase == PatientSummaryPhase::done; }, 2000);
    EXPECT_EQ(changed.state().summary, QStringLiteral("Plain text reply."));
    EXPECT_EQ(scribe.calls, 3);
}

TEST(PatientSummaryCubit, ReadPhasesNothingOnFileAndAFailedRead)
{
    FakeScribe scribe;
    scribe.clinic = QStringLiteral("clinic-read");
    scribe.nothingOnFile = true;
    PatientSummaryCubit empty(QStringLiteral("p-empty"), true, scribe.services());
    test::run(empty.read());
    EXPECT_EQ(empty.state().phase, PatientSummaryPhase::nothingOnFile);

    PatientSummaryServices failing = scribe.services();
    failing.context = [](QString, bool) -> QCoro::Task<PatientAiContext> {
        throw StateError(QStringLiteral("no database"));
        co_return PatientAiContext{};
    };
    PatientSummaryCubit broken(QStringLiteral("p-broken"), false, failing);
    test::run(broken.read());
    EXPECT_EQ(broken.state().phase, PatientSummaryPhase::failed);
    EXPECT_FALSE(broken.state().errorKind.has_value()); // a read failure has no AI kind: Retry reads again
    EXPECT_EQ(broken.key(), QStringLiteral("clinic-read|u1|p-broken"));
}

// ---- today's visit card ----

#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/widgets/todays_visit_card.h"
#include "support/page_world.h"

#include <QVBoxLayout>

namespace {

PatientProfileFormat format()
{
    PatientProfileFormat f;
    f.money = [](bool persian, double amount) {
        return persian ? faDigits(QString::number(amount, 'f', 0)) + QStringLiteral(" ریال")
                       : QStringLiteral("IRR ") + QString::number(amount, 'f', 0);
    };
    f.tooth = [](int fdi, bool persian) { return persian ? faDigits(QString::number(fdi)) : QString::number(fdi); };
    return f;
}

struct HostedCard {
    test::PageHost host;
    TodaysVisitCard *card;
    int opened = 0;
    HostedCard(ProfileData &data, const QString &language, Brightness brightness = Brightness::light)
        : host(language, QSize(380, 420), brightness)
    {
        auto *column = new QVBoxLayout(&host);
        card = new TodaysVisitCard(QStringLiteral("p1"), data.reads(), format(), [this] { ++opened; }, &host);
        column->addWidget(card);
        column->addStretch(1);
        host.show();
        test::waitUntil([this] { return card->loaded(); }, 2000);
        test::drainEvents();
    }
};

} // namespace

TEST(TodaysVisitCard, ShowsTodaysLinesFeesAndWhatHasNoPrice)
{
    const QString filling = QStringLiteral("\u2068Composite filling\u2069");
    const struct {
        const char *language;
        Brightness brightness;
        QStringList expected;
    } rows[] = {
        {"en", Brightness::light,
         {"Today", "Visit 2 of 3", "11:00 AM", "Tooth 16 · " + filling, "IRR 800000", "Not priced", "Total", "IRR 800000",
          "1 line has no price yet"}},
        {"fa", Brightness::dark,
         {"امروز", "جلسهٔ ۲ از ۳", "دندان ۱۶، " + filling, "۸۰۰۰۰۰ ریال", "قیمت\u200Cگذاری نشده", "جمع", "۸۰۰۰۰۰ ریال",
          "۱ ردیف هنوز قیمت ندارد"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.language);
        ProfileData data;
        data.items = {line("i1", 1, 1200000), line("i2", 2, 800000), line("i3", 2, -5), line("i4", 3, 500000)};
        data.appointments = {data.todayAt(11, 2)};
        HostedCard hosted(data, QString::fromUtf8(row.language), row.brightness);
        QStringList shown = hosted.card->shownTexts();
        for (const QString &text : row.expected)
            EXPECT_TRUE(shown.contains(text)) << text.toStdString() << " in " << shown.join(" | ").toStdString();
        test::renderToPng(&hosted.host,
                          QStringLiteral("todays_visit_%1_%2").arg(QString::fromUtf8(row.language),
                                                                  row.brightness == Brightness::dark ? "dark" : "light"),
                          QSize(380, 420));
    }
}

TEST(TodaysVisitCard, CountsUnpricedLinesInTheLanguagesPlural)
{
    test::PageHost en(QStringLiteral("en"));
    test::PageHost fa(QStringLiteral("fa"));
    EXPECT_EQ(PatientsTexts::of(&en)->todaysVisitUnpriced(3), QStringLiteral("3 lines have no price yet"));
    EXPECT_EQ(PatientsTexts::of(&fa)->todaysVisitUnpriced(3), QStringLiteral("۳ ردیف هنوز قیمت ندارند"));
}

TEST(TodaysVisitCard, EmptyFormsAndTurningWhenTheLastLineIsDoneElsewhere)
{
    const struct {
        const char *name;
        std::function<void(ProfileData &)> setUp;
        QString title;
        QString button;
    } rows[] = {
        {"no_plan", [](ProfileData &d) { d.plans.clear(); }, QStringLiteral("No treatment plan yet"), QStringLiteral("New plan")},
        {"plan_read_failed", [](ProfileData &d) { d.plansFail = true; }, QStringLiteral("No treatment plan yet"),
         QStringLiteral("New plan")},
        {"all_declined",
         [](ProfileData &d) { d.items = {line("i1", 1, 100, "Planned", "Declined"), line("i2", 2, 50, "Planned", "Declined")}; },
         QStringLiteral("Nothing left to do on the plan"), QStringLiteral("Open plan")},
        {"all_done", [](ProfileData &d) { d.items = {line("i1", 1, 100, "Completed")}; },
         QStringLiteral("All planned treatment is done"), QStringLiteral("Open plan")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ProfileData data;
        data.items = {line("i1", 1, 100)};
        row.setUp(data);
        HostedCard hosted(data, QStringLiteral("en"));
        const QStringList shown = hosted.card->shownTexts();
        EXPECT_TRUE(shown.contains(row.title)) << shown.join(" | ").toStdString();
        EXPECT_EQ(hosted.card->planButton()->text(), row.button);
        hosted.card->planButton()->click();
        EXPECT_EQ(hosted.opened, 1);
        test::renderToPng(&hosted.host, QStringLiteral("todays_visit_empty_%1_en").arg(QString::fromLatin1(row.name)),
                          QSize(380, 300));
    }

    // the last open line completed on another screen: the card turns 300 ms after the write's signal
    ProfileData data;
    data.items = {line("i1", 1, 100, "Completed"), line("i2", 1, 200)};
    HostedCard hosted(data, QStringLiteral("en"));
    EXPECT_TRUE(hosted.card->shownTexts().contains(QStringLiteral("Next visit")));
    data.items[1].status = QStringLiteral("Completed");
    data.signalsOut.add({QStringLiteral("treatment_plan_items")});
    test::drainEvents();
    data.clock.advance(299ms);
    test::drainEvents();
    EXPECT_TRUE(hosted.card->shownTexts().contains(QStringLiteral("Next visit")));
    data.clock.advance(2ms);
    test::waitUntil([&] { return hosted.card->shownTexts().contains(QStringLiteral("All planned treatment is done")); }, 2000);
    EXPECT_EQ(hosted.card->loadsStarted(), 2);
}
