// The services page's holder on two devices of the stand-in: fee edits of different codes made at the
// same time both reach every device.
#include "services_fees_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;

TEST(ServicesFeesStandin, AFeeSetMeanwhileOnASecondDeviceForAnotherCodeSurvivesOnBoth)
{
    test::SyncWorld w;
    test::ServicesDevice a(w, QStringLiteral("services-a.db"));
    test::ServicesDevice b(w, QStringLiteral("services-b.db"));
    a.device.sync();
    b.device.sync();
    a.open();
    b.open();
    ASSERT_NE(a.storedCatalog(), QStringLiteral("<no row>"));

    // b sets its fee and sends it while a, still on the older row, sets another
    ASSERT_TRUE(test::run(b.state->setFee(QStringLiteral("D0120"), 200)));
    ASSERT_TRUE(b.device.settle());
    a.device.holdPushes = true;
    CustomServiceInput guard;
    guard.name = QStringLiteral("Night guard");
    guard.fee = 1250.5;
    ASSERT_TRUE(test::run(a.state->setFee(QStringLiteral("D0150"), 1250000)));
    ASSERT_TRUE(test::run(a.state->saveCustom(std::nullopt, guard)));
    a.device.holdPushes = false;
    ASSERT_TRUE(a.device.settle());
    a.device.sync();
    b.device.sync();

    for (test::ServicesDevice *d : {&a, &b}) {
        const ProcedureCatalog catalog = ProcedureCatalog::fromSettingsJson(d->storedCatalog());
        EXPECT_EQ(catalog.feeFor(QStringLiteral("D0120")), 200.0) << d->storedCatalog().toStdString();
        EXPECT_EQ(catalog.feeFor(QStringLiteral("D0150")), 1250000.0) << d->storedCatalog().toStdString();
        const QList<DentalProcedure> own = catalog.search(QStringLiteral("Night guard"), ProcedureCategory::adjunct);
        ASSERT_EQ(own.size(), 2) << d->storedCatalog().toStdString(); // the built-in one and the clinic's
        EXPECT_TRUE(own.back().isCustom);
        EXPECT_EQ(catalog.feeFor(own.back().code), 1250.5);
    }
    // the server holds both, the whole amounts as integers and the element with its code first
    const QString onServer = test::serverRow(w, QStringLiteral("clinic_settings"), a.clinicId())
                                 .value(QStringLiteral("procedure_catalog"))
                                 .toString();
    EXPECT_TRUE(onServer.contains(QStringLiteral(R"("D0120":200)"))) << onServer.toStdString();
    EXPECT_TRUE(onServer.contains(QStringLiteral(R"("D0150":1250000)"))) << onServer.toStdString();
    EXPECT_TRUE(onServer.contains(QStringLiteral(R"({"code":"CU-)"))) << onServer.toStdString();
    EXPECT_TRUE(a.failures.isEmpty());
    EXPECT_TRUE(b.failures.isEmpty());
}
