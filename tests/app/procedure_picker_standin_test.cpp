// The procedure picker on one stand-in device and the services page's holder on another: a custom service
// and its first fee made while picking reach the clinic's settings row and the other device.
#include "services_fees_fixture.h"

#include "core/prefs/preferences_store.h"
#include "presentation/features/treatment_plan/widgets/procedure_picker.h"
#include "support/page_world.h"

#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

ProcedurePickerActions pickerOn(test::ServicesDevice &d, bool canSave, QList<ProcedureDetailResult> *answers)
{
    ProcedurePickerActions a;
    a.configuredCatalog = [] { return ProcedureCatalog::builtIn(); };
    a.focusCategories = [] { return QStringList(); };
    const QString clinic = d.clinicId();
    a.catalogStore.clinicId = [clinic] { return clinic; };
    a.catalogStore.settings = d.store;
    a.catalogStore.applyConfig = [&d](const ClinicSettings &saved) { d.applied << saved; };
    a.preferences = PreferencesStore::inMemory();
    a.canSavePrices = [canSave] { return canSave; };
    a.money = [](bool, double amount) { return QStringLiteral("$") + QString::number(amount); };
    a.askDetail = [answers](QWidget *, ProcedureDetailDialog::Args) -> QCoro::Task<std::optional<ProcedureDetailResult>> {
        if (answers->isEmpty())
            co_return std::nullopt;
        co_return answers->takeFirst();
    };
    return a;
}

QList<PickedProcedure> pickNightGuard(test::ServicesDevice &d, bool canSave)
{
    QList<ProcedureDetailResult> answers;
    ProcedureDetailResult custom;
    custom.fee = 80;
    custom.name = QStringLiteral("Night guard");
    custom.savePrice = canSave; // ticked by default for a first fee
    answers << custom;
    test::PageHost host(QStringLiteral("en"), QSize(680, 800));
    host.show();
    std::optional<std::optional<QList<PickedProcedure>>> result;
    auto opening = [&]() -> QCoro::Task<> { result = co_await showProcedurePicker(&host, pickerOn(d, canSave, &answers)); };
    auto running = opening();
    auto *sheet = host.findChild<ProcedurePickerSheet *>();
    EXPECT_NE(sheet, nullptr);
    if (!sheet)
        return {};
    test::run(sheet->openCustom());
    sheet->finishButton()->click();
    EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    return result && *result ? **result : QList<PickedProcedure>();
}

} // namespace

TEST(ProcedurePickerStandin, ANewServiceAndItsFirstFeeReachTheClinicAndTheOtherDevice)
{
    test::SyncWorld w;
    test::ServicesDevice a(w, QStringLiteral("picker-a.db"));
    test::ServicesDevice b(w, QStringLiteral("picker-b.db"));
    a.device.sync();
    b.device.sync();
    b.open();
    // b sets a fee of another code, which a has not pulled yet
    ASSERT_TRUE(test::run(b.state->setFee(QStringLiteral("D0120"), 200)));
    ASSERT_TRUE(b.device.settle());

    const QList<PickedProcedure> picks = pickNightGuard(a, true);
    ASSERT_EQ(picks.size(), 1);
    const QString code = picks.first().code;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^CU-[0-9a-f]{8}$")).match(code).hasMatch()) << code.toStdString();
    EXPECT_EQ(picks.first().fee, 80);
    ASSERT_EQ(a.applied.size(), 1);
    ASSERT_TRUE(a.device.settle());
    a.device.sync();
    b.device.sync();

    const QString onServer = test::serverRow(w, QStringLiteral("clinic_settings"), a.clinicId())
                                 .value(QStringLiteral("procedure_catalog"))
                                 .toString();
    EXPECT_TRUE(onServer.contains(QStringLiteral("\"%1\":80").arg(code))) << onServer.toStdString();
    EXPECT_TRUE(onServer.contains(QStringLiteral(R"("D0120":200)"))) << onServer.toStdString();
    EXPECT_TRUE(onServer.contains(QStringLiteral(R"({"code":")") + code)) << onServer.toStdString();
    for (test::ServicesDevice *d : {&a, &b}) {
        const ProcedureCatalog catalog = ProcedureCatalog::fromSettingsJson(d->storedCatalog());
        EXPECT_EQ(catalog.feeFor(QStringLiteral("D0120")), 200.0);
        EXPECT_EQ(catalog.feeFor(code), 80.0);
    }
    // the services page of b lists the new service after its pull
    b.open();
    const auto listed = b.state->state().catalog.byCode(code);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->nameEn, QStringLiteral("Night guard"));
}

TEST(ProcedurePickerStandin, AMemberWhoMayNotSavePricesGetsAOneOffPickAndWritesNothing)
{
    test::SyncWorld w;
    // the dentist account: chart writes, but not the clinic's settings
    test::ServicesDevice a(w, QStringLiteral("picker-c.db"), QStringLiteral("dentist"));
    a.device.sync();
    const QString before = a.storedCatalog();
    const QList<PickedProcedure> picks = pickNightGuard(a, false);
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks.first().code, QStringLiteral("CUSTOM"));
    EXPECT_EQ(picks.first().name, QStringLiteral("Night guard"));
    EXPECT_TRUE(a.applied.isEmpty());
    EXPECT_EQ(a.storedCatalog(), before);
    EXPECT_TRUE(a.catalogOps().isEmpty());
}
