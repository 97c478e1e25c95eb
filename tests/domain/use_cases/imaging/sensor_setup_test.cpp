#include "domain/catalogs/device_catalog.h"
#include "domain/use_cases/imaging/sensor_setup.h"

#include "support/test_env.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

UsbDevice usb(const char *vendor, const char *product, std::optional<QString> name)
{
    return {QString::fromUtf8(vendor), QString::fromUtf8(product), std::move(name)};
}

UsbDevice named(const char *name)
{
    return usb("1234", "abcd", QString::fromUtf8(name));
}

QString methodName(CaptureMethod m)
{
    switch (m) {
    case CaptureMethod::twain: return QStringLiteral("twain");
    case CaptureMethod::hotFolder: return QStringLiteral("hotFolder");
    case CaptureMethod::dicomStoreScp: return QStringLiteral("dicomStoreScp");
    case CaptureMethod::dicomWorklist: return QStringLiteral("dicomWorklist");
    case CaptureMethod::vendorSdk: return QStringLiteral("vendorSdk");
    }
    return {};
}

QStringList strings(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &e : v.toArray())
        out.append(e.toString());
    return out;
}

} // namespace

TEST(DeviceCatalog, MatchesTheTranscribedRows)
{
    QFile file(test::sourcePath(QStringLiteral("domain/catalogs/fixtures/device_catalog.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray rows = QJsonDocument::fromJson(file.readAll()).array();
    const QList<DeviceProfile> &catalog = deviceCatalog();
    ASSERT_EQ(rows.size(), 18);
    ASSERT_EQ(catalog.size(), 18);
    for (int i = 0; i < 18; ++i) {
        const QJsonObject row = rows[i].toObject();
        const DeviceProfile &p = catalog[i];
        SCOPED_TRACE(p.brand.toStdString());
        EXPECT_EQ(p.brand, row[QStringLiteral("brand")].toString());
        EXPECT_EQ(p.model, row[QStringLiteral("model")].toString());
        QStringList methods;
        for (CaptureMethod m : p.methods)
            methods.append(methodName(m));
        EXPECT_EQ(methods, strings(row[QStringLiteral("methods")]));
        EXPECT_EQ(p.matchKeywords, strings(row[QStringLiteral("keywords")]));
        EXPECT_EQ(p.twainHint, row[QStringLiteral("twain")].toString());
        EXPECT_EQ(p.vendorOnly, row[QStringLiteral("vendorOnly")].toBool());
        EXPECT_EQ(p.platforms, strings(row[QStringLiteral("platforms")]));
        EXPECT_EQ(p.driverNoteEn, row[QStringLiteral("hintEn")].toString());
        EXPECT_EQ(p.driverNoteFa, row[QStringLiteral("hintFa")].toString());
        EXPECT_EQ(p.caveat, row[QStringLiteral("note")].toString());
        EXPECT_TRUE(p.website.startsWith(QStringLiteral("https://")));
    }
}

TEST(UsbSensors, IdentifiedByIdThenBrandThenGenericWords)
{
    const auto exact = identifyUsbSensor(usb("0547", "2009", QStringLiteral("Dexis thing")));
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->level, UsbMatchLevel::exactId);
    EXPECT_EQ(exact->label(), QStringLiteral("VH IntraOral Sensor (Vatech)"));
    EXPECT_EQ(identifyUsbSensor(usb("0547", "2009", std::nullopt))->label(),
              QStringLiteral("VH IntraOral Sensor (Vatech)"));

    EXPECT_FALSE(identifyUsbSensor(usb("1111", "2222", std::nullopt)));
    EXPECT_FALSE(identifyUsbSensor(named("   ")));

    struct Case {
        const char *name;
        std::optional<QString> brand; // none: no match
        UsbMatchLevel level;
    } cases[] = {
        {"Dexis Platinum Sensor", QStringLiteral("Dexis"), UsbMatchLevel::brand},
        {"DTX sensor", std::nullopt, UsbMatchLevel::brand},
        {"Citizen USB camera", std::nullopt, UsbMatchLevel::brand},
        {"Zen-X intraoral", QStringLiteral("MyRay"), UsbMatchLevel::brand},
        {"ZEN sensor", QStringLiteral("MyRay"), UsbMatchLevel::brand},
        {"iRay Pluto", QStringLiteral("iRay"), UsbMatchLevel::brand},
        {"Suni Dr. Suni 2", QStringLiteral("Suni"), UsbMatchLevel::brand},
        {"Romexis bridge for EzSensor", QStringLiteral("Vatech"), UsbMatchLevel::brand},
        {"Kodak RVG 6200", QStringLiteral("Carestream / Kodak"), UsbMatchLevel::brand},
        {"USB Dental Imaging Device", QStringLiteral("USB Dental Imaging Device"), UsbMatchLevel::genericDental},
        {"Generic Intra-Oral Cam", QStringLiteral("Generic Intra-Oral Cam"), UsbMatchLevel::genericDental},
    };
    for (const Case &c : cases) {
        const auto match = identifyUsbSensor(named(c.name));
        SCOPED_TRACE(c.name);
        ASSERT_EQ(match.has_value(), c.brand.has_value());
        if (!match)
            continue;
        EXPECT_EQ(match->brand, *c.brand);
        EXPECT_EQ(match->level, c.level);
    }
    EXPECT_EQ(identifyUsbSensor(named("Dexis Platinum Sensor"))->label(),
              QStringLiteral("Dexis Platinum Sensor (Dexis)"));
    EXPECT_EQ(identifyUsbSensor(named("USB Dental Imaging Device"))->label(),
              QStringLiteral("USB Dental Imaging Device"));

    const QList<UsbSensorMatch> sorted =
        identifyUsbSensors({named("USB Dental Imaging Device"), named("Gendex GXS-700"), named("Keyboard"),
                            usb("0547", "2009", std::nullopt), named("Planmeca ProSensor")});
    ASSERT_EQ(sorted.size(), 4);
    EXPECT_EQ(sorted[0].level, UsbMatchLevel::exactId);
    EXPECT_EQ(sorted[1].brand, QStringLiteral("Gendex"));
    EXPECT_EQ(sorted[2].brand, QStringLiteral("Planmeca"));
    EXPECT_EQ(sorted[3].level, UsbMatchLevel::genericDental);
}

TEST(SensorDrivers, DetectionPrefersABrandMatchThenANewSourceThenAnOldOne)
{
    const QStringList before{QStringLiteral("WIA Scanner"), QStringLiteral("Vatech TWAIN old")};
    const std::optional<QString> token = QStringLiteral("Gendex");
    EXPECT_EQ(resolveDriverDetection(before, token,
                                     before + QStringList{QStringLiteral("Camera"), QStringLiteral("GENDEX Sensor")}),
              (DriverDetection{QStringLiteral("GENDEX Sensor"), DriverDetectionConfidence::brandMatch}));
    EXPECT_EQ(
        resolveDriverDetection(before, token, before + QStringList{QStringLiteral("Camera"), QStringLiteral("Other")}),
        (DriverDetection{QStringLiteral("Camera"), DriverDetectionConfidence::newSource}));
    EXPECT_EQ(resolveDriverDetection(before, QStringLiteral("vatech"), before),
              (DriverDetection{QStringLiteral("Vatech TWAIN old"), DriverDetectionConfidence::preExisting}));
    EXPECT_EQ(resolveDriverDetection(before, std::nullopt, before), std::nullopt);
    EXPECT_EQ(resolveDriverDetection(before, QString(), before), std::nullopt);
}

TEST(SensorSetup, CaptureErrorsGiveGuidanceAndText)
{
    struct Case {
        std::optional<QString> code;
        SetupFailureGuidance guidance;
    } cases[] = {
        {QStringLiteral("source_not_found"), SetupFailureGuidance::sourceGone},
        {QStringLiteral("open_failed"), SetupFailureGuidance::sourceGone},
        {QStringLiteral("enable_failed"), SetupFailureGuidance::sourceGone},
        {QStringLiteral("timeout"), SetupFailureGuidance::exposureTimeout},
        {QStringLiteral("TIMEOUT"), SetupFailureGuidance::unknown},
        {QStringLiteral("cancelled"), SetupFailureGuidance::cancelled},
        {QStringLiteral("no_image"), SetupFailureGuidance::cancelled},
        {QStringLiteral("worker_unavailable"), SetupFailureGuidance::engineMissing},
        {QStringLiteral("worker_gone"), SetupFailureGuidance::engineMissing},
        {QStringLiteral("crash"), SetupFailureGuidance::engineCrashed},
        {std::nullopt, SetupFailureGuidance::unknown},
    };
    for (const Case &c : cases)
        EXPECT_EQ(guidanceForCaptureError(c.code), c.guidance) << c.code.value_or(QStringLiteral("(none)")).toStdString();

    EXPECT_EQ(setupFailureText(SetupFailureGuidance::cancelled, false), std::nullopt);
    EXPECT_EQ(setupFailureText(SetupFailureGuidance::unknown, false),
              QStringLiteral("The capture didn't complete. Unplug and replug the sensor, then try again."));
    EXPECT_EQ(setupFailureText(SetupFailureGuidance::exposureTimeout, true),
              QString::fromUtf16(u"پیش از پایان زمان، اشعه\u200Cای دریافت نشد. تیوب را تنظیم کنید، هنگام نمایش «سنسور "
                                 u"آماده است» شلیک کنید و دوباره امتحان کنید."));
}

TEST(SensorSetup, SourcesAreChosenAndMerged)
{
    const QStringList two{QStringLiteral("A"), QStringLiteral("B")};
    EXPECT_EQ(resolveTwainSource({}, QStringLiteral("A")), (TwainSourceChoice{std::nullopt, false}));
    EXPECT_EQ(resolveTwainSource(two, QStringLiteral("B")), (TwainSourceChoice{QStringLiteral("B"), false}));
    EXPECT_EQ(resolveTwainSource(two, QStringLiteral("Gone")), (TwainSourceChoice{std::nullopt, true}));
    EXPECT_EQ(resolveTwainSource({QStringLiteral("Only")}, QStringLiteral("Gone")),
              (TwainSourceChoice{QStringLiteral("Only"), false}));

    const auto merged =
        mergeCaptureSources({QStringLiteral("A"), QStringLiteral("  ")}, {QStringLiteral("A"), QStringLiteral("B")});
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[0], qMakePair(QStringLiteral("A"), CaptureHost::inProc));
    EXPECT_EQ(merged[1], qMakePair(QStringLiteral("B"), CaptureHost::worker));

    EXPECT_EQ(radiographFieldOfView(QStringLiteral("periapical"), QStringLiteral(" 36, 37 ")),
              QStringLiteral("Image: periapical radiograph. Teeth in view: 36, 37."));
    EXPECT_EQ(radiographFieldOfView(QStringLiteral("bitewing"), QStringLiteral(" ")),
              QStringLiteral("Image: bitewing radiograph."));
    EXPECT_EQ(radiographFieldOfView(QStringLiteral("bitewing"), std::nullopt),
              QStringLiteral("Image: bitewing radiograph."));

    EXPECT_TRUE(shouldAutoAnalyzeRadiograph(true, true, QStringLiteral("DICOM")));
    EXPECT_FALSE(shouldAutoAnalyzeRadiograph(true, true, QStringLiteral("dicom")));
    EXPECT_FALSE(shouldAutoAnalyzeRadiograph(false, true, QStringLiteral("twain")));
    EXPECT_FALSE(shouldAutoAnalyzeRadiograph(true, false, QStringLiteral("twain")));
}
