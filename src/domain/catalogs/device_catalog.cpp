#include "domain/catalogs/device_catalog.h"

namespace orvik {

namespace {

using M = CaptureMethod;

DeviceProfile row(const char *brand, const char *model, QList<CaptureMethod> methods, QStringList keywords,
                  const char *twainHint, bool vendorOnly, const char *website, const QString &hintEn,
                  const QString &hintFa, QStringList platforms, const char *caveat = "")
{
    DeviceProfile p;
    p.brand = QString::fromUtf8(brand);
    p.model = QString::fromUtf8(model);
    p.methods = std::move(methods);
    p.matchKeywords = std::move(keywords);
    p.twainHint = QString::fromUtf8(twainHint);
    p.vendorOnly = vendorOnly;
    p.website = QString::fromUtf8(website);
    p.driverNoteEn = hintEn;
    p.driverNoteFa = hintFa;
    p.platforms = std::move(platforms);
    p.caveat = QString::fromUtf8(caveat);
    return p;
}

const QStringList windows{QStringLiteral("windows")};
const QStringList windowsAndMac{QStringLiteral("windows"), QStringLiteral("macos")};

QList<DeviceProfile> buildCatalog()
{
    return {
        row("Vatech", "EzSensor (EzDent-i)", {M::twain, M::hotFolder, M::dicomStoreScp},
            {"vatech", "ezdent", "ezsensor", "easydent", "fmdata"}, "vatech", false, "https://www.vatech.com/",
            QStringLiteral("Run the \"IntraOral USB-Sensor\" installer from the USB stick that came with the sensor — "
                           "it installs the driver, the TWAIN connector, and this exact sensor's calibration in one "
                           "step."),
            QStringLiteral("نصب‌کنندهٔ «IntraOral USB-Sensor» را از حافظهٔ USB همراه سنسور اجرا کنید — درایور، "
                           "رابط "
                           "TWAIN و کالیبراسیون همین سنسور را یکجا نصب می‌کند."),
            windows, "Managed data store, not a clean drop folder — watch is best-effort."),
        row("Woodpecker", "i-Sensor H1/H2", {M::twain}, {"woodpecker", "i-sensor", "isensor", "ai-dental", "aidental"},
            "i-sensor", false, "https://www.glwoodpecker.com/",
            QStringLiteral("The TWAIN driver is a SEPARATE installer from the Ai-Dental app — install \"i-Sensor TWAIN "
                           "driver\" from the bundled USB stick (you do not need Ai-Dental itself)."),
            QStringLiteral("درایور TWAIN جدا از برنامهٔ Ai-Dental است — از حافظهٔ USB همراه دستگاه، «i-Sensor TWAIN "
                           "driver» را نصب کنید (خود Ai-Dental لازم نیست)."),
            windows, "TWAIN driver is a SEPARATE manual install from the Ai-Dental app."),
        row("Handy", "HDR-500 / HDR-600", {M::twain}, {"handy", "hdr-500", "hdr500", "hdr-600", "hdr600"}, "hdr", false,
            "https://www.handy-dental.com/",
            QStringLiteral(
                "Install the HandyDentist package from the bundled USB stick — it includes the TWAIN driver."),
            QStringLiteral(
                "بستهٔ HandyDentist را از حافظهٔ USB همراه دستگاه نصب کنید — درایور TWAIN داخل همان بسته است."),
            windows),
        row("Eighteeth", "NanoPix", {M::twain}, {"eighteeth", "nanopix"}, "nanopix", false, "https://www.eighteeth.com/",
            QStringLiteral(
                "Install the NanoPix software from the bundled USB stick — the TWAIN driver installs with it."),
            QStringLiteral("نرم‌افزار NanoPix را از حافظهٔ USB همراه دستگاه نصب کنید — درایور TWAIN همراه آن نصب "
                           "می‌شود."),
            windows),
        row("iRay", "Pluto (also OEM-rebadged)", {M::twain}, {"iray", "pluto"}, "pluto", false,
            "https://www.iraytech.com/",
            QStringLiteral(
                "Many rebranded sensors are iRay Pluto units — if your sensor's own brand is not listed, its "
                "USB stick may carry an iRay/Pluto TWAIN driver."),
            QStringLiteral("بسیاری از سنسورهای برندشده در واقع iRay Pluto هستند — اگر برند سنسور شما در فهرست نیست، "
                           "احتمالاً حافظهٔ USB آن درایور TWAIN از نوع iRay/Pluto دارد."),
            windows,
            "Open Dental reports delayed-image-transmission quirks in some iRay TWAIN driver versions — QA per unit."),
        row("Suni", "SuniRay2 / Dr. Suni", {M::twain}, {"suni", "suniray"}, "suni", false, "https://www.suni.com/",
            QStringLiteral(
                "Install the Suni driver package (Prof. Suni / Dr. Suni) — the TWAIN source installs with it."),
            QStringLiteral("بستهٔ درایور Suni (Prof. Suni / Dr. Suni) را نصب کنید — منبع TWAIN همراه آن نصب "
                           "می‌شود."),
            windows),
        row("Runyes", "DR-730", {M::twain}, {"runyes", "dr-730", "dr730"}, "runyes", false, "https://www.runyes.com/",
            QStringLiteral(
                "Install the Runyes imaging package from the bundled USB stick — the TWAIN driver installs with it."),
            QStringLiteral("بستهٔ تصویربرداری Runyes را از حافظهٔ USB همراه دستگاه نصب کنید — درایور TWAIN همراه آن نصب "
                           "می‌شود."),
            windows),
        row("Apixia", "PSP scanner", {M::twain, M::hotFolder}, {"apixia"}, "apixia", false, "https://www.apixia.com/",
            QStringLiteral("Install the Apixia Digirex software — the TWAIN source installs with it."),
            QStringLiteral("نرم‌افزار Apixia Digirex را نصب کنید — منبع TWAIN همراه آن نصب "
                           "می‌شود."),
            windows),
        row("Dürr Dental", "VistaScan (DBSWIN / VistaSoft)", {M::twain, M::dicomStoreScp, M::dicomWorklist},
            {"dbswin", "vistascan", "vistaeasy", "vistasoft", "duerr", "durr"}, "vista", false,
            "https://www.duerrdental.com/",
            QStringLiteral(
                "Install DBSWIN or VistaSoft from Dürr's downloads page — the TWAIN interface installs with it."),
            QStringLiteral("DBSWIN یا VistaSoft را از صفحهٔ دانلود Dürr نصب کنید — رابط TWAIN همراه آن نصب "
                           "می‌شود."),
            windows),
        row("Air Techniques", "ScanX", {M::twain}, {"scanx", "airtechniques"}, "scanx", false,
            "https://www.airtechniques.com/",
            QStringLiteral("Install the ScanX driver from Air Techniques support — the TWAIN source installs with it."),
            QStringLiteral("درایور ScanX را از بخش پشتیبانی Air Techniques نصب کنید — منبع TWAIN همراه آن نصب "
                           "می‌شود."),
            windows),
        row("Owandy", "QuickVision / Owandy-Vision", {M::twain, M::dicomStoreScp}, {"owandy", "quickvision"}, "owandy",
            false, "https://www.owandy.com/",
            QStringLiteral("Install the Owandy-RX driver package — the TWAIN source installs with it."),
            QStringLiteral("بستهٔ درایور Owandy-RX را نصب کنید — منبع TWAIN همراه آن نصب "
                           "می‌شود."),
            windows),
        row("Acteon / Sopro", "Sopix / Sopix2 (AIS)", {M::twain, M::dicomStoreScp}, {"acteon", "sopix", "sopro"},
            "sopix", false, "https://www.acteongroup.com/",
            QStringLiteral("Install Sopro Imaging (AIS) from the bundled media — the TWAIN driver installs with it, in "
                           "both 32- and 64-bit."),
            QStringLiteral("نرم‌افزار Sopro Imaging (AIS) را از رسانهٔ همراه دستگاه نصب کنید — درایور TWAIN (هم ۳۲ و "
                           "هم "
                           "۶۴ بیت) همراه آن نصب می‌شود."),
            windows, "Ships TWAIN in BOTH 32- and 64-bit — the 64-bit source works in-process without the broker."),
        row("MyRay", "Zen-X (iCapture / iRYS)", {M::twain, M::dicomStoreScp},
            {"myray", "zen-x", "zenx", "icapture", "irys", "hyperion"}, "zen", false, "https://www.my-ray.com/",
            QStringLiteral("Install iCapture/iRYS from MyRay — the Zen-X TWAIN source installs with it."),
            QStringLiteral("iCapture/iRYS را از MyRay نصب کنید — منبع TWAIN مربوط به Zen-X همراه آن نصب "
                           "می‌شود."),
            windowsAndMac),
        row("Gendex", "VixWin", {M::twain}, {"gendex", "vixwin"}, "gendex", false, "https://www.gendex.com/",
            QStringLiteral("Install the Gendex sensor driver (VixWin package) — the TWAIN source installs with it."),
            QStringLiteral("درایور سنسور Gendex (بستهٔ VixWin) را نصب کنید — منبع TWAIN همراه آن نصب "
                           "می‌شود."),
            windows),
        row("Carestream / Kodak", "RVG sensors (CS Imaging)", {M::twain, M::dicomStoreScp},
            {"carestream", "kodak", "trophy", "cs imaging", "csimaging"}, "carestream", false,
            "https://www.carestreamdental.com/",
            QStringLiteral(
                "Install the RVG driver from Carestream support — it registers a \"Carestream RVG TWAIN Source\"."),
            QStringLiteral("درایور RVG را از پشتیبانی Carestream نصب کنید — یک منبع TWAIN با نام «Carestream RVG» ثبت "
                           "می‌شود."),
            windows),
        row("Planmeca", "ProSensor / Romexis", {M::twain, M::dicomStoreScp, M::dicomWorklist, M::vendorSdk},
            {"planmeca", "romexis", "prosensor"}, "planmeca", false, "https://www.planmeca.com/",
            QStringLiteral("Install the ProSensor driver from Planmeca support — the TWAIN source installs with it."),
            QStringLiteral("درایور ProSensor را از پشتیبانی Planmeca نصب کنید — منبع TWAIN همراه آن نصب "
                           "می‌شود."),
            windowsAndMac),
        row("Dentsply Sirona", "Sidexis / Schick", {M::dicomStoreScp, M::vendorSdk, M::hotFolder},
            {"sirona", "sidexis", "schick"}, "", true, "https://www.dentsplysirona.com/",
            QStringLiteral("Schick sensors only capture through Sidexis (a Sidexis license is required). Keep using "
                           "Sidexis for the shot; Orvik imports every image automatically from its export folder."),
            QStringLiteral("سنسورهای Schick فقط از طریق Sidexis تصویر می‌گیرند (لایسنس Sidexis لازم است). عکس را "
                           "با "
                           "Sidexis بگیرید؛ Orvik تصاویر را خودکار از پوشهٔ خروجی آن وارد "
                           "می‌کند."),
            windows,
            "SiTwain requires a live Sidexis license; deep integration is the DSIO partner process. Legacy Schick CDR "
            "TWAIN was EOL'd end-2024."),
        row("Dexis", "Platinum / Titanium (DTX Studio)", {M::dicomStoreScp, M::vendorSdk, M::hotFolder},
            {"dexis", "dtx"}, "", true, "https://dexis.com/",
            QStringLiteral("DEXIS sensors only capture through DEXIS/DTX Studio (no open driver). Keep using it for "
                           "the shot; Orvik imports every image automatically from its export folder."),
            QStringLiteral("سنسورهای DEXIS فقط از طریق DEXIS/DTX Studio تصویر می‌گیرند (درایور باز ندارند). عکس را "
                           "با "
                           "همان بگیرید؛ Orvik تصاویر را خودکار از پوشهٔ خروجی آن وارد "
                           "می‌کند."),
            windows, "Proprietary GxPicture driver, not TWAIN; DTX integration is partner-contact-gated (Envista)."),
    };
}

} // namespace

const QList<DeviceProfile> &deviceCatalog()
{
    static const QList<DeviceProfile> catalog = buildCatalog();
    return catalog;
}

const DeviceProfile *matchDeviceForPath(const QString &path)
{
    for (const DeviceProfile &profile : deviceCatalog()) {
        if (profile.matchesName(path))
            return &profile;
    }
    return nullptr;
}

} // namespace orvik
