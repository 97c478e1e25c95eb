#pragma once

#include "core/async/clock.h"
#include "presentation/features/home/rudodaza/data/rudodaza_home_cubit.h"
#include "support/test_env.h"

#include <stdexcept>

// The stores and services the home reads, as the home's tests give them. A co_return of a member names a copy:
// the task's promise moves from any other lvalue it is given.
namespace orvik::homefakes {

inline const QDate kMonday(2026, 1, 5);

inline QDateTime localAt(QDate day, int h, int m, int s = 0)
{
    return QDateTime(day, QTime(h, m, s));
}

inline Appointment appointment(const char *id, const char *chair, QDateTime start, int minutes)
{
    Appointment a;
    a.id = QString::fromLatin1(id);
    a.patientId = QStringLiteral("p-") + a.id;
    a.operatoryId = QString::fromLatin1(chair);
    a.startTime = start;
    a.endTime = start.addSecs(minutes * 60);
    a.visitStatus = QStringLiteral("scheduled");
    Patient p;
    p.id = a.patientId;
    p.firstName = QStringLiteral("Sara");
    p.lastName = QString::fromLatin1(id);
    a.patient = p;
    return a;
}

// The stores and services the home reads, counting each read; a read fails while its flag is set.
struct FakeHome {
    FakeClock clock{localAt(kMonday, 10, 0, 30).toUTC()};
    TodayBoard board;
    DashboardData analytics;
    bool boardFails = false;
    bool analyticsFails = false;
    bool nextWeekSilent = false;
    bool configThrows = false;
    bool reporting = true;
    std::optional<QString> provider;
    QList<ProviderProductionRow> production;
    QList<bool> analyticsCalendars;
    int boardReads = 0;
    int appointmentReads = 0;
    Broadcaster<QStringList> tables;
    Broadcaster<int> config;
    Broadcaster<int> access;
    HomeClinicConfig clinic = [] {
        HomeClinicConfig c;
        c.operatories = {QStringLiteral("Op 1")};
        c.dailyGoal = 1000;
        return c;
    }();
    QList<TreatmentBacklog> unscheduled;
    QList<BalanceDue> pastDue;
    QList<Provider> providerList;
    QList<Appointment> nextWeek;
    std::function<bool(const QString &)> allows = [](const QString &) { return true; };
    QList<Appointment> today{appointment("a", "Op 1", localAt(kMonday, 11, 0), 60)};

    RudodazaHomeActions actions()
    {
        RudodazaHomeActions a;
        a.todayBoard = [this](QDateTime) -> QCoro::Task<TodayBoard> {
            ++boardReads;
            if (boardFails)
                throw std::runtime_error("board read failed");
            co_return TodayBoard(board);
        };
        a.analytics = [this](bool jalali) -> QCoro::Task<DashboardData> {
            analyticsCalendars << jalali;
            if (analyticsFails)
                throw std::runtime_error("analytics failed");
            DashboardData d = analytics;
            d.jalali = jalali;
            co_return d;
        };
        a.appointmentsForDate = [this](QDateTime) -> QCoro::Task<QList<Appointment>> {
            ++appointmentReads;
            co_return QList<Appointment>(today);
        };
        a.unscheduledTreatment = [this]() -> QCoro::Task<QList<TreatmentBacklog>> {
            co_return QList<TreatmentBacklog>(unscheduled);
        };
        a.pastDueBalances = [this](QDateTime, int) -> QCoro::Task<QList<BalanceDue>> {
            co_return QList<BalanceDue>(pastDue);
        };
        a.balancesOwed = []() -> QCoro::Task<QList<BalanceDue>> { co_return {}; };
        a.providers = [this]() -> QCoro::Task<QList<Provider>> { co_return QList<Provider>(providerList); };
        a.appointmentsBetween = [this](QDateTime, QDateTime) {
            if (nextWeekSilent)
                return Stream<QList<Appointment>>([](auto, auto) { return Subscription([] {}); });
            return Stream<QList<Appointment>>::just(nextWeek);
        };
        a.providerProduction = [this](QDateTime, QDateTime) -> QCoro::Task<QList<ProviderProductionRow>> {
            co_return QList<ProviderProductionRow>(production);
        };
        a.homeSignals = [this] { return tables.stream(); };
        a.configRevisions = [this] { return config.stream(); };
        a.accessRevisions = [this] { return access.stream(); };
        a.config = [this] {
            if (configThrows)
                throw std::runtime_error("config unreadable");
            return clinic;
        };
        a.allowsLocation = [this](const QString &location) { return allows(location); };
        a.canSee = [this](const QString &id) { return id != QLatin1String("reporting") || reporting; };
        a.canSeeAnyScope = [](const QString &) { return true; };
        a.providerId = [this] { return provider; };
        a.clinicName = [] { return QStringLiteral("Lotus Dental"); };
        a.clock = &clock;
        return a;
    }
};

} // namespace orvik::homefakes
