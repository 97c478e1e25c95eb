#include "presentation/features/devices/rules/device_card_plan.h"
#include "presentation/features/devices/rules/device_labels.h"

#include "data/datasources/remote/team_admin_call.h"
#include "l10n/app_localizations.h"
#include "presentation/features/admin/rules/team_rules.h"
#include "presentation/shared/chrome/device_request_banner.h"

#include <QLocale>
#include <QTimeZone>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QChar kFsi(0x2068);
const QChar kPdi(0x2069);

QString iso(const QString &text)
{
    return kFsi + text + kPdi;
}

std::shared_ptr<const AppLocalizations> texts(const char *language)
{
    return lookupAppLocalizations(QLocale(QString::fromLatin1(language)));
}

DeviceRecord row(const QString &id, const QString &user, const QString &hw = QStringLiteral("hw-1"))
{
    DeviceRecord r;
    r.id = id;
    r.userId = user;
    r.deviceId = QStringLiteral("inst-") + id;
    r.hwId = hw;
    r.platform = QStringLiteral("windows");
    return r;
}

DeviceGroup groupOf(const QList<DeviceRecord> &rows)
{
    QList<DeviceGroup> groups = DeviceRules::liveDevices(rows);
    if (groups.isEmpty())
        groups = DeviceRules::removedDevices(rows);
    return groups.value(0);
}

ClinicMember member(const QString &user, const QString &name, UserRole role = UserRole::dentist)
{
    ClinicMember m;
    m.userId = user;
    m.role = role;
    if (!name.isNull())
        m.displayName = name;
    return m;
}

QDateTime utc(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0), Qt::UTC);
}

} // namespace

TEST(DeviceLabels, EachPlatformHasItsWordsAndIcon)
{
    struct Case {
        const char *platform;
        QString english, persian;
        const char *icon;
    };
    const Case cases[] = {
        {"android", "Android", "اندروید", "smartphone"},
        {"ios", "iPhone / iPad", "آیفون یا آی\u200Cپد", "smartphone"},
        {"windows", "Windows", "ویندوز", "desktop_windows"},
        {"macos", "Mac", "مک", "laptop"},
        {"linux", "Linux", "لینوکس", "computer"},
        {"web", "Unknown device", "دستگاه ناشناس", "devices_other"},
        {"", "Unknown device", "دستگاه ناشناس", "devices_other"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.platform);
        const QString platform = QString::fromLatin1(c.platform);
        EXPECT_EQ(devicePlatformLabel(*texts("en"), platform), c.english);
        EXPECT_EQ(devicePlatformLabel(*texts("fa"), platform), c.persian);
        EXPECT_EQ(devicePlatformIcon(platform).name, QString::fromLatin1(c.icon));
        EXPECT_FALSE(devicePlatformIcon(platform).glyph().isNull());
    }
}

TEST(DeviceLabels, TheTitleIsTheNameElseThePlatform)
{
    DeviceRecord named = row(QStringLiteral("a"), QStringLiteral("u1"));
    named.displayName = QStringLiteral("  ");
    DeviceRecord other = row(QStringLiteral("b"), QStringLiteral("u2"));
    other.displayName = QStringLiteral("Reception PC");
    const DeviceGroup withName = groupOf({named, other});
    EXPECT_TRUE(deviceTitleIsName(withName));
    EXPECT_EQ(deviceTitle(*texts("en"), withName), QStringLiteral("Reception PC"));
    const DeviceGroup bare = groupOf({row(QStringLiteral("c"), QStringLiteral("u1"))});
    EXPECT_FALSE(deviceTitleIsName(bare));
    EXPECT_EQ(deviceTitle(*texts("fa"), bare), QStringLiteral("ویندوز"));
}

