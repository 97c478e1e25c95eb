#include "domain/use_cases/imaging/sensor_setup.h"

#include "domain/catalogs/device_catalog.h"

#include <algorithm>

namespace orvik {

namespace {

struct KnownUsbId {
    const char *key;
    const char *brand;
    const char *model;
};

constexpr KnownUsbId kKnownUsbIds[] = {{"0547:2009", "Vatech", "VH IntraOral Sensor"}};

const QStringList &genericDentalWords()
{
    static const QStringList words{QStringLiteral("intraoral"), QStringLiteral("intra-oral"), QStringLiteral("rvg"),
                                   QStringLiteral("radiograph"), QStringLiteral("dental")};
    return words;
}

// A word of fewer than 5 characters counts only where a word of the name begins, so "Citizen" does not
// hold MyRay's "zen"; longer words count anywhere.
bool nameHolds(const QString &name, const QString &word)
{
    if (word.isEmpty())
        return false;
    if (word.size() >= 5)
        return name.contains(word);
    for (qsizetype at = name.indexOf(word); at >= 0; at = name.indexOf(word, at + 1)) {
        if (at == 0 || !name[at - 1].isLetterOrNumber())
            return true;
    }
    return false;
}

} // namespace

QString UsbSensorMatch::label() const
{
    const std::optional<QString> name = model ? model : device.friendlyName;
    if (level == UsbMatchLevel::genericDental || !name)
        return brand;
    return *name + QStringLiteral(" (") + brand + QLatin1Char(')');
}

std::optional<UsbSensorMatch> identifyUsbSensor(const UsbDevice &device)
{
    const QString key = device.vendorId + QLatin1Char(':') + device.productId;
    for (const KnownUsbId &known : kKnownUsbIds) {
        if (key == QLatin1String(known.key))
            return UsbSensorMatch{device, UsbMatchLevel::exactId, QString::fromUtf8(known.brand),
                                  QString::fromUtf8(known.model)};
    }
    const QString name = device.friendlyName.value_or(QString()).toLower();
    if (name.trimmed().isEmpty())
        return std::nullopt;
    for (const DeviceProfile &profile : deviceCatalog()) {
        QStringList words{profile.brand.toLower()};
        if (!profile.twainHint.isEmpty())
            words.append(profile.twainHint.toLower());
        for (const QString &keyword : profile.matchKeywords) {
            if (keyword.size() >= 5)
                words.append(keyword);
        }
        if (std::any_of(words.begin(), words.end(), [&](const QString &w) { return nameHolds(name, w); }))
            return UsbSensorMatch{device, UsbMatchLevel::brand, profile.brand, device.friendlyName};
    }
    const QStringList &generic = genericDentalWords();
    if (std::any_of(generic.begin(), generic.end(), [&](const QString &w) { return name.contains(w); }))
        return UsbSensorMatch{device, UsbMatchLevel::genericDental, *device.friendlyName, std::nullopt};
    return std::nullopt;
}

QList<UsbSensorMatch> identifyUsbSensors(const QList<UsbDevice> &devices)
{
    QList<UsbSensorMatch> matches;
    for (const UsbDevice &device : devices) {
        if (std::optional<UsbSensorMatch> match = identifyUsbSensor(device))
            matches.append(*match);
    }
    std::stable_sort(matches.begin(), matches.end(),
                     [](const UsbSensorMatch &a, const UsbSensorMatch &b) { return int(a.level) < int(b.level); });
    return matches;
}

std::optional<DriverDetection> resolveDriverDetection(const QStringList &baseline, const std::optional<QString> &token,
                                                      const QStringList &sources)
{
    QStringList added;
    for (const QString &source : sources) {
        if (!baseline.contains(source))
            added.append(source);
    }
    const QString hint = token.value_or(QString()).toLower();
    const auto holdsHint = [&hint](const QString &source) { return source.toLower().contains(hint); };
    if (!hint.isEmpty()) {
        const auto found = std::find_if(added.begin(), added.end(), holdsHint);
        if (found != added.end())
            return DriverDetection{*found, DriverDetectionConfidence::brandMatch};
    }
    if (!added.isEmpty())
        return DriverDetection{added.first(), DriverDetectionConfidence::newSource};
    if (!hint.isEmpty()) {
        const auto found = std::find_if(sources.begin(), sources.end(), holdsHint);
        if (found != sources.end())
            return DriverDetection{*found, DriverDetectionConfidence::preExisting};
    }
    return std::nullopt;
}

SetupFailureGuidance guidanceForCaptureError(const std::optional<QString> &code)
{
    if (!code)
        return SetupFailureGuidance::unknown;
    const QString &c = *code;
    if (c == QLatin1String("source_not_found") || c == QLatin1String("open_failed") || c == QLatin1String("enable_failed"))
        return SetupFailureGuidance::sourceGone;
    if (c == QLatin1String("timeout"))
        return SetupFailureGuidance::exposureTimeout;
    if (c == QLatin1String("cancelled") || c == QLatin1String("no_image"))
        return SetupFailureGuidance::cancelled;
    if (c == QLatin1String("worker_unavailable") || c == QLatin1String("worker_gone"))
        return SetupFailureGuidance::engineMissing;
    if (c == QLatin1String("crash"))
        return SetupFailureGuidance::engineCrashed;
    return SetupFailureGuidance::unknown;
}

std::optional<QString> setupFailureText(SetupFailureGuidance guidance, bool fa)
{
    switch (guidance) {
    case SetupFailureGuidance::sourceGone:
        return fa ? QStringLiteral("سنسور ناپدید شد. کابل USB را بررسی کنید و اگر برنامهٔ خود سازنده باز است ببندید "
                                   "— هر لحظه فقط یک برنامه می‌تواند سنسور را در اختیار داشته باشد.")
                  : QStringLiteral("The sensor disappeared. Check the USB cable, and close the vendor's own program if "
                                   "it is open — only one program can hold the sensor at a time.");
    case SetupFailureGuidance::exposureTimeout:
        return fa ? QStringLiteral("پیش از پایان زمان، اشعه‌ای دریافت نشد. تیوب را تنظیم کنید، هنگام نمایش «سنسور "
                                   "آماده است» شلیک کنید و دوباره امتحان کنید.")
                  : QStringLiteral("No X-ray arrived before the timer ran out. Position the tube, fire while \"Sensor "
                                   "ready\" shows, and try again.");
    case SetupFailureGuidance::cancelled:
        return std::nullopt;
    case SetupFailureGuidance::engineMissing:
        return fa ? QStringLiteral("موتور عکس‌برداری Orvik پاسخ نداد. اگر برنامهٔ خود سنسور باز است آن را ببندید (هر "
                                   "لحظه فقط یک برنامه می‌تواند از سنسور استفاده کند) و دوباره تلاش کنید.")
                  : QStringLiteral("Orvik's capture engine didn't respond. Close the sensor's own program if it is "
                                   "open (only one program can use the sensor at a time), then try again.");
    case SetupFailureGuidance::engineCrashed:
        return fa ? QStringLiteral("درایور سنسور هنگام تحویل تصویر، موتور ثبت Orvik را از کار انداخت. یک بار دیگر "
                                   "امتحان کنید — Orvik این بار تصویر را با قالب دیگر درایور می‌گیرد.")
                  : QStringLiteral("The sensor's driver crashed Orvik's capture engine while handing over the image. "
                                   "Try once more — Orvik will ask the driver for the image in its other format.");
    case SetupFailureGuidance::unknown:
        return fa ? QStringLiteral("عکس‌برداری کامل نشد. سنسور را جدا و دوباره وصل کنید و باز امتحان کنید.")
                  : QStringLiteral("The capture didn't complete. Unplug and replug the sensor, then try again.");
    }
    return std::nullopt;
}

TwainSourceChoice resolveTwainSource(const QStringList &sources, const std::optional<QString> &saved)
{
    if (sources.isEmpty())
        return {std::nullopt, false};
    if (saved && sources.contains(*saved))
        return {*saved, false};
    if (sources.size() == 1)
        return {sources.first(), false};
    return {std::nullopt, true};
}

QList<QPair<QString, CaptureHost>> mergeCaptureSources(const QStringList &pluginSources,
                                                       const QStringList &workerSources)
{
    QList<QPair<QString, CaptureHost>> merged;
    const auto add = [&merged](const QString &name, CaptureHost host) {
        if (name.trimmed().isEmpty())
            return;
        if (std::any_of(merged.begin(), merged.end(), [&](const auto &entry) { return entry.first == name; }))
            return;
        merged.append({name, host});
    };
    for (const QString &name : pluginSources)
        add(name, CaptureHost::inProc);
    for (const QString &name : workerSources)
        add(name, CaptureHost::worker);
    return merged;
}

QString radiographFieldOfView(const QString &kind, const std::optional<QString> &teeth)
{
    QString text = QStringLiteral("Image: ") + kind + QStringLiteral(" radiograph.");
    const QString inView = teeth.value_or(QString()).trimmed();
    if (!inView.isEmpty())
        text += QStringLiteral(" Teeth in view: ") + inView + QLatin1Char('.');
    return text;
}

bool shouldAutoAnalyzeRadiograph(bool aiAvailable, bool autoAnalyzeOnImport, const QString &source)
{
    return aiAvailable && autoAnalyzeOnImport && source != QLatin1String("dicom");
}

} // namespace orvik
