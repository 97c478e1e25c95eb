#include "core/errors/refusals.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/digits.h"
#include "domain/access/access.h"
#include "domain/access/access_fixture.h"
#include "domain/access/capability.h"
#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/patient_profile_page.h"
#include "presentation/features/patients/widgets/patient_summary_sheet.h"
#include "presentation/features/patients/widgets/todays_visit_card.h"
#include "presentation/shared/actions/profile_tile_strip.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

struct ProfileReassign {
    ProfileReassign() { sl().setAllowReassignment(true); }
};

Patient profilePatient()
{
    Patient p;
    p.id = QStringLiteral("p1");
    p.firstName = QStringLiteral("سارا");
    p.lastName = QStringLiteral("احمدی");
    p.preferredName = QStringLiteral("Sadi");
    p.dateOfBirth = QDateTime(QDate(1991, 5, 10), QTime(0, 0));
    p.sex = QStringLiteral("female");
    p.phoneNumber = QStringLiteral("09123456789");
    p.medicalHistoryNotes = QStringLiteral("Type 2 diabetes, on metformin. Mild asthma.");
    return p;
}

TreatmentPlanItem profileLine(const QString &id, int visit, double fee, std::optional<int> tooth, const QString &what)
{
    TreatmentPlanItem item;
    item.id = id;
    item.planId = QStringLiteral("plan-1");
    item.visitNumber = visit;
    item.fee = fee;
    item.status = QStringLiteral("Planned");
    item.acceptance = QStringLiteral("Accepted");
    item.toothNumber = tooth;
    item.description = what;
    item.sequenceOrder = id.mid(1).toInt();
    return item;
}