TEST(DeviceLabels, PeopleAreTheRostersLabelsSortedThenOneUnknownPerson)
{
    DeviceRecord a = row(QStringLiteral("a"), QStringLiteral("u-sara"));
    DeviceRecord b = row(QStringLiteral("b"), QStringLiteral("u-gone"));
    DeviceRecord r3 = row(QStringLiteral("c"), QStringLiteral("u-ali"));
    DeviceRecord d = row(QStringLiteral("d"), QStringLiteral("u-left"));
    DeviceRecord e = row(QStringLiteral("e"), QStringLiteral("u-prov"));
    const DeviceGroup machine = groupOf({a, b, r3, d, e});
    ClinicMember provider = member(QStringLiteral("u-prov"), QString(), UserRole::dentist);
    provider.providerId = QStringLiteral("p1");
    const QHash<QString, ClinicMember> roster{{QStringLiteral("u-sara"), member(QStringLiteral("u-sara"), QStringLiteral(" Sara "))},
                                              {QStringLiteral("u-ali"), member(QStringLiteral("u-ali"), QStringLiteral("\u202AAli"))},
                                              {QStringLiteral("u-prov"), provider}};
    const QHash<QString, QString> providers{{QStringLiteral("p1"), QStringLiteral("Dr. Kian, DDS")}};

    struct Case {
        const char *name;
        const char *language;
        QHash<QString, ClinicMember> members;
        QStringList people;
        QString line;
    };
    const Case cases[] = {
        {"without a roster nobody is named", "en", {}, {}, QString()},
        {"names sorted, the unknown last and once",
         "en",
         roster,
         {iso("Ali"), iso("Dr. Kian, DDS"), iso("Sara"), iso("Unknown person")},
         iso("Ali") + ", " + iso("Dr. Kian, DDS") + ", " + iso("Sara") + ", " + iso("Unknown person")},
        {"in Persian the Persian comma",
         "fa",
         roster,
         {iso("Ali"), iso("Dr. Kian, DDS"), iso("Sara"), iso("فرد نامشخص")},
         iso("Ali") + "، " + iso("Dr. Kian, DDS") + "، " + iso("Sara") + "، " + iso("فرد نامشخص")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto l10n = texts(c.language);
        const QStringList people = devicePeople(*l10n, machine, c.members, providers);
        EXPECT_EQ(people, c.people);
        EXPECT_EQ(devicePeopleLine(*l10n, people), c.line);
    }
}

TEST(DeviceLabels, TheDetailLineHasThePlatformCheckInAddedAndVersion)
{
    DeviceRecord seen = row(QStringLiteral("a"), QStringLiteral("u1"));
    seen.lastSeen = utc(2024, 3, 5);
    seen.firstSeen = utc(2024, 1, 2);
    seen.appVersion = QStringLiteral(" 1.4.0 ");
    DeviceRecord named = seen;
    named.displayName = QStringLiteral("Front desk");
    DeviceRecord fresh = row(QStringLiteral("b"), QStringLiteral("u1"));
    DeviceRecord waiting = fresh;
    waiting.blocked = true;
    waiting.blockedReason = DeviceRecord::awaitingApprovalReason;
    DeviceRecord removed = seen;
    removed.revoked = true;

    struct Case {
        const char *name;
        const char *language;
        DeviceRecord holder;
        QString line;
    };
    const Case cases[] = {
        {"checked in, added, versioned", "en", seen, "Last check-in Mar 5, 2024 · Added Jan 2, 2024 · " + iso("v1.4.0")},
        {"a named machine leads with its platform",
         "en",
         named,
         "Windows · Last check-in Mar 5, 2024 · Added Jan 2, 2024 · " + iso("v1.4.0")},
        {"never checked in and not blocked is active", "en", fresh, "Active"},
        {"never checked in and blocked says nothing of it", "en", waiting, ""},
        {"a removed machine has no check-in", "en", removed, "Added Jan 2, 2024 · " + iso("v1.4.0")},
        {"in Persian",
         "fa",
         seen,
         "آخرین اتصال ۱۵ اسفند ۱۴۰۲، افزوده\u200Cشده در ۱۲ دی ۱۴۰۲، " + iso("v1.4.0")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deviceDetailLine(*texts(c.language), groupOf({c.holder})), c.line);
    }
}

TEST(DeviceLabels, AFailedActionSaysWhyOrFallsBack)
{
    struct Case {
        const char *name;
        std::exception_ptr error;
        QString english;
    };
    const QString fallback = QStringLiteral("Couldn't remove the device. Try again.");
    const QString connection = QStringLiteral("This needs an internet connection. Check your connection and try again.");
    const QString owner = QStringLiteral("Only the clinic owner can do this.");
    const Case cases[] = {
        {"offline", std::make_exception_ptr(MemberAdminException(QStringLiteral("offline"))), connection},
        {"timeout", std::make_exception_ptr(MemberAdminException(QStringLiteral("timeout"))), connection},
        {"owner only", std::make_exception_ptr(MemberAdminException(QStringLiteral("owner_only"))), owner},
        {"not admin", std::make_exception_ptr(MemberAdminException(QStringLiteral("not_admin"))), owner},
        {"another refusal", std::make_exception_ptr(MemberAdminException(QStringLiteral("not_found"))), fallback},
        {"a network failure outside the calls", std::make_exception_ptr(std::runtime_error("Connection refused")),
         connection},
        {"anything else", std::make_exception_ptr(std::runtime_error("boom")), fallback},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deviceActionFailure(*texts("en"), c.error, fallback), c.english);
    }
    EXPECT_EQ(deviceActionFailure(*texts("fa"), cases[2].error, fallback),
              QStringLiteral("فقط مالک مطب می\u200Cتواند این کار را انجام دهد."));
}

