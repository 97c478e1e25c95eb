#include "domain/alerts/alert_notify.h"
#include "domain/alerts/alert_texts.h"
#include "domain/alerts/alert_view.h"
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

const QDateTime kNow(QDate(2025, 3, 5), QTime(10, 0), Qt::LocalTime);

Alert alert(const QString &id, AlertKind kind, QDateTime raised = kNow.addSecs(-3600), json::Object args = {})
{
    Alert a;
    a.id = id;
    a.kind = kind;
    a.dedupeKey = id;
    a.label = id;
    a.args = std::move(args);
    a.raisedAt = raised;
    return a;
}

AlertReceipt receipt(const QString &alertId, std::optional<QDateTime> read, std::optional<QDateTime> dismissed = {})
{
    return AlertReceipt{alertId, "u1", read, dismissed};
}

TEST(AlertView, ReceiptsCountForTheCurrentRaisingWithTwoMinutesGrace)
{
    const Alert a = alert("a", AlertKind::lowStock, kNow);
    EXPECT_TRUE(receiptCounts(kNow.addSecs(-90), a));
    EXPECT_TRUE(receiptCounts(kNow.addSecs(-120), a));
    EXPECT_FALSE(receiptCounts(kNow.addSecs(-180), a));
    EXPECT_FALSE(receiptCounts(std::nullopt, a));

    const auto view = buildAlertView({a, alert("b", AlertKind::lowStock, kNow)}, kNow,
                                     {receipt("a", kNow.addSecs(-90)), receipt("b", kNow.addSecs(-180))});
    EXPECT_EQ(view.readIds, (QSet<QString>{"a"}));
    EXPECT_EQ(view.unreadCount, 1);
    EXPECT_TRUE(view.loaded);
}

TEST(AlertView, LeavesOutResolvedHiddenStaleAndDismissedAlerts)
{
    Alert resolved = alert("resolved", AlertKind::lowStock);
    resolved.resolvedAt = kNow;
    const Alert hidden = alert("hidden", AlertKind::overdueBalance);
    const Alert begun =
        alert("begun", AlertKind::appointmentCancelled, kNow.addSecs(-3600), {{"startIso", "2025-03-05T09:59:00.000"}});
    const Alert ahead =
        alert("ahead", AlertKind::appointmentCancelled, kNow.addSecs(-3600), {{"startIso", "2025-03-05T10:30:00.000"}});
    const Alert unreadable = alert("unreadable", AlertKind::labCaseLate, kNow.addSecs(-3600), {{"appointmentIso", 7}});
    const Alert dismissed = alert("dismissed", AlertKind::urgentRequest);
    const AlertVisibility noMoney = [](AlertKind k) { return k != AlertKind::overdueBalance; };
    const QList<Alert> all{resolved, hidden, begun, ahead, unreadable, dismissed};
    const QList<AlertReceipt> receipts{receipt("dismissed", std::nullopt, kNow.addSecs(-60)),
                                       receipt("hidden", std::nullopt, kNow)};

    const auto view = buildAlertView(all, kNow, receipts, noMoney);
    QStringList shown;
    for (const Alert &a : view.alerts)
        shown << a.id;
    EXPECT_EQ(shown, (QStringList{"ahead", "unreadable"}));
    EXPECT_EQ(view.unreadCount, 2);

    const auto gone = dismissedAlerts(all, kNow, receipts, noMoney);
    ASSERT_EQ(gone.size(), 1);
    EXPECT_EQ(gone[0].id, "dismissed");

    // raised again after the dismissal: shown and unread
    Alert again = dismissed;
    again.raisedAt = kNow;
    const QList<AlertReceipt> old{receipt("dismissed", kNow.addSecs(-3000), kNow.addSecs(-3000))};
    EXPECT_EQ(buildAlertView({again}, kNow, old).unreadCount, 1);
    EXPECT_TRUE(dismissedAlerts({again}, kNow, old).isEmpty());
}

TEST(AlertView, StaleByKind)
{
    struct Case {
        AlertKind kind;
        const char *key;
        json::Value value;
        bool stale;
    } cases[] = {
        {AlertKind::appointmentCancelled, "startIso", "2025-03-05T10:00:00.000", true},
        {AlertKind::appointmentCancelled, "startIso", "not a date", false},
        {AlertKind::labCaseLate, "appointmentIso", "2025-03-05T10:00:01.000", false},
        {AlertKind::unconfirmedTomorrow, "dateIso", "2025-03-05T00:00:00.000", true},
        {AlertKind::unconfirmedTomorrow, "dateIso", "2025-03-06T00:00:00.000", false},
        {AlertKind::medicalAlertToday, "startIso", "2025-03-05T08:00:00.000", false},
        {AlertKind::medicalAlertToday, "startIso", "2025-03-04T16:00:00.000", true},
        {AlertKind::lowStock, "startIso", "2020-01-01T00:00:00.000", false},
    };
    for (const Case &c : cases) {
        json::Object args;
        args.insert(c.key, c.value);
        EXPECT_EQ(isAlertStale(alert("a", c.kind, kNow, args), kNow), c.stale) << c.key << " " << c.value.toJson().toStdString();
    }
}