// A patient's record as the page reads it: the row's watch, the figures' reads, alerts and tags, with the
// page's calls recorded. The member is the fixture's, so the tiles and rights are the real rules'.
struct ProfileWorld {
    ProfileReassign reassign;
    test::SignedInFixture signedIn;
    FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(6, 30), Qt::UTC)};
    Broadcaster<std::optional<Patient>> row;
    Broadcaster<QStringList> changes;
    std::optional<Patient> patient = profilePatient();
    double balance = 2450000;
    QList<TreatmentPlan> plans;
    QList<TreatmentPlanItem> items;
    QList<Appointment> appointments;
    QList<InsuranceClaim> claims;
    QList<PatientAlert> alerts;
    std::optional<QString> allergies = QStringLiteral("Penicillin");
    QList<PatientTag> tags;
    bool holdReads = false; // reads wait until the clock passes a day
    bool exportFails = false;
    QStringList calls;

    explicit ProfileWorld(UserRole role = UserRole::dentist)
    {
        *signedIn.member = test::memberOf(role, false, role == UserRole::dentist);
        TreatmentPlan plan;
        plan.id = QStringLiteral("plan-1");
        plan.patientId = QStringLiteral("p1");
        plan.status = QStringLiteral("In-Progress");
        plan.planDate = clock.now().addDays(-20);
        plans = {plan};
        items = {profileLine("i1", 1, 1200000, 16, QStringLiteral("Composite filling")),
                 profileLine("i2", 2, 800000, 26, QStringLiteral("Root canal")),
                 profileLine("i3", 2, 0, std::nullopt, QStringLiteral("Oral hygiene instruction"))};
        Appointment a;
        a.id = QStringLiteral("a1");
        a.patientId = QStringLiteral("p1");
        a.startTime = QDateTime(clock.now().toLocalTime().date(), QTime(11, 30));
        a.endTime = a.startTime.addSecs(3600);
        a.status = QStringLiteral("Scheduled");
        a.visitStatus = QStringLiteral("scheduled");
        a.planId = QStringLiteral("plan-1");
        a.visitNumber = 2;
        appointments = {a};
        InsuranceClaim claim;
        claim.status = QStringLiteral("submitted");
        claims = {claim};
        alerts = {PatientAlert{"al1", "p1", QStringLiteral("دیابت"), "critical", clock.now()},
                  PatientAlert{"al2", "p1", "Anxious", "warning", clock.now()}};
        tags = {PatientTag{"t1", "p1", "VIP", QStringLiteral("#EF5350"), clock.now()}};
    }

    QCoro::Task<> maybeHold()
    {
        if (holdReads) {
            auto waiting = clock.sleep(24h);
            co_await std::move(waiting);
        }
    }

    PatientProfileActions actions()
    {
        PatientProfileActions a;
        a.watch = [this](QString id) {
            calls << QStringLiteral("watch|") + id;
            const std::optional<Patient> now = patient;
            QTimer::singleShot(0, [this, now] { row.add(now); });
            return row.stream();
        };
        a.reads.clock = &clock;
        a.reads.derivedState = [this](QString) -> QCoro::Task<PatientDerivedState> {
            co_await maybeHold();
            co_return PatientDerivedState{.isInTreatment = true};
        };
        a.reads.balance = [this](QString) -> QCoro::Task<double> {
            co_await maybeHold();
            co_return balance;
        };
        a.reads.appointments = [this](QString) -> QCoro::Task<QList<Appointment>> { co_return QList<Appointment>(appointments); };
        a.reads.plans = [this](QString) -> QCoro::Task<QList<TreatmentPlan>> {
            co_await maybeHold();
            co_return QList<TreatmentPlan>(plans);
        };
        a.reads.planItems = [this](QString) -> QCoro::Task<QList<TreatmentPlanItem>> { co_return QList<TreatmentPlanItem>(items); };
        a.reads.claims = [this](QString) -> QCoro::Task<QList<InsuranceClaim>> { co_return QList<InsuranceClaim>(claims); };
        a.reads.profileSignals = [this] { return changes.stream(); };
        a.format.money = [](bool persian, double amount) {
            QString grouped = QLocale(QLocale::English).toString(amount, 'f', 2);
            if (grouped.endsWith(QStringLiteral(".00")))
                grouped.chop(3);
            return persian ? faDigits(grouped).replace(QLatin1Char(','), QChar(0x066C)) + QStringLiteral(" ریال")
                           : QStringLiteral("IRR ") + grouped;
        };
        a.format.tooth = [](int fdi, bool persian) { return persian ? faDigits(QString::number(fdi)) : QString::number(fdi); };
        a.format.isolatedPhone = [](const QString &) { return QStringLiteral("\u20660912 345 6789\u2069"); };
        a.format.inactiveAfterMonths = [] { return 18; };
        a.tiles.tiles = visibleProfileTiles;
        a.tiles.can = [](Capability c) { return Permissions::can(c); };
        a.tiles.revision = Access::revision;
        a.canSeeAnyScope = [](const QString &surface) { return Access::canSeeAnyScope(surface); };
        a.push = [this](QWidget *, const QString &location) { calls << QStringLiteral("push|") + location; };
        a.exportPdf = [this](QWidget *, Patient p, bool persian) -> QCoro::Task<> {
            calls << QStringLiteral("export|") + p.id + (persian ? "|fa" : "|en");
            auto waiting = clock.sleep(1s);
            co_await std::move(waiting);
            if (exportFails)
                throw WriteBlockedException();
        };
        a.changeStatus = [this](QWidget *, Patient p) -> QCoro::Task<> {
            calls << QStringLiteral("status|") + p.id;
            co_return;
        };
        a.book = [this](QWidget *, QString id) -> QCoro::Task<bool> {
            calls << QStringLiteral("book|") + id;
            co_return false;
        };
        a.takePayment = [this](QWidget *, QString id) -> QCoro::Task<bool> {
            calls << QStringLiteral("payment|") + id;
            co_return false;
        };
        a.summary.available = [] { return aiToolAvailable(AiTool::summary); };
        a.alerts.alertsOf = [this](QString) -> QCoro::Task<QList<PatientAlert>> { co_return QList<PatientAlert>(alerts); };
        a.alerts.intakeOf = [this](QString) -> QCoro::Task<std::optional<IntakeForm>> {
            if (!allergies)
                co_return std::nullopt;
            IntakeForm form;
            form.allergies = *allergies;
            co_return form;
        };
        a.controls = [this] {
            PatientControlServices s;
            s.tagsOf = [this](QString) -> QCoro::Task<QList<PatientTag>> { co_return QList<PatientTag>(tags); };
            return s;
        };
        return a;
    }
};