TEST(DeviceLabels, AMemberIsNamedByNameElseProviderElseRole)
{
    ClinicMember named = member(QStringLiteral("u"), QStringLiteral("  Mina  "));
    ClinicMember provider = member(QStringLiteral("u"), QStringLiteral(" "));
    provider.providerId = QStringLiteral("p1");
    ClinicMember unlisted = provider;
    unlisted.providerId = QStringLiteral("p9");
    const QHash<QString, QString> names{{QStringLiteral("p1"), QStringLiteral(" Dr. Kian ")}};
    const auto en = texts("en");
    EXPECT_EQ(memberLabel(*en, named, names), QStringLiteral("Mina"));
    EXPECT_EQ(memberLabel(*en, provider, names), QStringLiteral("Dr. Kian"));
    EXPECT_EQ(memberLabel(*en, unlisted, names), QStringLiteral("Dentist"));
    EXPECT_EQ(memberLabel(*texts("fa"), member(QStringLiteral("u"), QString(), UserRole::receptionist), names),
              QStringLiteral("منشی"));
}

TEST(DeviceLabels, TheGridHasOneColumnPer360WithinOneToFour)
{
    const std::pair<int, int> cases[] = {{0, 1}, {359, 1}, {719, 1}, {720, 2}, {1079, 2}, {1440, 4}, {2000, 4}};
    for (const auto &[width, columns] : cases) {
        SCOPED_TRACE(width);
        EXPECT_EQ(deviceGridColumns(width), columns);
    }
}

