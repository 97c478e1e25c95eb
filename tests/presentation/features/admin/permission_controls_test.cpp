#include "presentation/features/admin/widgets/permission_controls.h"
#include "presentation/shared/kit/segmented_choice.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QAbstractButton>
#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

RolePermissionCell cellOf(bool appDefault, std::optional<bool> matrixValue)
{
    RolePermissionCell cell{Capability::userManagement, UserRole::receptionist};
    cell.appDefault = appDefault;
    cell.matrixValue = matrixValue;
    return cell;
}

} // namespace

TEST(PermissionControls, TheChoiceBarReportsATapAndAReadOnlyBarShowsTheChoiceWithoutTakingTaps)
{
    test::PageHost host(QStringLiteral("en"), {480, 200});
    auto *row = new QHBoxLayout(&host);
    QList<PermissionChoice> changes;
    auto *live = new PermissionChoiceBar(PermissionChoice::inherit, [&](PermissionChoice c) { changes << c; }, false,
                                         &host);
    auto *frozen = new PermissionChoiceBar(PermissionChoice::block, {}, false, &host);
    row->addWidget(live);
    row->addWidget(frozen);
    host.show();
    test::drainEvents();

    QTest::mouseClick(live->segments()->segment(QStringLiteral("allow")), Qt::LeftButton);
    EXPECT_EQ(changes, QList<PermissionChoice>{PermissionChoice::allow});
    EXPECT_EQ(live->choice(), PermissionChoice::allow);

    EXPECT_TRUE(frozen->readOnly());
    EXPECT_EQ(frozen->segments()->value(), QStringLiteral("block"));
    EXPECT_TRUE(frozen->segments()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(frozen->segments()->segment(QStringLiteral("allow"))->focusPolicy(), Qt::NoFocus);

    // busy: the segments give way to the progress mark
    live->setBusy(true);
    test::drainEvents();
    EXPECT_FALSE(live->segments()->isVisible());
    live->setBusy(false);
    test::drainEvents();
    EXPECT_TRUE(live->segments()->isVisible());
    EXPECT_EQ(live->segments()->segment(QStringLiteral("inherit"))->text(), QStringLiteral("Default"));
    test::renderToPng(&host, QStringLiteral("permission_choice_bars_en"), {480, 200});
}

TEST(PermissionControls, TheStateChipOutlinesOnlyAValueThatDiffersFromTheDefault)
{
    test::PageHost host(QStringLiteral("fa"), {320, 120});
    PermissionStateChip allowed(true, QString::fromUtf8("مجاز"), true, &host);
    PermissionStateChip refused(false, QString::fromUtf8("ممنوع"), false, &host);
    const RudodazaColors &c = Theme::mc(&host);
    EXPECT_TRUE(allowed.outlined());
    EXPECT_EQ(allowed.fill(), c.brandTint);
    EXPECT_FALSE(refused.outlined());
    EXPECT_EQ(refused.fill(), c.surfaceSunken);
    EXPECT_GT(allowed.sizeHint().width(), allowed.sizeHint().height());
}

TEST(PermissionControls, TheMatrixCellMenuNamesTheDefaultAndChecksTheRolesOwnValue)
{
    test::PageHost host(QStringLiteral("en"), {320, 120});
    struct Row {
        const char *name;
        RolePermissionCell cell;
        QString firstItem;
        int checked; // which item is ticked
    };
    const Row rows[] = {
        {"the default, not allowed", cellOf(false, std::nullopt), QStringLiteral("Default \u00B7 Not allowed"), 0},
        {"allowed by the role itself", cellOf(false, true), QStringLiteral("Default \u00B7 Not allowed"), 1},
        // set to the same value as the default: still the role's own value
        {"blocked, as is the default", cellOf(false, false), QStringLiteral("Default \u00B7 Not allowed"), 2},
        {"allowed by default", cellOf(true, std::nullopt), QStringLiteral("Default \u00B7 Allowed"), 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QList<std::optional<bool>> chosen;
        PermissionMatrixCell cell(row.cell, [&](std::optional<bool> v) { chosen << v; }, false,
                                  QStringLiteral("Receptionist: manage the team"), &host);
        EXPECT_TRUE(cell.interactive());
        QMenu *menu = cell.buildMenu();
        const QList<QAction *> items = menu->actions();
        ASSERT_EQ(items.size(), 3);
        EXPECT_EQ(items[0]->text(), row.firstItem);
        EXPECT_EQ(items[1]->text(), QStringLiteral("Allow"));
        EXPECT_EQ(items[2]->text(), QStringLiteral("Block"));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(items[i]->isChecked(), i == row.checked) << i;
        items[0]->trigger();
        EXPECT_EQ(chosen, QList<std::optional<bool>>{std::nullopt});
        delete menu;
    }
    // busy or without a change action the cell only shows itself
    PermissionMatrixCell busy(cellOf(true, std::nullopt), [](std::optional<bool>) {}, true, QStringLiteral("x"), &host);
    EXPECT_FALSE(busy.interactive());
    EXPECT_EQ(busy.focusPolicy(), Qt::NoFocus);
    PermissionMatrixCell shown(cellOf(true, std::nullopt), {}, false, QStringLiteral("Dentist: charting"), &host);
    EXPECT_FALSE(shown.interactive());
    EXPECT_EQ(shown.accessibleName(), QStringLiteral("Dentist: charting"));
}
