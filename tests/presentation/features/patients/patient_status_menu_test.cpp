#include "l10n/app_localizations.h"
#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/rules/patient_status_rules.h"
#include "presentation/features/patients/widgets/patient_status_menu.h"
#include "presentation/shared/kit/app_notice.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QDateTime kNow(QDate(2026, 5, 1), QTime(9, 0));

const PatientsTexts &texts(const char *language)
{
    static const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    static const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    return QByteArray(language) == "fa" ? *fa : *en;
}

Appointment visit(const QString &id, int day, int hour, const QString &chair = QStringLiteral("op1"),
                  const QString &status = QStringLiteral("scheduled"))
{
    Appointment a;
    a.id = id;
    a.patientId = QStringLiteral("p1");
    a.startTime = QDateTime(QDate(2026, 5, day), QTime(hour, 0));
    a.endTime = a.startTime.addSecs(3600);
    a.operatoryId = chair;
    a.visitStatus = status;
    return a;
}

Reminder reminder(const QString &id, std::optional<QString> related = {})
{
    Reminder r;
    r.id = id;
    r.patientId = QStringLiteral("p1");
    r.status = QStringLiteral("pending");
    r.channel = QStringLiteral("notification");
    r.dueDate = kNow.addDays(3);
    r.relatedId = related;
    return r;
}

Patient person(const QString &id, const QString &first, const QString &last,
               const QString &status = QStringLiteral("active"))
{
    Patient p;
    p.id = id;
    p.firstName = first;
    p.lastName = last;
    p.status = status;
    return p;
}

PatientCoverage familyPolicy(const QString &id, const QString &holder, const QString &payer)
{
    PatientCoverage c;
    c.id = id;
    c.patientId = holder;
    c.payerNameEn = payer;
    c.payerNameFa = QStringLiteral("تأمین");
    c.active = true;
    c.coversFamily = true;
    return c;
}

// The stores of one patient's world; every write is logged in order.
struct StatusWorld {
    QMap<QString, Patient> patients;
    QList<Appointment> appointments;
    QList<Reminder> reminders;
    QMap<QString, QList<PatientCoverage>> coverages;
    std::optional<Family> family;
    double balance = 0;
    bool scheduling = true;
    bool familyPage = true;
    bool mayEdit = true;
    bool familyChangesBeforeHead = false;
    QStringList writes;

    PatientStatusActions actions()
    {
        PatientStatusActions a;
        a.patientById = [this](QString id) -> QCoro::Task<std::optional<Patient>> {
            if (patients.contains(id))
                co_return patients.value(id);
            co_return std::nullopt;
        };
        a.familyMembers = [this](QString familyId) -> QCoro::Task<QList<Patient>> {
            QList<Patient> members;
            for (const Patient &p : patients)
                if (p.familyId == familyId)
                    members << p;
            co_return members;
        };
        a.setStatus = [this](QString id, QString status) -> QCoro::Task<> {
            writes << QStringLiteral("status|%1|%2").arg(id, status);
            patients[id].status = status;
            co_return;
        };
        a.appointmentsOf = [this](QString) -> QCoro::Task<QList<Appointment>> { co_return QList<Appointment>(appointments); };
        a.appointmentsOn = [this](QDateTime) -> QCoro::Task<QList<Appointment>> { co_return QList<Appointment>(appointments); };
        a.setVisitStatus = [this](QString id, QString status) -> QCoro::Task<> {
            writes << QStringLiteral("visit|%1|%2").arg(id, status);
            for (Appointment &x : appointments)
                if (x.id == id)
                    x.visitStatus = status;
            co_return;
        };
        a.remindersOf = [this](QString) -> QCoro::Task<QList<Reminder>> { co_return QList<Reminder>(reminders); };
        a.setReminderStatus = [this](QString id, QString status) -> QCoro::Task<> {
            writes << QStringLiteral("reminder|%1|%2").arg(id, status);
            for (Reminder &r : reminders)
                if (r.id == id)
                    r.status = status;
            co_return;
        };
        a.family = [this](QString) -> QCoro::Task<std::optional<Family>> { co_return std::optional<Family>(family); };
        a.setHead = [this](QString id, std::optional<QString> head) -> QCoro::Task<std::optional<FamilyHeadChange>> {
            writes << QStringLiteral("head|%1|%2").arg(id, head.value_or("-"));
            if (familyChangesBeforeHead || !family)
                co_return std::nullopt;
            FamilyHeadChange change{id, family->headOfHouseholdPatientId, head};
            family->headOfHouseholdPatientId = head;
            co_return change;
        };
        a.coveragesOf = [this](QString id) -> QCoro::Task<QList<PatientCoverage>> { co_return coverages.value(id); };
        a.balanceOf = [this](QString) -> QCoro::Task<double> { co_return balance; };
        a.cancelNotification = [this](int id) -> QCoro::Task<> {
            writes << QStringLiteral("cancelNotification|%1").arg(id);
            co_return;
        };
        a.scheduleNotification = [this](Reminder r) -> QCoro::Task<> {
            writes << QStringLiteral("schedule|%1").arg(r.id);
            co_return;
        };
        a.canEditPatient = [this] { return mayEdit; };
        a.canWriteScheduling = [this] { return scheduling; };
        a.canSeeFamily = [this] { return familyPage; };
        a.money = [](bool, double amount) { return QStringLiteral("%1 ﷼").arg(amount, 0, 'f', 2); };
        a.now = [] { return kNow; };
        return a;
    }
};