struct HostedProfile {
    test::PageHost host;
    PatientProfilePage *page;
    HostedProfile(ProfileWorld &world, const QString &language, QSize size, Brightness brightness = Brightness::light,
                  bool embedded = false)
        : host(language, size, brightness)
    {
        auto *column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        page = new PatientProfilePage(QStringLiteral("p1"), embedded, world.actions(), &host);
        column->addWidget(page);
        host.show();
        test::drainEvents();
        test::waitUntil([&] { return !world.holdReads && page->figureBand() && !page->figureBand()->figures().isEmpty()
                                     && page->figureBand()->figures().front().value != QStringLiteral("\u2013"); },
                        world.holdReads ? 50 : 2000);
        test::drainEvents();
    }
};

QStringList tileLabels(const PatientProfileActionsPane *pane, ProfileSection section, const QString &language)
{
    test::PageHost host(language);
    const auto l10n = AppLocalizations::of(&host);
    QStringList out;
    for (const ProfileTile &tile : pane->shownTiles(section))
        out << ((*l10n).*tile.label)();
    return out;
}

QString png(const char *name, const QString &language, Brightness brightness, QSize size)
{
    return QStringLiteral("patient_profile_%1_%2_%3_%4x%5")
        .arg(QString::fromLatin1(name), language, brightness == Brightness::dark ? "dark" : "light")
        .arg(size.width())
        .arg(size.height());
}

} // namespace

TEST(PatientProfilePage, LooksInBothLanguagesWideAndNarrow)
{
    const struct {
        const char *language;
        Brightness brightness;
        QSize size;
        bool twoPanes;
    } rows[] = {
        {"en", Brightness::light, {1280, 800}, true},
        {"fa", Brightness::dark, {1280, 800}, true},
        {"fa", Brightness::light, {839, 900}, false},
        {"en", Brightness::dark, {420, 860}, false},
    };
    for (const auto &row : rows) {
        const QString language = QString::fromUtf8(row.language);
        SCOPED_TRACE(language.toStdString() + " " + std::to_string(row.size.width()));
        ProfileWorld world;
        HostedProfile hosted(world, language, row.size, row.brightness);
        PatientProfilePage *page = hosted.page;
        ASSERT_NE(page->header(), nullptr);
        EXPECT_EQ(page->twoPanes(), row.twoPanes);
        if (row.twoPanes) {
            // the context pane at the end side: right in English, left in Persian
            const QRect context = page->contextPane()->parentWidget()->parentWidget()->geometry();
            EXPECT_EQ(context.width(), tokens::size::pane);
            if (language == QStringLiteral("fa"))
                EXPECT_LT(context.center().x(), row.size.width() / 2);
            else
                EXPECT_GT(context.center().x(), row.size.width() / 2);
        }
        test::renderToPng(&hosted.host, png("dashboard", language, row.brightness, row.size), row.size);
    }
}

