#include "app/areas/areas.h"
#include "app/injection.h"
#include "core/prefs/preferences_store.h"
#include "core/secure/in_memory_secure_storage.h"
#include "data/local/schema/schema.h"
#include "data/sync/sync_engine.h"
#include "presentation/router/page_registry.h"
#include "presentation/router/route_table.h"
#include "support/test_env.h"

#include "app/sync_start_order_fixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace orvik;

namespace {

// Page classes of the route table whose screen has not landed: they show the "not available in this
// version yet" page on purpose. A screen that lands takes its class off this list.
const QStringList kPagesNotYetLanded = {
    "OdontogramPage",
    "PerioPage",
    "RadiologyPage",
    "RadiographComparePage",
    "RadiographMountsPage",
    "MountEditorPage",
    "PathologyPage",
    "EtiologyPage",
    "RemindersPage",
    "ClinicalNotesPage",
    "ConsentPage",
    "IntakeFormPage",
    "PatientFormsPage",
    "PatientInsurancePage",
    "CommunicationLogPage",
    "PatientDocumentsPage",
    "PatientTimelinePage",
    "FamilyPage",
    "ClaimPage",
    "TreatmentPlanPage",
    "PlanDetailPage",
    "PrescriptionPage",
    "AlertCenterPage",
    "SensorSetupPage",
    "PathologyHistoryPage",
    "PathologyResultDetailPage",
    "EtiologyHistoryPage",
    "EtiologyResultDetailPage",
    "LabCasePage",
    "LabCasesDuePage",
    "ReportingDashboardPage",
    "InsuranceReceivablesPage",
    "InsightDrilldownPage",
    "InventoryPage",
    "TriagePage",
    "RecallsPage",
    "ReactivationPage",
    "ConfirmationsPage",
    "BirthdaysPage",
    "WaitlistPage",
    "BookingLinkPage",
    "ReportsPage",
    "MyProductionPage",
    "FormTemplatesPage",
    "InsuranceContractsPage",
};

QString listed(const QStringList &items)
{
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// What is wrong with the declarations, one line per fault; empty when they match the sync start.
QStringList declarationFaults(const std::vector<AreaModule> &areas)
{
    QStringList faults;
    const auto &order = test::clinicTouchOrder();
    std::map<QString, QStringList> servedBy; // table -> declaring stores
    QStringList names;
    for (const AreaModule &area : areas) {
        for (const StoreDeclaration &store : area.stores) {
            if (names.contains(store.name))
                faults << store.name + QStringLiteral(" is declared twice");
            names << store.name;
            for (const QString &table : store.tables)
                servedBy[table] << store.name;
            int place = 0;
            for (std::size_t i = 0; i < order.size(); ++i)
                if (store.name == QLatin1String(order[i].name))
                    place = int(i) + 1;
            if (place == 0) {
                faults << store.name + QStringLiteral(" (area ") + area.name
                        + QStringLiteral(") is not a store of the sync start");
                continue;
            }
            const auto &expected = order[std::size_t(place - 1)];
            if (store.touchRank != place)
                faults << store.name + QStringLiteral(" has touch rank ") + QString::number(store.touchRank)
                        + QStringLiteral(", its place is ") + QString::number(place);
            if (store.tables != expected.tables)
                faults << store.name + QStringLiteral(" declares ") + listed(store.tables)
                        + QStringLiteral(", it serves ") + listed(expected.tables);
            if (store.lab != test::kLabTouchOrder.contains(store.name))
                faults << store.name
                        + (store.lab
                               ? QStringLiteral(" is synced for lab work but a lab member's start does not touch it")
                               : QStringLiteral(" is touched by a lab member's start but not declared for lab work"));
        }
    }
    QStringList synced;
    for (const db::TableDef *table : db::allTables())
        if (!test::kDeviceOnlyTables.contains(table->sqlName))
            synced << table->sqlName;
    for (const QString &table : synced) {
        const QStringList stores = servedBy.count(table) ? servedBy[table] : QStringList();
        if (test::kTablesNotYetServed.contains(table)) {
            if (!stores.isEmpty())
                faults << table + QStringLiteral(" is served by ") + listed(stores)
                        + QStringLiteral(": take it off the list of tables not yet served");
        } else if (stores.isEmpty()) {
            faults << table + QStringLiteral(" is served by no declared store");
        } else if (stores.size() > 1) {
            faults << table + QStringLiteral(" is served by more than one store: ") + listed(stores);
        }
    }
    for (const auto &[table, stores] : servedBy)
        if (!synced.contains(table))
            faults << table + QStringLiteral(" (") + listed(stores)
                    + QStringLiteral(") is not a synced table of the schema");
    return faults;
}

void setUpRegistry()
{
    sl().registerSingleton<PreferencesStore>(PreferencesStore::inMemory());
    sl().registerSingleton<SecureStorage>(std::make_shared<InMemorySecureStorage>());
    test::run(setupInjection());
}

void collectPageClasses(const std::vector<RouteDef> &routes, QStringList &classes)
{
    for (const RouteDef &route : routes) {
        if (!route.isRedirect() && !classes.contains(route.pageClass))
            classes << route.pageClass;
        collectPageClasses(route.children, classes);
    }
}

} // namespace

TEST(AreaDeclarations, EverySyncedTableOfALandedStoreIsDeclaredOnceWhereTheSyncStartTouchesIt)
{
    const QStringList faults = declarationFaults(applicationAreas());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST(AreaDeclarations, AStoreLeftOutOfItsAreaIsNamedByItsTables)
{
    std::vector<AreaModule> areas = applicationAreas();
    for (AreaModule &area : areas)
        std::erase_if(area.stores,
                      [](const StoreDeclaration &s) { return s.name == QLatin1String("ClinicMemberRepository"); });
    const QStringList faults = declarationFaults(areas);
    EXPECT_EQ(faults,
              (QStringList{"clinic_members is served by no declared store",
                           "member_doctor_links is served by no declared store"}));
}

TEST(AreaDeclarations, AClinicMembersStartRegistersTheTablesInTheDeclaredOrder)
{
    setUpRegistry();
    const auto engine = sl().get<SyncEngine>();
    for (const StoreDeclaration *store : syncStartStores(false))
        store->touch();
    EXPECT_EQ(engine->registeredTables(), test::expectedPullOrder(false));
}

TEST(AreaDeclarations, ALabMembersStartRegistersOnlyTheLabTables)
{
    setUpRegistry();
    const auto engine = sl().get<SyncEngine>();
    QStringList touched;
    for (const StoreDeclaration *store : syncStartStores(true)) {
        touched << store->name;
        store->touch();
    }
    EXPECT_EQ(touched, (QStringList{"PatientRepository", "LabCaseRepository", "ClinicSettingsRepository"}));
    EXPECT_EQ(engine->registeredTables(), test::expectedPullOrder(true));
}

TEST(AreaDeclarations, EveryPageOfTheRouteTableResolvesOrIsKnownNotToHaveLanded)
{
    registerAreaPages();
    QStringList classes;
    collectPageClasses(appRoutes(), classes);
    for (const QString &pageClass : classes) {
        if (kPagesNotYetLanded.contains(pageClass))
            EXPECT_FALSE(PageRegistry::has(pageClass))
                << pageClass.toStdString() << " has landed: take it off the list of pages not yet landed";
        else
            EXPECT_TRUE(PageRegistry::has(pageClass)) << pageClass.toStdString() << " has no page factory";
    }
    for (const QString &pageClass : kPagesNotYetLanded)
        EXPECT_TRUE(classes.contains(pageClass)) << pageClass.toStdString() << " is not in the route table";
    PageRegistry::resetForTests();
}
