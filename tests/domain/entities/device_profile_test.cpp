#include "domain/entities/device_profile.h"
#include "domain/entities/usb_device.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace orvik;

TEST(UsbDevice, EqualByIdsAndPrintedWithItsName)
{
    const UsbDevice bare{QStringLiteral("abcd"), QStringLiteral("1234"), std::nullopt};
    const UsbDevice named{QStringLiteral("abcd"), QStringLiteral("1234"), QStringLiteral("Sensor")};
    EXPECT_EQ(bare.toString(), QStringLiteral("UsbDevice(abcd:1234)"));
    EXPECT_EQ(named.toString(), QStringLiteral("UsbDevice(abcd:1234 Sensor)"));
    EXPECT_EQ(bare, named);
    EXPECT_NE(bare, (UsbDevice{QStringLiteral("abcd"), QStringLiteral("1235"), std::nullopt}));
    EXPECT_EQ((QSet<UsbDevice>{bare, named}).size(), 1);
}

TEST(DeviceProfile, MatchesFoldersAndTwainSourcesByLowerCaseFragments)
{
    DeviceProfile p;
    p.brand = QStringLiteral("Acme");
    p.methods = {CaptureMethod::twain, CaptureMethod::hotFolder};
    p.matchKeywords = {QString(), QStringLiteral("acmeview")};
    p.twainHint = QStringLiteral("acme xr");
    EXPECT_TRUE(p.supports(CaptureMethod::hotFolder));
    EXPECT_FALSE(p.supports(CaptureMethod::dicomStoreScp));
    EXPECT_TRUE(p.matchesName(QStringLiteral("C:/Users/Clinic/AcmeView/Export")));
    EXPECT_FALSE(p.matchesName(QStringLiteral("D:/Images"))); // the empty keyword matches nothing
    EXPECT_TRUE(p.matchesTwainSource(QStringLiteral("ACME XR Sensor 2.1")));
    EXPECT_FALSE(p.matchesTwainSource(QStringLiteral("Other Scanner")));

    p.twainHint.clear();
    EXPECT_FALSE(p.matchesTwainSource(QStringLiteral("Any source")));
}