TEST(PatientProfilePage, HeaderLinesFiguresAndTodaysVisit)
{
    ProfileWorld world;
    HostedProfile hosted(world, QStringLiteral("fa"), {1280, 800});
    PatientProfilePage *page = hosted.page;
    EXPECT_EQ(page->title(), QStringLiteral("سارا احمدی"));
    EXPECT_EQ(page->header()->nameLine(), QStringLiteral("سارا احمدی، \u00AB\u2068Sadi\u2069\u00BB"));
    EXPECT_EQ(page->header()->detailLine(), QStringLiteral("۳۴ سال، زن، \u20660912 345 6789\u2069"));
    EXPECT_EQ(page->header()->shownStatus(), PatientDisplayStatus::inTreatment);
    EXPECT_TRUE(page->header()->changeStatusButton()->isVisibleTo(page)); // the dentist keeps patient records
    const QList<ProfileFigureView> figures = page->figureBand()->figures();
    ASSERT_EQ(figures.size(), 6);
    EXPECT_EQ(figures[0], (ProfileFigureView{QStringLiteral("مانده کل"), QStringLiteral("۲٬۴۵۰٬۰۰۰ ریال"), true, true}));
    EXPECT_EQ(figures[1].value, QStringLiteral("\u2014"));
    EXPECT_EQ(figures[5], (ProfileFigureView{QStringLiteral("مطالبات بیمهٔ در انتظار"), QStringLiteral("۱"), true, true}));
    ASSERT_NE(page->todaysVisit(), nullptr);
    EXPECT_TRUE(page->todaysVisit()->shownTexts().contains(QStringLiteral("جلسهٔ ۲ از ۲")));
    EXPECT_TRUE(page->todaysVisit()->shownTexts().contains(QStringLiteral("دندان ۲۶، \u2068Root canal\u2069")));
    test::renderToPng(page->header(), QStringLiteral("patient_profile_header_latin_preferred_fa"), QSize(340, 140));
}

TEST(PatientProfilePage, PlaceholdersWhileLoadingAndTheFiguresBalanceRule)
{
    ProfileWorld world;
    world.holdReads = true;
    HostedProfile loading(world, QStringLiteral("en"), {1280, 800});
    for (const ProfileFigureView &figure : loading.page->figureBand()->figures())
        EXPECT_EQ(figure.value, QStringLiteral("\u2013")) << figure.label.toStdString();
    test::renderToPng(&loading.host, QStringLiteral("patient_profile_loading_en_1280x800"), QSize(1280, 800));

    const struct {
        double balance;
        ProfileFigureView expected;
    } rows[] = {
        {0.004, {QStringLiteral("Total balance"), QStringLiteral("IRR 0"), false, true}},
        {-0.01, {QStringLiteral("Credit balance"), QStringLiteral("IRR 0.01"), false, true}},
        {0.01, {QStringLiteral("Total balance"), QStringLiteral("IRR 0.01"), true, true}},
        {-125000, {QStringLiteral("Credit balance"), QStringLiteral("IRR 125,000"), false, true}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.balance);
        ProfileWorld w;
        w.balance = row.balance;
        HostedProfile hosted(w, QStringLiteral("en"), {1280, 800});
        EXPECT_EQ(hosted.page->figureBand()->figures().front(), row.expected);
    }
}

TEST(PatientProfilePage, FiveSignalsUnderThePauseCauseOneReloadAndTheInactiveHint)
{
    ProfileWorld world;
    world.appointments.clear();
    Appointment last;
    last.id = QStringLiteral("old");
    last.patientId = QStringLiteral("p1");
    last.startTime = world.clock.now().toLocalTime().addMonths(-18);
    last.endTime = last.startTime.addSecs(1800);
    last.status = QStringLiteral("Completed");
    last.visitStatus = QStringLiteral("completed");
    world.appointments = {last};
    HostedProfile hosted(world, QStringLiteral("en"), {1280, 800});
    auto *band = hosted.page->figureBand();
    EXPECT_EQ(band->inactiveHint(), QStringLiteral("No visit in 18 months \u2014 consider marking inactive."));
    const int before = band->loadsStarted();
    for (int i = 0; i < 5; ++i) {
        world.changes.add({QStringLiteral("ledger_entries")});
        test::drainEvents();
        world.clock.advance(200ms);
        test::drainEvents();
    }
    EXPECT_EQ(band->loadsStarted(), before);
    world.balance = -5000;
    world.clock.advance(150ms);
    test::waitUntil([&] { return band->figures().front().label == QStringLiteral("Credit balance"); }, 2000);
    EXPECT_EQ(band->loadsStarted(), before + 1);
    test::renderToPng(&hosted.host, QStringLiteral("patient_profile_inactive_hint_en_1280x800"), QSize(1280, 800));
}