QWidget *sheet(QWidget *context)
{
    QWidget *top = ModalLayer::of(context).top();
    return top ? top->findChild<QWidget *>(QStringLiteral("patientStatusSheet")) : nullptr;
}

void pickStatus(QWidget *context, const QString &status)
{
    QWidget *s = sheet(context);
    ASSERT_TRUE(s);
    test::findIn<QPushButton>(s, QStringLiteral("status:") + status)->click();
    test::drainEvents();
}

StatusConfirmDialog *confirmDialog(QWidget *context)
{
    return dynamic_cast<StatusConfirmDialog *>(ModalLayer::of(context).top());
}

QString notice(QWidget *host)
{
    const AppNotice *n = AppNotice::current(host->window());
    return n ? n->message() : QString();
}

} // namespace

TEST(PatientStatusRules, FollowUpsLabelsAndRenewals)
{
    StatusChangeImpact impact;
    impact.futureVisits = {visit("v1", 3, 10), visit("v2", 4, 10)};
    impact.pendingReminders = {reminder("r1", QStringLiteral("v1")), reminder("r2"), reminder("r3", QStringLiteral("cov1"))};
    const StatusFollowUps all = cancellableFollowUps(impact, true);
    EXPECT_EQ(all.visits.size(), 2);
    EXPECT_EQ(all.reminders.size(), 3);
    const StatusFollowUps limited = cancellableFollowUps(impact, false);
    EXPECT_TRUE(limited.visits.isEmpty()) << "no visit is cancelled without the scheduling right";
    ASSERT_EQ(limited.reminders.size(), 2);
    EXPECT_EQ(limited.reminders.at(0).id, QStringLiteral("r2")) << "a visit's own reminder stays with the visit";

    FamilyRenewals renewals = familyRenewalPolicies({familyPolicy("cov1", "p1", "Tamin")}, {"Sara Karimi"}, false);
    EXPECT_EQ(renewals.coveredNames, QStringList{"Sara Karimi"});
    const RenewalSplit split = splitFamilyRenewals(all, renewals);
    ASSERT_EQ(split.renewals.size(), 1);
    EXPECT_EQ(split.renewals.first().id, QStringLiteral("r3"));
    EXPECT_EQ(split.followUps.reminders.size(), 2);
    EXPECT_EQ(familyRenewalNames(renewals, split.renewals), QStringList{"Tamin"});
    EXPECT_TRUE(familyRenewalPolicies({familyPolicy("cov1", "p1", "Tamin")}, {}, false).empty())
        << "no other member: nothing to renew for";

    struct Row {
        const char *name;
        int reminders, visits;
        std::optional<QString> en;
        std::optional<QString> fa;
    };
    const std::vector<Row> rows{
        {"none", 0, 0, std::nullopt, std::nullopt},
        {"both", 2, 1, "Also cancel those visits and reminders", "آن نوبت\u200Cها و یادآوری\u200Cها هم لغو شوند"},
        {"one reminder", 1, 0, "Also stop that reminder", "آن یادآوری هم متوقف شود"},
        {"reminders", 3, 0, "Also stop those reminders", "آن یادآوری\u200Cها هم متوقف شوند"},
        {"one visit", 0, 1, "Also cancel that visit", "آن نوبت هم لغو شود"},
        {"visits", 0, 2, "Also cancel those visits", "آن نوبت\u200Cها هم لغو شوند"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        StatusFollowUps f;
        for (int i = 0; i < row.reminders; ++i)
            f.reminders << reminder(QString::number(i));
        for (int i = 0; i < row.visits; ++i)
            f.visits << visit(QString::number(i), 3, 10);
        EXPECT_EQ(cancelFollowUpsLabel(texts("en"), f), row.en);
        EXPECT_EQ(cancelFollowUpsLabel(texts("fa"), f), row.fa);
    }
}

TEST(PatientStatusRules, HandoverChairsTitlesAndUndo)
{
    const Patient head = person("p1", "Ali", "Rad");
    const Patient sara = person("p2", "Sara", "Rad");
    const Patient kid = person("p3", "Kian", "Rad");
    QMap<QString, QList<PatientCoverage>> coverages{{"p1", {familyPolicy("c1", "p1", "Tamin")}},
                                                    {"p2", {familyPolicy("c2", "p2", "Dana")}}};
    EXPECT_FALSE(headHandoverFor("f1", head, {person("p4", "Old", "Rad", "archived")}, coverages, false))
        << "only archived members: no hand-over";
    const auto handover = headHandoverFor("f1", head, {sara, kid}, coverages, false);
    ASSERT_TRUE(handover);
    EXPECT_TRUE(headHandoverLines(texts("en"), *handover, std::nullopt).isEmpty());
    const QString i = QString(QChar(0x2068)), p = QString(QChar(0x2069));
    EXPECT_EQ(headHandoverLines(texts("en"), *handover, QStringLiteral("p2")),
              (QStringList{i + "Ali Rad" + p + "'s family insurance (" + i + "Tamin" + p + ") will no longer cover " + i
                               + "Sara Rad" + p + " · " + i + "Kian Rad" + p + ".",
                           i + "Sara Rad" + p + "'s family insurance (" + i + "Dana" + p + ") will cover " + i + "Kian Rad"
                               + p + "."}));
    const auto bare = headHandoverFor("f1", head, {kid}, {}, false);
    EXPECT_EQ(headHandoverLines(texts("en"), *bare, QStringLiteral("p3")), QStringList{"No family insurance changes."});

    const Appointment mine = visit("v1", 3, 10);
    const QList<Appointment> day{mine, visit("x1", 3, 10, "op1"), visit("x2", 3, 10, "op2"), visit("x3", 3, 11, "op1"),
                                 visit("x4", 3, 10, "op1", "cancelled")};
    EXPECT_EQ(chairSharers(mine, day), QSet<QString>{"x1"});

    Patient latin = person("p1", "John", "Smith");
    EXPECT_EQ(statusConfirmTitle(texts("fa"), "archived", latin), i + "John Smith" + p + " بایگانی شود؟");
    EXPECT_EQ(statusConfirmTitle(texts("en"), "non_patient", latin), "Mark " + i + "John Smith" + p + " as a non-patient?");

    StatusUndo undo{.patientId = "p1", .statusBefore = "active", .statusChosen = "archived",
                    .cancelledVisits = {mine, visit("v2", 4, 10)},
                    .setAside = {reminder("r1", QStringLiteral("v1")), reminder("r2", QStringLiteral("v2"))},
                    .sharersAtCancel = {{"v1", {}}, {"v2", {}}}};
    QList<Appointment> now{visit("v1", 3, 10, "op1", "cancelled"), visit("v2", 4, 10, "op1", "cancelled"),
                           visit("booked", 3, 10, "op1")};
    QList<Reminder> current{reminder("r1", QStringLiteral("v1")), reminder("r2", QStringLiteral("v2"))};
    current[0].status = current[1].status = QStringLiteral("dismissed");
    StatusUndoPlan plan = statusUndoPlan(undo, QStringLiteral("archived"), now, current, kNow);
    EXPECT_TRUE(plan.restoreStatus);
    ASSERT_EQ(plan.visits.size(), 1) << "the visit whose chair gained a sharer stays cancelled";
    EXPECT_EQ(plan.visits.first().id, QStringLiteral("v2"));
    ASSERT_EQ(plan.reminders.size(), 1) << "and its reminder stays dismissed";
    EXPECT_EQ(plan.reminders.first().id, QStringLiteral("r2"));
    EXPECT_EQ(plan.reminders.first().status, QStringLiteral("pending"));
    EXPECT_FALSE(statusUndoPlan(undo, QStringLiteral("inactive"), now, current, kNow).restoreStatus)
        << "a status changed again is left alone";

    const FamilyHeadChange change{"f1", QStringLiteral("p1"), QStringLiteral("p2")};
    EXPECT_TRUE(headUndoApplies(Family{"f1", QStringLiteral("p2"), {}}, change));
    EXPECT_FALSE(headUndoApplies(Family{"f1", QStringLiteral("p3"), {}}, change));
    EXPECT_FALSE(headUndoApplies(Family{"f1", QStringLiteral(" "), {}}, change)) << "a blank head counts as none";
    EXPECT_FALSE(headUndoApplies(std::nullopt, change));
}

TEST(PatientStatusMenu, TheSameStatusAndInactiveWriteAsTheyShould)
{
    StatusWorld world;
    world.patients.insert("p1", person("p1", "John", "Smith"));
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    host.show();
    std::optional<std::optional<QString>> result;
    auto sameBody = [&]() -> QCoro::Task<> { result = co_await showPatientStatusMenu(&host, world.patients["p1"], world.actions()); }; auto same = sameBody();
    test::drainEvents();
    test::renderToPng(&host, QStringLiteral("patient_status_sheet_en"), QSize(1280, 800));
    pickStatus(&host, "active");
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, std::nullopt);
    EXPECT_TRUE(world.writes.isEmpty());

    result.reset();
    auto inactiveBody = [&]() -> QCoro::Task<> { result = co_await showPatientStatusMenu(&host, world.patients["p1"], world.actions()); }; auto inactive = inactiveBody();
    test::drainEvents();
    pickStatus(&host, "inactive");
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, QStringLiteral("inactive"));
    EXPECT_EQ(world.writes, QStringList{"status|p1|inactive"});
    const QString i = QString(QChar(0x2068)), p = QString(QChar(0x2069));
    EXPECT_EQ(notice(&host), i + "John Smith" + p + ": Inactive");
    AppNotice::current(&host)->actionButton()->click();
    test::drainEvents();
    EXPECT_EQ(world.writes.last(), QStringLiteral("status|p1|active")) << "undo puts the status back";

    world.mayEdit = false;
    world.writes.clear();
    auto refused = showPatientStatusMenu(&host, world.patients["p1"], world.actions());
    test::drainEvents();
    EXPECT_FALSE(sheet(&host)) << "a member who may not edit the patient gets no sheet";
    EXPECT_EQ(notice(&host), QStringLiteral("You may not change this patient's status."));
    EXPECT_TRUE(world.writes.isEmpty());
}

