#include "presentation/features/devices/rules/device_labels.h"

#include "core/errors/app_error_kind.h"
#include "core/theme/theme_tokens.h"
#include "core/text/text_search.h"
#include "core/utils/app_date.h"
#include "core/utils/money.h"
#include "data/datasources/remote/team_admin_call.h"
#include "l10n/app_localizations.h"
#include "presentation/features/admin/rules/team_rules.h"

#include <algorithm>

namespace orvik {

namespace {

constexpr int kGridColumnWidth = tokens::size::cardColumn;
constexpr int kGridMaxColumns = 4;

QString dateOf(const AppLocalizations &texts, const QDateTime &moment)
{
    return AppDate::formatFor(moment.toLocalTime().date(), isPersian(texts));
}

} // namespace

QString devicePlatformLabel(const AppLocalizations &texts, const QString &platform)
{
    if (platform == QLatin1String("android"))
        return texts.devicePlatformAndroid();
    if (platform == QLatin1String("ios"))
        return texts.devicePlatformIos();
    if (platform == QLatin1String("windows"))
        return texts.devicePlatformWindows();
    if (platform == QLatin1String("macos"))
        return texts.devicePlatformMac();
    if (platform == QLatin1String("linux"))
        return texts.devicePlatformLinux();
    return texts.devicePlatformUnknown();
}

MaterialIcon devicePlatformIcon(const QString &platform)
{
    if (platform == QLatin1String("android") || platform == QLatin1String("ios"))
        return {QStringLiteral("smartphone")};
    if (platform == QLatin1String("windows"))
        return {QStringLiteral("desktop_windows")};
    if (platform == QLatin1String("macos"))
        return {QStringLiteral("laptop")};
    if (platform == QLatin1String("linux"))
        return {QStringLiteral("computer")};
    return {QStringLiteral("devices_other")};
}

bool deviceTitleIsName(const DeviceGroup &group)
{
    return group.displayName().has_value();
}

QString deviceTitle(const AppLocalizations &texts, const DeviceGroup &group)
{
    if (const auto name = group.displayName())
        return *name;
    return devicePlatformLabel(texts, group.holder.platform);
}

QStringList devicePeople(const AppLocalizations &texts, const DeviceGroup &group,
                         const QHash<QString, ClinicMember> &members, const QHash<QString, QString> &providerLabels)
{
    if (members.isEmpty())
        return {};
    QStringList labels;
    bool unknown = false;
    for (const QString &userId : group.userIds()) {
        const auto member = members.constFind(userId);
        if (member == members.constEnd())
            unknown = true;
        else
            labels << withoutBidiControls(memberLabel(texts, *member, providerLabels));
    }
    // sorted as read: a control character in a name does not move it
    std::stable_sort(labels.begin(), labels.end(), CollatedLess{});
    if (unknown)
        labels << texts.deviceUnknownPerson();
    for (QString &label : labels)
        label = isolatedText(label);
    return labels;
}

QString devicePeopleLine(const AppLocalizations &texts, const QStringList &people)
{
    return people.join(isPersian(texts) ? QStringLiteral("، ") : QStringLiteral(", "));
}

QString deviceDetailLine(const AppLocalizations &texts, const DeviceGroup &group)
{
    const DeviceRecord &holder = group.holder;
    QStringList parts;
    if (deviceTitleIsName(group))
        parts << devicePlatformLabel(texts, holder.platform);
    if (!holder.revoked) {
        if (holder.lastSeen)
            parts << texts.deviceLastCheckIn(dateOf(texts, *holder.lastSeen));
        else if (!holder.blocked)
            parts << texts.deviceActive();
    }
    if (const auto first = group.firstSeen())
        parts << texts.deviceAdded(dateOf(texts, *first));
    const QString version = holder.appVersion.value_or(QString()).trimmed();
    if (!version.isEmpty())
        // the "v" goes inside the isolation, or a right-to-left line shows it after the number
        parts << isolatedText(texts.deviceVersion(version));
    return joinParts(parts, isPersian(texts));
}

std::optional<QString> deviceActionErrorCode(std::exception_ptr error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const MemberAdminException &refusal) {
        return refusal.code();
    } catch (...) {
    }
    if (classifyError(error) == AppErrorKind::offline)
        return QStringLiteral("offline");
    return std::nullopt;
}

QString deviceActionFailure(const AppLocalizations &texts, std::exception_ptr error, const QString &fallback)
{
    const std::optional<QString> code = deviceActionErrorCode(error);
    if (code == QLatin1String("offline") || code == QLatin1String("timeout"))
        return texts.deviceNeedsConnection();
    if (code == QLatin1String("owner_only") || code == QLatin1String("not_admin"))
        return texts.deviceOwnerOnly();
    return fallback;
}

QHash<QString, QString> deviceProviderLabels(const QList<Provider> &providers)
{
    QHash<QString, QString> labels;
    for (const Provider &provider : providers)
        labels.insert(provider.id, provider.displayName());
    return labels;
}

bool deviceAwaitsApproval(const DeviceGroup &group)
{
    return group.holder.waitReason() == DeviceWaitReason::approval;
}

int deviceGridColumns(int width)
{
    return std::clamp(width / kGridColumnWidth, 1, kGridMaxColumns);
}

} // namespace orvik