TEST(PatientProfilePage, NotFoundErrorAndBackAgain)
{
    ProfileWorld world;
    world.patient.reset();
    HostedProfile hosted(world, QStringLiteral("fa"), {1280, 800});
    PatientProfilePage *page = hosted.page;
    EXPECT_TRUE(page->missingView()->isVisibleTo(page));
    EXPECT_EQ(page->missingView()->title()->text(), QStringLiteral("بیمار پیدا نشد"));
    EXPECT_EQ(page->title(), QStringLiteral("پرونده بیمار"));
    EXPECT_FALSE(page->editButton()->isVisibleTo(page));
    test::renderToPng(&hosted.host, QStringLiteral("patient_profile_not_found_fa_1280x800"), QSize(1280, 800));

    world.row.add(profilePatient()); // restored, as a pulled change brings it
    test::drainEvents();
    EXPECT_NE(page->header(), nullptr);
    EXPECT_TRUE(page->editButton()->isVisibleTo(page));
    world.row.addError(std::make_exception_ptr(WriteBlockedException()));
    test::drainEvents();
    EXPECT_TRUE(page->errorView()->isVisibleTo(page));
    EXPECT_FALSE(page->errorView()->title()->text().isEmpty());
    EXPECT_EQ(page->title(), QStringLiteral("پرونده بیمار"));
    EXPECT_FALSE(page->exportButton()->isVisibleTo(page));
    EXPECT_FALSE(page->editButton()->isVisibleTo(page));
    world.row.add(profilePatient());
    test::drainEvents();
    EXPECT_FALSE(page->errorView()->isVisibleTo(page));
    EXPECT_TRUE(page->editButton()->isVisibleTo(page));
}

TEST(PatientProfilePage, EmbeddedHasATitleStripAndTheActionsFollowTheRights)
{
    ProfileWorld world(UserRole::receptionist);
    HostedProfile hosted(world, QStringLiteral("en"), {920, 800}, Brightness::light, true);
    PatientProfilePage *page = hosted.page;
    EXPECT_NE(test::findIn<QWidget>(&hosted.host, QStringLiteral("patientProfile:titleStrip")), nullptr);
    EXPECT_FALSE(page->exportButton()->isVisibleTo(page)); // no chart read
    EXPECT_TRUE(page->editButton()->isVisibleTo(page));
    EXPECT_EQ(page->todaysVisit(), nullptr);
    EXPECT_TRUE(page->header()->changeStatusButton()->isVisibleTo(page));
    page->header()->changeStatusButton()->click();
    page->editButton()->click();
    test::drainEvents();
    EXPECT_TRUE(world.calls.contains(QStringLiteral("status|p1")));
    EXPECT_TRUE(world.calls.contains(QStringLiteral("push|/patients/p1/edit")));
    test::renderToPng(&hosted.host, QStringLiteral("patient_profile_embedded_en_920x800"), QSize(920, 800));
}

TEST(PatientProfilePage, ExportRunsOnceAtATimeAndShowsItsFailure)
{
    ProfileWorld world;
    world.exportFails = true;
    HostedProfile hosted(world, QStringLiteral("en"), {1280, 800});
    PatientProfilePage *page = hosted.page;
    ASSERT_TRUE(page->exportButton()->isVisibleTo(page));
    page->exportButton()->click();
    test::drainEvents();
    page->exportButton()->click(); // a second tap while it runs does nothing
    test::drainEvents();
    EXPECT_EQ(world.calls.filter(QStringLiteral("export|")), (QStringList{"export|p1|en"}));
    world.clock.advance(1100ms);
    test::waitUntil([&] { return AppNotice::current(&hosted.host) != nullptr; }, 2000);
    ASSERT_NE(AppNotice::current(&hosted.host), nullptr);
    EXPECT_FALSE(AppNotice::current(&hosted.host)->message().isEmpty());
}