TEST(PatientStatusMenu, ArchivingWritesInOrderAndUndoBringsBackWhatNobodyChanged)
{
    StatusWorld world;
    Patient head = person("p1", "John", "Smith");
    head.familyId = QStringLiteral("f1");
    Patient sara = person("p2", "سارا", "کریمی");
    sara.familyId = QStringLiteral("f1");
    world.patients.insert(head.id, head);
    world.patients.insert(sara.id, sara);
    world.family = Family{"f1", QStringLiteral("p1"), {}};
    world.coverages.insert("p1", {familyPolicy("c1", "p1", "Tamin")});
    world.appointments = {visit("v1", 3, 10), visit("v2", 5, 10, "op2")};
    world.reminders = {reminder("r1", QStringLiteral("v1")), reminder("r2"), reminder("r3", QStringLiteral("c1"))};
    world.balance = 1250000;
    test::PageHost host(QStringLiteral("fa"), QSize(1280, 900));
    host.show();
    std::optional<std::optional<QString>> result;
    auto runningBody = [&]() -> QCoro::Task<> { result = co_await showPatientStatusMenu(&host, head, world.actions()); }; auto running = runningBody();
    test::drainEvents();
    pickStatus(&host, "archived");
    StatusConfirmDialog *dialog = confirmDialog(&host);
    ASSERT_TRUE(dialog);
    const QStringList lines = dialog->lines();
    const QString i = QString(QChar(0x2068)), p = QString(QChar(0x2069));
    EXPECT_EQ(lines.value(0), i + "John Smith" + p + " بایگانی شود؟");
    EXPECT_TRUE(lines.value(2).startsWith(QStringLiteral("۲ نوبت آینده، "))) << lines.value(2).toStdString();
    EXPECT_TRUE(lines.value(2).endsWith(QStringLiteral("۱۴۰۵"))) << "the earliest visit's date in Jalali";
    EXPECT_TRUE(lines.value(4).contains(QChar(0x2066) + QStringLiteral("1250000.00 ﷼") + QChar(0x2069)));
    ASSERT_TRUE(dialog->renewalsBox());
    EXPECT_FALSE(dialog->renewalsBox()->isChecked());
    dialog->chooseHead(QStringLiteral("p2"));
    EXPECT_TRUE(dialog->renewalsBox()->isChecked()) << "a new head ticks the untouched renewals box";
    test::renderToPng(&host, QStringLiteral("patient_status_archive_dialog_fa"), QSize(1280, 900));
    dialog->chooseHead(std::nullopt);
    EXPECT_FALSE(dialog->renewalsBox()->isChecked()) << "stays head unticks it";
    dialog->chooseHead(QStringLiteral("p2"));
    dialog->confirm();
    test::drainEvents();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, QStringLiteral("archived"));
    EXPECT_EQ(world.writes, (QStringList{"status|p1|archived", "visit|v1|cancelled", "visit|v2|cancelled",
                                         "reminder|r1|dismissed",
                                         QStringLiteral("cancelNotification|%1").arg(reminder("r1").notificationId()),
                                         "reminder|r2|dismissed",
                                         QStringLiteral("cancelNotification|%1").arg(reminder("r2").notificationId()),
                                         "reminder|r3|dismissed",
                                         QStringLiteral("cancelNotification|%1").arg(reminder("r3").notificationId()),
                                         "head|f1|p2"}));
    EXPECT_EQ(notice(&host), i + "John Smith" + p + ": بایگانی\u200Cشده. اکنون " + i + "سارا کریمی" + p
                                 + " سرپرست خانواده است.");
    test::renderToPng(&host, QStringLiteral("patient_status_result_fa"), QSize(1280, 900));

    // someone books v1's chair meanwhile
    world.appointments << visit("booked", 3, 10);
    world.writes.clear();
    AppNotice::current(&host)->actionButton()->click();
    test::drainEvents();
    EXPECT_EQ(world.writes, (QStringList{"status|p1|active", "visit|v2|scheduled", "reminder|r2|pending", "schedule|r2",
                                         "reminder|r3|pending", "schedule|r3", "head|f1|p1"}));
}