TEST(AlertView, EqualViewsAndTheirHashAgree)
{
    const QList<Alert> alerts{alert("a", AlertKind::lowStock, kNow, {{"count", 2}, {"unit", "box"}})};
    const auto one = buildAlertView(alerts, kNow, {});
    auto reordered = alerts;
    reordered[0].args = json::Object{{"unit", "box"}, {"count", 2}};
    const auto two = buildAlertView(reordered, kNow, {});
    EXPECT_EQ(one, two);
    EXPECT_EQ(qHash(one), qHash(two));
    reordered[0].label = "other";
    EXPECT_NE(one, buildAlertView(reordered, kNow, {}));
    EXPECT_NE(one, AlertView{});
}

TEST(AlertNotify, AnnouncementKeysAndWhatIsAnnounced)
{
    const Alert a = alert("7:low_stock:42", AlertKind::lowStock, QDateTime::fromMSecsSinceEpoch(1741168800999, Qt::UTC));
    EXPECT_EQ(alertAnnouncementKey(a), "7:low_stock:42@1741168800");

    Alert resolved = alert("r", AlertKind::lowStock);
    resolved.resolvedAt = kNow;
    const QList<Alert> alerts{alert("handled", AlertKind::lowStock), alert("read", AlertKind::lowStock),
                              alert("off", AlertKind::overdueBalance), resolved,
                              alert("older", AlertKind::urgentRequest, kNow.addSecs(-7200)),
                              alert("new", AlertKind::urgentRequest, kNow)};
    const auto out = alertsToNotify({"handled"}, [](AlertKind k) { return k != AlertKind::overdueBalance; }, {"read"},
                                    alerts);
    QStringList ids;
    for (const Alert &x : out)
        ids << x.id;
    EXPECT_EQ(ids, (QStringList{"new", "older"}));
}

TEST(AlertTexts, NotificationBodyNamesNoPatient)
{
    const auto en = lookupAppLocalizations(QLocale(QLocale::English));
    const auto fa = lookupAppLocalizations(QLocale(QLocale::Persian));
    const Alert overdue = alert("o", AlertKind::overdueBalance);
    Alert low = alert("l", AlertKind::lowStock, kNow, {{"quantity", 2}});
    low.label = " Gloves ";
    Alert empty = alert("e", AlertKind::lowStock, kNow, {{"quantity", 0}});
    empty.label = "";
    const QString iso = QString(QChar(0x2068)) + "Gloves" + QChar(0x2069);
    const QString unnamed = QString(QChar(0x2068)) + "Unnamed item" + QChar(0x2069);

    EXPECT_EQ(alertNotificationBody(*en, {}, kNow), "");
    EXPECT_EQ(alertNotificationBody(*en, {overdue}, kNow), "1 new alert");
    EXPECT_EQ(alertNotificationBody(*en, {low}, kNow), iso + " is running low");
    EXPECT_EQ(alertNotificationBody(*en, {empty}, kNow), unnamed + " is out of stock");
    EXPECT_EQ(alertNotificationBody(*en, {low, low}, kNow), "2 new alerts");
    EXPECT_EQ(alertNotificationBody(*fa, {overdue}, kNow), QString::fromUtf8("۱ هشدار جدید"));
    EXPECT_EQ(alertNotificationBody(*fa, {low, overdue, overdue}, kNow), QString::fromUtf8("۳ هشدار جدید"));
    EXPECT_EQ(alertNotificationBody(*fa, {low}, kNow), iso + QString::fromUtf8(" رو به اتمام است"));

    // unconfirmed visits: tomorrow or an unreadable day by the tomorrow title, a later day by its name
    const Alert tomorrow = alert("u", AlertKind::unconfirmedTomorrow, kNow, {{"dateIso", "2025-03-06T00:00:00.000"}});
    const Alert unreadable = alert("u", AlertKind::unconfirmedTomorrow, kNow, {{"dateIso", "soon"}});
    const Alert saturday = alert("u", AlertKind::unconfirmedTomorrow, kNow, {{"dateIso", "2025-03-08T00:00:00.000"}});
    EXPECT_EQ(alertTitle(*en, tomorrow, kNow), "Tomorrow is not confirmed");
    EXPECT_EQ(alertTitle(*en, unreadable, kNow), "Tomorrow is not confirmed");
    EXPECT_EQ(alertTitle(*en, saturday, kNow), "Saturday, March 8, 2025 is not confirmed");
}

} // namespace
} // namespace orvik
