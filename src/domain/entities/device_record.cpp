#include "domain/entities/device_record.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace orvik {

namespace {

QDateTime seenOrEpoch(const std::optional<QDateTime> &t)
{
    static const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    return t && t->isValid() ? *t : epoch;
}

bool hasTime(const std::optional<QDateTime> &t)
{
    return t && t->isValid();
}

QString installKeyOf(const DeviceRecord &row)
{
    const QString hw = row.hwId.value_or(QString()).trimmed();
    return hw.isEmpty() ? row.deviceId : hw;
}

DeviceRecord holderOf(const QList<DeviceRecord> &rows)
{
    DeviceRecord holder = rows.first();
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const DeviceRecord &row = rows[i];
        if (holder.blocked && !row.blocked) {
            holder = row; // an approved installation speaks for the machine
        } else if (!holder.blocked && row.blocked) {
            continue;
        } else if (hasTime(row.lastSeen) && (!hasTime(holder.lastSeen) || *holder.lastSeen < *row.lastSeen)) {
            holder = row; // same standing: the most recently seen, the earlier row on a tie
        }
    }
    return holder;
}

QList<DeviceGroup> grouped(const QList<DeviceRecord> &rows, bool revoked)
{
    QList<QString> order;
    QHash<QString, QList<DeviceRecord>> byKey;
    for (const DeviceRecord &row : rows) {
        if (row.revoked != revoked)
            continue;
        const QString key = installKeyOf(row);
        if (!byKey.contains(key))
            order.append(key);
        byKey[key].append(row);
    }
    QList<DeviceGroup> groups;
    groups.reserve(order.size());
    for (const QString &key : order) {
        const QList<DeviceRecord> &members = byKey[key];
        groups.append(DeviceGroup{key, members, holderOf(members)});
    }
    return groups;
}

void sortNewestFirst(QList<DeviceGroup> &groups)
{
    std::stable_sort(groups.begin(), groups.end(), [](const DeviceGroup &a, const DeviceGroup &b) {
        return seenOrEpoch(a.holder.lastSeen) > seenOrEpoch(b.holder.lastSeen);
    });
}

} // namespace

DeviceWaitReason DeviceRecord::waitReason() const
{
    if (revoked || !blocked)
        return DeviceWaitReason::none;
    if (blockedReason && blockedReason->trimmed() == awaitingApprovalReason)
        return DeviceWaitReason::approval;
    return DeviceWaitReason::none;
}

QStringList DeviceGroup::userIds() const
{
    QList<DeviceRecord> rows = devices;
    std::stable_sort(rows.begin(), rows.end(), [](const DeviceRecord &a, const DeviceRecord &b) {
        const QDateTime ta = seenOrEpoch(a.lastSeen), tb = seenOrEpoch(b.lastSeen);
        if (ta != tb)
            return ta > tb;
        return a.userId < b.userId;
    });
    QStringList ids;
    QSet<QString> seen;
    for (const DeviceRecord &row : rows) {
        if (!seen.contains(row.userId)) {
            seen.insert(row.userId);
            ids.append(row.userId);
        }
    }
    return ids;
}

bool DeviceGroup::includesInstall(const std::optional<QString> &deviceId) const
{
    if (!deviceId || deviceId->isEmpty())
        return false;
    return std::any_of(devices.begin(), devices.end(),
                       [&](const DeviceRecord &row) { return row.deviceId == *deviceId; });
}

std::optional<QString> DeviceGroup::displayName() const
{
    QList<DeviceRecord> rows{holder};
    rows.append(devices);
    return DeviceRules::nameOf(rows);
}

std::optional<QDateTime> DeviceGroup::firstSeen() const
{
    std::optional<QDateTime> earliest;
    for (const DeviceRecord &row : devices) {
        if (hasTime(row.firstSeen) && (!earliest || *row.firstSeen < *earliest))
            earliest = row.firstSeen;
    }
    return earliest;
}

QList<DeviceGroup> DeviceRules::liveDevices(const QList<DeviceRecord> &rows)
{
    QList<DeviceGroup> groups = grouped(rows, false);
    sortNewestFirst(groups);
    std::stable_partition(groups.begin(), groups.end(), [](const DeviceGroup &g) { return !g.holder.blocked; });
    return groups;
}

QList<DeviceGroup> DeviceRules::removedDevices(const QList<DeviceRecord> &rows)
{
    QList<DeviceGroup> groups = grouped(rows, true);
    sortNewestFirst(groups);
    return groups;
}

QList<DeviceGroup> DeviceRules::awaitingApproval(const QList<DeviceRecord> &rows)
{
    QList<DeviceGroup> waiting;
    for (const DeviceGroup &g : grouped(rows, false)) {
        if (g.holder.waitReason() == DeviceWaitReason::approval)
            waiting.append(g);
    }
    sortNewestFirst(waiting);
    return waiting;
}

std::optional<QString> DeviceRules::normalizeName(const QString &name)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString clean = name.trimmed();
    clean.replace(blanks, QStringLiteral(" "));
    if (clean.isEmpty())
        return std::nullopt;
    const QList<uint> points = clean.toUcs4();
    if (points.size() > 40) {
        clean = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), 40).trimmed();
    }
    return clean;
}

std::optional<QString> DeviceRules::nameOf(const QList<DeviceRecord> &rows)
{
    for (const DeviceRecord &row : rows) {
        const QString name = row.displayName.value_or(QString()).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return std::nullopt;
}

} // namespace orvik