TEST(DeviceCardPlan, TheViewerAndTheMachineDecideWhatACardOffers)
{
    DeviceRecord waitingRow = row(QStringLiteral("w"), QStringLiteral("u2"), QStringLiteral("hw-w"));
    waitingRow.blocked = true;
    waitingRow.blockedReason = DeviceRecord::awaitingApprovalReason;
    DeviceRecord inUseRow = row(QStringLiteral("i"), QStringLiteral("u1"), QStringLiteral("hw-i"));
    inUseRow.approvedAt = utc(2024, 1, 1);
    DeviceRecord removedRow = row(QStringLiteral("r"), QStringLiteral("u3"), QStringLiteral("hw-r"));
    removedRow.revoked = true;
    DeviceRecord heldRow = row(QStringLiteral("h"), QStringLiteral("u4"), QStringLiteral("hw-h"));
    heldRow.blocked = true;
    heldRow.blockedReason = QStringLiteral("policy");
    const DeviceGroup waiting = groupOf({waitingRow});
    const DeviceGroup inUse = groupOf({inUseRow});
    const DeviceGroup removed = groupOf({removedRow});
    const DeviceGroup held = groupOf({heldRow});
    using A = DeviceCardPlan::Action;

    struct Case {
        const char *name;
        DeviceGroup group;
        bool mayManage;
        bool anyApproved;
        std::optional<QString> thisDevice;
        std::optional<QString> busy;
        DeviceCardPlan plan;
    };
    const Case cases[] = {
        {"the owner decides on a waiting machine", waiting, true, true, {}, {}, {.decision = true, .rename = true}},
        {"no rename before any approval", waiting, true, false, {}, {}, {.decision = true}},
        {"the owner's own waiting machine is no decision",
         waiting, true, true, QStringLiteral("inst-w"), {},
         {.rename = true, .thisDevice = true, .ownDeviceNote = true}},
        {"a manager sees a waiting machine without buttons", waiting, false, true, {}, {}, {}},
        {"a machine in use can be removed", inUse, true, true, {}, {}, {.action = A::remove, .rename = true}},
        {"the owner's own machine: no action, the note, the rename",
         inUse, true, true, QStringLiteral("inst-i"), {},
         {.rename = true, .thisDevice = true, .ownDeviceNote = true}},
        {"a removed machine is allowed again, never renamed", removed, true, true, {}, {}, {.action = A::allowAgain}},
        {"a machine held for another reason can be removed", held, true, true, {}, {}, {.action = A::remove, .rename = true}},
        {"while another machine's action runs nothing can be pressed",
         inUse, true, true, {}, QStringLiteral("w"),
         {.action = A::remove, .rename = true, .enabled = false}},
        {"the running card says so", inUse, true, true, {}, QStringLiteral("i"),
         {.action = A::remove, .rename = true, .running = true, .enabled = false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceBoardState state;
        state.anyApproved = c.anyApproved;
        state.thisDeviceId = c.thisDevice;
        state.busyRowId = c.busy;
        EXPECT_EQ(deviceCardPlan(state, c.group, c.mayManage), c.plan);
    }
}

TEST(DeviceRequestBanner, ShowsTheCountOnlyToAnOwnerWithDevicesWaitingAwayFromTheDevicesPage)
{
    struct Case {
        const char *name;
        bool mayManage;
        bool built;
        int waiting;
        const char *location;
        std::optional<int> shown;
    };
    const Case cases[] = {
        {"the owner on a shell screen", true, true, 1, "/home", 1},
        {"three waiting", true, true, 3, "/patients", 3},
        {"a receptionist never", false, true, 3, "/home", std::nullopt},
        {"no watcher yet", true, false, 0, "/home", std::nullopt},
        {"nothing waits", true, true, 0, "/home", std::nullopt},
        {"on the devices page", true, true, 2, "/admin/devices", std::nullopt},
        {"below the devices page", true, true, 2, "/admin/devices/x", 2},
        {"no location read", true, true, 2, "", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeviceRequestBanner::countToShow(c.mayManage, c.built, c.waiting, QString::fromLatin1(c.location)),
                  c.shown);
    }
    EXPECT_EQ(texts("en")->devicesWaitingForYou(1), QStringLiteral("1 device is waiting for you"));
    EXPECT_EQ(texts("en")->devicesWaitingForYou(3), QStringLiteral("3 devices are waiting for you"));
    EXPECT_EQ(texts("fa")->devicesWaitingForYou(1), QStringLiteral("۱ دستگاه منتظر شماست"));
    EXPECT_EQ(texts("fa")->devicesWaitingForYou(3), QStringLiteral("۳ دستگاه منتظر شماست"));
}