TEST(PatientProfileActionsPane, TilesByRoleAndRightsFollowTheSession)
{
    ProfileWorld world(UserRole::receptionist);
    HostedProfile hosted(world, QStringLiteral("en"), {1280, 800});
    PatientProfileActionsPane *pane = hosted.page->actionsPane();
    EXPECT_EQ(tileLabels(pane, ProfileSection::primary, "en"), (QStringList{"Book Appointment", "Take payment"}));
    EXPECT_TRUE(pane->shownTiles(ProfileSection::clinical).isEmpty());
    EXPECT_TRUE(pane->shownTiles(ProfileSection::ai).isEmpty());
    EXPECT_FALSE(pane->shownTiles(ProfileSection::administrative).isEmpty());
    EXPECT_FALSE(pane->showsMedicalHistory());
    test::renderToPng(&hosted.host, QStringLiteral("patient_profile_actions_receptionist_en_1280x800"), QSize(1280, 800));

    // the primary tiles open their actions
    for (QAbstractButton *button : pane->tileButtons())
        if (button->objectName() == QStringLiteral("profileTile:patients.profile")
            || button->objectName() == QStringLiteral("profileTile:patients.ledger"))
            button->click();
    test::drainEvents();
    EXPECT_TRUE(world.calls.contains(QStringLiteral("book|p1")));
    EXPECT_TRUE(world.calls.contains(QStringLiteral("payment|p1")));

    // patient records switched off: only "Payment requests" in the administrative group
    world.signedIn.member->overrides.insert(capabilityName(Capability::patientRecordsWrite), false);
    world.signedIn.source->sessionRevision.set(1);
    test::drainEvents();
    EXPECT_EQ(tileLabels(pane, ProfileSection::administrative, "en"), (QStringList{"Payment requests"}));

    // a role change on the session changes the tiles on the open page
    *world.signedIn.member = test::memberOf(UserRole::dentist, false, true);
    world.signedIn.source->sessionRevision.set(2);
    test::drainEvents();
    EXPECT_EQ(pane->shownTiles(ProfileSection::primary).size(), 4);
    EXPECT_FALSE(pane->shownTiles(ProfileSection::clinical).isEmpty());
    EXPECT_EQ(tileLabels(pane, ProfileSection::ai, "en"), (QStringList{"Investigate cause", "Analyze pathology"}));
    EXPECT_TRUE(pane->showsMedicalHistory());
    EXPECT_TRUE(tileLabels(pane, ProfileSection::clinical, "en").contains(QStringLiteral("Radiology")));

    world.signedIn.member->overrides.insert(capabilityName(Capability::imagingRead), false);
    world.signedIn.source->sessionRevision.set(3);
    test::drainEvents();
    EXPECT_FALSE(tileLabels(pane, ProfileSection::clinical, "en").contains(QStringLiteral("Radiology")));
}

