// One search keystroke on a price list of 300 services: the page's filters over its one model against
// the whole rebuild of cards and row widgets the page did before, both measured in this run.
#include "presentation/features/services/services_fees_page.h"

#include "data/local/config/clinic_config.h"
#include "presentation/features/settings/settings_fakes_fixture.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/adaptive_layouts.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdio>

using namespace orvik;

namespace {

// The rebuild as the page did it on every change: a new grid, a card per category, a row widget per
// service with its fee label and, for the clinic's own, a menu button and its menu.
QWidget *rebuiltGrid(QWidget *parent, const ProcedureCatalog &catalog, const QString &query, bool persian)
{
    auto *gridHolder = new QWidget(parent);
    auto *grid = new ResponsiveGrid(gridHolder, ResponsiveGrid::Options{440, 4, 14, 14});
    for (const ServiceBlock &block : serviceBlocks(catalog, query)) {
        auto *inner = new QWidget;
        auto *column = new QVBoxLayout(inner);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *label = styledLabel(inner, procedureCategoryLabel(block.category, persian), &RudodazaText::labelStrong,
                                  &RudodazaColors::brand, false);
        label->setContentsMargins(12, 0, 12, 8);
        column->addWidget(label);
        for (const DentalProcedure &procedure : block.procedures) {
            auto *trailing = new QWidget;
            auto *trailingRow = new QHBoxLayout(trailing);
            trailingRow->setContentsMargins(0, 0, 0, 0);
            trailingRow->setSpacing(4);
            const std::optional<double> fee = catalog.feeFor(procedure.code);
            const bool hasFee = fee && *fee > 0;
            trailingRow->addWidget(styledLabel(trailing,
                                               hasFee ? ClinicConfig::instance().isolatedMoney(persian, *fee)
                                                      : QStringLiteral("No fee set"),
                                               &RudodazaText::body,
                                               hasFee ? &RudodazaColors::ink : &RudodazaColors::inkMuted, false));
            if (procedure.isCustom) {
                auto *more = new QToolButton(trailing);
                more->setAutoRaise(true);
                more->setPopupMode(QToolButton::InstantPopup);
                auto *menu = new QMenu(more);
                menu->addAction(QStringLiteral("Edit"));
                menu->addAction(QStringLiteral("Delete"));
                more->setMenu(menu);
                trailingRow->addWidget(more);
            }
            ListRow::Args args;
            args.title = procedure.name(persian);
            args.directed = true;
            args.maxLines = 2;
            args.trailing = trailing;
            args.insets = QMargins(12, 8, procedure.isCustom ? 4 : 12, 8);
            args.onTap = [] {};
            auto *line = new ListRow(args, inner);
            line->title()->setTextStyle(&RudodazaText::body, &RudodazaColors::ink);
            line->setMinimumHeight(48);
            column->addWidget(line);
        }
        grid->addWidget(new AppCard(inner, gridHolder, QMargins(4, 12, 4, 8)));
    }
    return gridHolder;
}

QString threeHundredServices()
{
    QStringList custom;
    QStringList fees;
    for (int i = 0; i < 300 - static_cast<int>(builtInProcedures().size()); ++i) {
        const QString code = QStringLiteral("CU-%1").arg(i, 8, 16, QLatin1Char('0'));
        custom << QStringLiteral(R"({"code":"%1","name":"Own service %2 of the clinic","minutes":30})").arg(code).arg(i);
        fees << QStringLiteral(R"("%1":%2)").arg(code).arg(1000 * (i + 1));
    }
    return QStringLiteral(R"({"fees":{%1},"custom":[%2]})").arg(fees.join(','), custom.join(','));
}

} // namespace

TEST(ServicesFeesPage, DISABLED_BenchmarkOneSearchKeystrokeOnThreeHundredServices)
{
    auto store = std::make_shared<test::FakeSettingsStore>();
    ClinicSettings row(QStringLiteral("c1"));
    row.currencySymbol = QStringLiteral("$");
    row.procedureCatalogJson = threeHundredServices();
    store->row = row;
    ClinicConfig::instance().apply(row);
    const ProcedureCatalog catalog = ProcedureCatalog::fromSettingsJson(row.procedureCatalogJson);
    ASSERT_EQ(catalog.procedures().size(), 300);

    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    ServicesFeesActions actions;
    actions.clinicId = [] { return QStringLiteral("c1"); };
    actions.settings = store;
    actions.configuredCatalog = [] { return ClinicConfig::instance().procedureCatalog; };
    actions.money = [](bool persian, double amount) { return ClinicConfig::instance().isolatedMoney(persian, amount); };
    auto *page = new ServicesFeesPage(actions, &host);
    layout->addWidget(page);
    host.show();
    test::waitUntil([page] { return !page->cubit().state().loading; });
    test::drainEvents();

    // the rebuild, in a scrolling column of the same host, as the page had it
    test::PageHost oldHost(QStringLiteral("en"), QSize(1280, 800));
    auto *scroll = new QScrollArea(&oldHost);
    scroll->setWidgetResizable(true);
    auto *column = new QWidget(scroll);
    auto *columnLayout = new QVBoxLayout(column);
    scroll->setWidget(column);
    auto *oldLayout = new QVBoxLayout(&oldHost);
    oldLayout->addWidget(scroll);
    QWidget *grid = rebuiltGrid(column, catalog, QString(), false);
    columnLayout->addWidget(grid);
    oldHost.show();
    test::drainEvents();

    constexpr int kRounds = 10;
    const QStringList keystrokes{QStringLiteral("o"), QString()};
    QElapsedTimer clock;
    qint64 modelNs = 0;
    qint64 rebuildNs = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (const QString &text : keystrokes) {
            clock.start();
            if (text.isEmpty()) {
                QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
                QCoreApplication::sendEvent(page->searchField()->lineEdit(), &erase);
            } else {
                test::typeKeys(page->searchField()->lineEdit(), text);
            }
            // each side's own layout and paint run to the end here, so neither is billed for the other's
            test::drainEvents();
            modelNs += clock.nsecsElapsed();

            clock.start();
            delete grid;
            grid = rebuiltGrid(column, catalog, text, false);
            columnLayout->addWidget(grid);
            test::drainEvents();
            rebuildNs += clock.nsecsElapsed();
        }
    }
    const double ratio = static_cast<double>(modelNs) / static_cast<double>(rebuildNs);
    std::printf("services search keystroke, 300 services, %d keystrokes: model %.2f ms, rebuild %.2f ms each; "
                "ratio %.3f (goal <= 0.1)\n",
                kRounds * 2, modelNs / 1e6 / (kRounds * 2), rebuildNs / 1e6 / (kRounds * 2), ratio);
    EXPECT_LE(ratio, 0.1);
    ClinicConfig::instance().clear();
}