TEST(PatientStatusMenu, WithoutRightsAndWhenTheFamilyChanged)
{
    StatusWorld world;
    world.scheduling = false;
    world.familyPage = false;
    Patient head = person("p1", "John", "Smith");
    head.familyId = QStringLiteral("f1");
    Patient sara = person("p2", "Sara", "Rad");
    sara.familyId = QStringLiteral("f1");
    world.patients.insert(head.id, head);
    world.patients.insert(sara.id, sara);
    world.family = Family{"f1", QStringLiteral("p1"), {}};
    world.appointments = {visit("v1", 3, 10)};
    world.reminders = {reminder("r1", QStringLiteral("v1"))};
    world.balance = 0.005;
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    host.show();
    auto running = showPatientStatusMenu(&host, head, world.actions());
    test::drainEvents();
    pickStatus(&host, "archived");
    StatusConfirmDialog *dialog = confirmDialog(&host);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->followUpsBox()) << "only the visit's own reminder: nothing to offer";
    EXPECT_FALSE(dialog->headChoice(QStringLiteral("statusKeepHead"))) << "no family page, no choice";
    const QStringList lines = dialog->lines();
    EXPECT_TRUE(lines.contains(QString(QChar(0x2068)) + "John Smith" + QChar(0x2069) + " is head of household. Other members: "
                               + QChar(0x2068) + "Sara Rad" + QChar(0x2069) + "."));
    for (const QString &line : lines)
        EXPECT_FALSE(line.startsWith(QStringLiteral("Still owes"))) << "0.005 is no balance";
    dialog->confirm();
    test::drainEvents();
    EXPECT_EQ(world.writes, QStringList{"status|p1|archived"});

    StatusWorld moved;
    moved.patients = world.patients;
    moved.patients["p1"].status = QStringLiteral("active");
    moved.family = world.family;
    moved.familyChangesBeforeHead = true;
    auto second = showPatientStatusMenu(&host, moved.patients["p1"], moved.actions());
    test::drainEvents();
    pickStatus(&host, "non_patient");
    confirmDialog(&host)->chooseHead(QStringLiteral("p2"));
    confirmDialog(&host)->confirm();
    test::drainEvents();
    EXPECT_TRUE(notice(&host).endsWith(QStringLiteral("the family changed in the meantime."))) << notice(&host).toStdString() << moved.writes.join(" ").toStdString();
}