TEST(PatientProfileActionsPane, DentistsPaneHistoryNotesAndColumns)
{
    const struct {
        const char *name;
        std::optional<QString> notes;
        bool history;
    } rows[] = {
        {"empty notes show no section", QString(), false},
        {"notes of blanks show it", QStringLiteral("   "), true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ProfileWorld world;
        world.patient->medicalHistoryNotes = row.notes;
        HostedProfile hosted(world, QStringLiteral("en"), {1280, 800});
        EXPECT_EQ(hosted.page->actionsPane()->showsMedicalHistory(), row.history);
    }
    for (const char *language : {"en", "fa"}) {
        ProfileWorld world;
        HostedProfile hosted(world, QString::fromLatin1(language), {1280, 800});
        test::renderToPng(&hosted.host, QStringLiteral("patient_profile_actions_dentist_%1_1280x800").arg(language),
                          QSize(1280, 800));
    }
    // the primary tiles in two columns under 400 wide and four at 1000
    ProfileWorld world;
    test::PageHost host(QStringLiteral("en"), QSize(1000, 700));
    auto *column = new QVBoxLayout(&host);
    auto *pane = new PatientProfileActionsPane(*world.patient, world.actions().tiles, {}, &host);
    column->addWidget(pane);
    host.show();
    test::drainEvents();
    host.resize(1000, 700);
    test::drainEvents();
    EXPECT_EQ(pane->primaryColumns(), 4);
    host.resize(380, 700);
    test::drainEvents();
    EXPECT_EQ(pane->primaryColumns(), 2);
}

TEST(PatientSummarySheet, NotOfferedShowsOnlyTheNotice)
{
    ProfileReassign reassign;
    test::PageHost host(QStringLiteral("en"), QSize(800, 600));
    host.show();
    PatientSummaryServices services;
    services.available = [] { return aiToolAvailable(AiTool::summary); };
    test::run(showPatientSummarySheet(&host, QStringLiteral("p1"), services));
    ASSERT_NE(AppNotice::current(&host), nullptr);
    EXPECT_EQ(AppNotice::current(&host)->message(), QStringLiteral("AI isn't available in this build. Clinical work is unaffected."));
    EXPECT_EQ(ModalLayer::of(&host).depth(), 0);
    EXPECT_FALSE(aiToolAvailable(AiTool::summary));
}

TEST(PatientSummarySheet, OfferedInATestTheSheetGeneratesAndCopies)
{
    test::PageHost host(QStringLiteral("fa"), QSize(900, 700));
    host.show();
    int calls = 0;
    PatientSummaryServices services;
    services.clinicId = [] { return QStringLiteral("clinic-sheet"); };
    services.context = [](QString, bool) -> QCoro::Task<PatientAiContext> {
        PatientAiContext context;
        context.allergies = {QStringLiteral("Penicillin")};
        co_return context;
    };
    services.draft = [&calls](QString) -> QCoro::Task<QString> {
        ++calls;
        co_return QStringLiteral("{\"summary\":\"بیمار به پنی\u200Cسیلین حساسیت دارد؛ روکش دندان ۱۶ در برنامه است.\"}");
    };
    services.available = [] { return true; };
    auto showing = showPatientSummarySheet(&host, QStringLiteral("p-sheet"), services);
    PatientSummarySheet *sheet = nullptr;
    test::waitUntil(
        [&] {
            if (QWidget *top = ModalLayer::of(&host).top())
                for (QWidget *child : top->findChildren<QWidget *>())
                    if ((sheet = dynamic_cast<PatientSummarySheet *>(child)))
                        return sheet->cubit().state().phase == PatientSummaryPhase::ready;
            return false;
        },
        3000);
    ASSERT_NE(sheet, nullptr);
    test::renderToPng(&host, QStringLiteral("patient_summary_sheet_ready_fa"), QSize(900, 700));
    sheet->actionButton()->click();
    test::waitUntil([&] { return sheet->cubit().state().phase == PatientSummaryPhase::done; }, 2000);
    test::drainEvents();
    EXPECT_EQ(sheet->summaryText(), QStringLiteral("بیمار به پنی\u200Cسیلین حساسیت دارد؛ روکش دندان ۱۶ در برنامه است."));
    EXPECT_EQ(calls, 1);
    test::renderToPng(&host, QStringLiteral("patient_summary_sheet_done_fa"), QSize(900, 700));
    ModalLayer::of(&host).close(ModalLayer::of(&host).top());
    test::drainEvents();
}

TEST(PatientProfileActionsPane, AnOwnersAdministrativeTilesWithTheIntakeIconMirroredInPersian)
{
    for (const char *language : {"en", "fa"}) {
        ProfileWorld world(UserRole::owner);
        MemberFacts m = test::memberOf(UserRole::owner, true, true);
        for (Capability c : allCapabilities())
            m.overrides.insert(capabilityName(c), true);
        *world.signedIn.member = m;
        HostedProfile hosted(world, QString::fromLatin1(language), {1280, 800});
        PatientProfileActionsPane *pane = hosted.page->actionsPane();
        const QList<ProfileTile> administrative = pane->shownTiles(ProfileSection::administrative);
        ASSERT_EQ(administrative.size(), 10);
        EXPECT_STREQ(administrative[5].surfaceId, "patients.intake");
        EXPECT_TRUE(catalogueGlyph(administrative[5].icon).mirrored);
        for (QAbstractButton *button : pane->tileButtons())
            if (button->objectName() == QStringLiteral("profileTile:patients.intake"))
                button->click();
        EXPECT_TRUE(world.calls.contains(QStringLiteral("push|/patients/p1/intake")));
    }
}
