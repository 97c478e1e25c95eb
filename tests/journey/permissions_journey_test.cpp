// In the real window, as the clinic's owner: Team → "Roles & permissions" → a cell of the matrix allowed through its
// menu by the keyboard, the notice and the server's role row; back to the roster → a member's "Permissions" →
// "Block" on a row, the notice and the server's member row.
#include "journey/journey_driver.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

using orvik::test::Journey;
using orvik::test::JourneyOptions;
using orvik::test::JourneyWidget;

namespace {

bool throughPalette(Journey &journey, const QString &query, const QString &location)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        journey.press(QStringLiteral("ctrl+k"));
        if (!journey.waitFor(QStringLiteral("paletteQuery"), 4000) || !journey.fill(QStringLiteral("paletteQuery"), query))
            continue;
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        journey.press(QStringLiteral("Return"));
        if (journey.waitForLocation(location, 8000))
            return true;
        journey.press(QStringLiteral("Escape"));
    }
    return false;
}

// The server's JSON column, whether it came back as an object or as its text.
QJsonObject jsonColumn(const QJsonObject &row, const QString &column)
{
    const QJsonValue value = row.value(column);
    return value.isString() ? QJsonDocument::fromJson(value.toString().toUtf8()).object() : value.toObject();
}

QJsonObject rowWhere(Journey &journey, const QString &table, const QString &column, const QString &value)
{
    for (const QJsonValue &v : journey.serverRows(table))
        if (v.toObject().value(column).toString() == value)
            return v.toObject();
    return {};
}

std::optional<JourneyWidget> shownWith(Journey &journey, const QString &name, const QString &part)
{
    for (const JourneyWidget &w : journey.findAll(name))
        if (w.visible && (w.text.contains(part) || w.accessibleName.contains(part)))
            return w;
    return std::nullopt;
}

} // namespace

TEST(PermissionsJourney, TheOwnerAllowsARoleCellThenBlocksOneCapabilityForAMember)
{
    Journey owner(JourneyOptions::shell());
    ASSERT_TRUE(owner.started()) << owner.failure().toStdString();
    ASSERT_TRUE(owner.signIn(QStringLiteral("owner")));
    ASSERT_TRUE(owner.waitForLocation(QStringLiteral("/home"))) << owner.location().toStdString();
    ASSERT_TRUE(throughPalette(owner, QStringLiteral("Team"), QStringLiteral("/admin/team"))) << owner.location().toStdString();
    ASSERT_TRUE(owner.waitFor(QStringLiteral("team:rolesButton"), 20000));
    for (int attempt = 0; attempt < 3 && owner.location() != QStringLiteral("/admin/roles"); ++attempt) {
        owner.click(QStringLiteral("team:rolesButton"));
        owner.waitForLocation(QStringLiteral("/admin/roles"), 6000);
    }
    ASSERT_EQ(owner.location(), QStringLiteral("/admin/roles"));
    ASSERT_TRUE(owner.waitFor(QStringLiteral("cell:receptionist:clinicalChartRead"), 20000));
    owner.screenshot(QStringLiteral("permissions_1_roles"));

    // the cell's menu, by the keyboard: Default, Allow, Block; the receptionist may open clinical records now
    const QString cell = QStringLiteral("cell:receptionist:clinicalChartRead");
    bool allowed = false;
    for (int attempt = 0; attempt < 3 && !allowed; ++attempt) {
        owner.click(cell);
        if (!owner.waitFor(QStringLiteral("permissionMatrixMenu"), 4000))
            continue;
        owner.screenshot(QStringLiteral("permissions_2_cell_menu"));
        owner.press(QStringLiteral("Down"));
        owner.press(QStringLiteral("Down"));
        owner.press(QStringLiteral("Return"));
        allowed = orvik::test::waitUntil(
            [&] {
                const QJsonObject row = rowWhere(owner, QStringLiteral("clinic_roles"), QStringLiteral("role"),
                                                 QStringLiteral("receptionist"));
                return jsonColumn(row, QStringLiteral("permissions")).value(QStringLiteral("clinicalChartRead"))
                    == QJsonValue(true);
            },
            8000);
    }
    ASSERT_TRUE(allowed);
    EXPECT_TRUE(orvik::test::waitUntil(
        [&] {
            return shownWith(owner, QStringLiteral("appNoticeText"), QStringLiteral("is now allowed for Receptionist"))
                .has_value();
        },
        6000));
    owner.screenshot(QStringLiteral("permissions_3_cell_saved"));

    // back to the roster, then the receptionist's own permissions
    owner.press(QStringLiteral("alt+Left"));
    ASSERT_TRUE(owner.waitForLocation(QStringLiteral("/admin/team"), 8000)) << owner.location().toStdString();
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        const auto menu = shownWith(owner, QStringLiteral("team:menu"), QStringLiteral("Mina Karimi"));
        ASSERT_TRUE(menu.has_value());
        owner.click(menu->accessibleName);
        if (!owner.waitFor(QStringLiteral("team:action:5"), 4000)) {
            owner.press(QStringLiteral("Escape"));
            continue;
        }
        owner.click(QStringLiteral("team:action:5"));
        opened = owner.waitFor(QStringLiteral("memberbar:userManagement"), 8000);
    }
    ASSERT_TRUE(opened) << owner.location().toStdString();
    EXPECT_TRUE(owner.location().endsWith(QStringLiteral("/permissions"))) << owner.location().toStdString();
    owner.screenshot(QStringLiteral("permissions_4_member"));

    const QString memberId = owner.location().section(QLatin1Char('/'), 3, 3);
    bool memberBlocked = false;
    for (int attempt = 0; attempt < 3 && !memberBlocked; ++attempt) {
        owner.clickWithin(QStringLiteral("memberbar:userManagement"), QStringLiteral("block"));
        memberBlocked = orvik::test::waitUntil(
            [&] {
                const QJsonObject row = rowWhere(owner, QStringLiteral("clinic_members"), QStringLiteral("id"), memberId);
                return jsonColumn(row, QStringLiteral("capabilities")).value(QStringLiteral("userManagement"))
                    == QJsonValue(false);
            },
            8000);
    }
    ASSERT_TRUE(memberBlocked);
    EXPECT_TRUE(orvik::test::waitUntil(
        [&] { return shownWith(owner, QStringLiteral("appNoticeText"), QStringLiteral("is now blocked for")).has_value(); },
        6000));
    owner.screenshot(QStringLiteral("permissions_5_member_blocked"));
}
