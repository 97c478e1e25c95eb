#include "data/datasources/local/radiology_diagnostics.h"

#include "domain/use_cases/imaging/sensor_setup.h"

#include <QRegularExpression>

namespace orvik {

namespace {

// ISO-8601 in local time without a zone suffix, milliseconds always written.
QString localIso(const QDateTime &at)
{
    return at.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString orText(const std::optional<QString> &value, const char *placeholder)
{
    return value ? *value : QString::fromUtf8(placeholder);
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// The logger's stamps carry microseconds; the milliseconds are what counts here.
std::optional<QDateTime> parseStamp(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid()) {
        static const QRegularExpression longFraction(QStringLiteral(R"(^(.*\.\d{3})\d+$)"));
        const auto m = longFraction.match(text);
        if (m.hasMatch())
            at = QDateTime::fromString(m.captured(1), Qt::ISODateWithMs);
    }
    if (!at.isValid())
        return std::nullopt;
    return at;
}

} // namespace

QStringList startupTimeline(const QStringList &logLines)
{
    qsizetype startAt = -1;
    for (qsizetype i = logLines.size() - 1; i >= 0; --i) {
        if (logLines[i].contains(QLatin1String("App starting"))) {
            startAt = i;
            break;
        }
    }
    if (startAt < 0)
        return {};
    static const QRegularExpression productTag(QStringLiteral(R"(^\[ORVIK(/Init)?\]\s*)"));
    const QString lifecycleSign = QString::fromUcs4(U"\U0001F504");
    QStringList out;
    std::optional<QDateTime> base;
    for (qsizetype i = startAt; i < logLines.size(); ++i) {
        const QString &line = logLines[i];
        if (!line.contains(QLatin1String("[ORVIK/Init]")) && !line.contains(lifecycleSign))
            continue;
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        const QString stampText = blank < 0 ? line : line.left(blank);
        const std::optional<QDateTime> at = parseStamp(stampText);
        if (!at)
            continue;
        QString rest = blank < 0 ? QString() : line.mid(blank + 1);
        rest.remove(productTag);
        rest = rest.trimmed();
        if (!base)
            base = at;
        const qint64 millis = base->msecsTo(*at);
        out << QStringLiteral("+%1s ").arg(static_cast<double>(millis) / 1000.0, 0, 'f', 2) + rest;
    }
    return out;
}

QString formatRadiologyDiagnostics(const RadiologyDiagnostics &s, const QDateTime &now)
{
    QStringList lines;
    lines << QStringLiteral("Orvik — radiology diagnostics");
    lines << QStringLiteral("generated: ") + localIso(now);
    lines << QStringLiteral("platform: ") + s.platform;
    lines << QStringLiteral("app version: ") + orText(s.appVersion, "(unknown)");

    lines << QString() << QStringLiteral("[Sensor bridge / TWAIN]");
    lines << QStringLiteral("  native bridge available: ") + yesNo(s.nativeBridgeAvailable);
    lines << QStringLiteral("  ") + s.engineLine;
    if (s.installedSources.isEmpty()) {
        lines << QStringLiteral("  installed sources: (none enumerated)");
    } else {
        lines << QStringLiteral("  installed sources (%1):").arg(s.installedSources.size());
        for (const QString &source : s.installedSources)
            lines << QStringLiteral("    - ") + source
                    + (s.activeSource == source ? QStringLiteral("  <-- active") : QString());
    }
    if (!s.activeSource) {
        lines << QStringLiteral("  active source: (none resolved)");
        if (s.installedSources.size() > 1)
            lines << QStringLiteral("  -> several installed; the app is asking which to use");
    }

    lines << QString() << QStringLiteral("[Hot folder]");
    lines << QStringLiteral("  remembered folder: ") + orText(s.rememberedFolder, "(none yet)");
    lines << QStringLiteral("  auto-resume enabled: ") + yesNo(s.autoResumeEnabled);
    lines << QStringLiteral("  watching now: ") + orText(s.watchingNow, "(not watching)");

    lines << QString() << QStringLiteral("[Discovered folder candidates]");
    if (s.folderCandidates.isEmpty())
        lines << QStringLiteral("  (none found — the sensor software may export elsewhere)");
    for (const FolderCandidate &c : s.folderCandidates) {
        lines << QStringLiteral("  - ") + c.path;
        QStringList parts;
        if (c.vendor)
            parts << QStringLiteral("vendor=") + *c.vendor;
        parts << QStringLiteral("images=%1").arg(c.imageCount);
        if (c.newest)
            parts << QStringLiteral("newest=") + localIso(*c.newest);
        lines << QStringLiteral("      ") + parts.join(QStringLiteral(" \u00B7 "));
    }

    lines << QString() << QStringLiteral("[USB devices]");
    if (s.usbDevices.isEmpty()) {
        lines << QStringLiteral("  (none detected)");
    } else {
        for (const UsbDevice &d : s.usbDevices) {
            QString line = QStringLiteral("  - ") + d.vendorId + QLatin1Char(':') + d.productId;
            if (d.friendlyName)
                line += QStringLiteral("  ") + *d.friendlyName;
            if (const auto match = identifyUsbSensor(d))
                line += QStringLiteral("   <-- looks like: ") + match->label();
            lines << line;
        }
        lines << QStringLiteral(
            "  NOTE: bare USB IDs cannot identify a dental brand (shared bridge chips); \"looks like\" "
            "lines come from exact known ids or the driver-reported device name.");
    }

    lines << QString() << QStringLiteral("[DICOM receiver]");
    if (s.dicomListening) {
        lines << QStringLiteral("  listening: yes");
        lines << QStringLiteral("  AE title:  ") + s.aeTitle;
        lines << QStringLiteral("  port:      ") + orText(s.dicomPort, "(unknown)");
        lines << QStringLiteral("  saves to:  ") + orText(s.dicomFolder, "(unknown)");
        lines << (s.lanAddresses.isEmpty() ? QStringLiteral("  this PC:   (no LAN address found)")
                                           : QStringLiteral("  this PC:   ") + s.lanAddresses.join(QStringLiteral(", ")));
        lines << QStringLiteral("  -> point the X-ray unit at that AE title / address / port.");
    } else {
        lines << QStringLiteral("  not listening");
    }

    lines << QString() << QStringLiteral("[Last start-up]");
    const QStringList timeline = startupTimeline(s.logLines);
    if (timeline.isEmpty())
        lines << QStringLiteral("  (no start-up in the log buffer)");
    for (const QString &step : timeline)
        lines << QStringLiteral("  ") + step;

    lines << QString() << QStringLiteral("[Recent capture log]");
    if (s.captureLog.isEmpty())
        lines << QStringLiteral("  (nothing logged yet)");
    for (const QString &line : s.captureLog)
        lines << QStringLiteral("  ") + line;

    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace orvik
