#include "data/local/lifecycle/local_data_wipe.h"

#include "core/errors/app_exception.h"
#include "core/json/ordered_json.h"
#include "data/local/lifecycle/local_data_owner.h"

namespace orvik {

namespace {

json::Object ledgerObject(const DeviceOnlyFile &record)
{
    json::Object o;
    o.insert(QStringLiteral("clinic"), record.clinicId);
    o.insert(QStringLiteral("table"), record.table);
    o.insert(QStringLiteral("id"), record.id);
    o.insert(QStringLiteral("patient_id"), record.patientId);
    o.insert(QStringLiteral("path"), record.path);
    if (record.url)
        o.insert(QStringLiteral("url"), *record.url);
    return o;
}

} // namespace

std::vector<DeviceOnlyFile> LocalDataWipe::pendingDeviceOnly(const PreferencesStore &preferences)
{
    std::vector<DeviceOnlyFile> out;
    const auto text = preferences.getString(kDeviceOnlyLedgerKey);
    if (!text)
        return out;
    const auto value = json::parse(*text);
    if (!value || !value->isArray())
        return out;
    for (const auto &element : value->toArray()) {
        if (!element.isObject())
            continue;
        const auto &o = element.toObject();
        const auto &path = o.value(QStringLiteral("path"));
        const auto &clinic = o.value(QStringLiteral("clinic"));
        const auto &table = o.value(QStringLiteral("table"));
        const auto &id = o.value(QStringLiteral("id"));
        if (!path.isString() || !clinic.isString() || !table.isString() || !id.isString())
            continue;
        DeviceOnlyFile record;
        record.clinicId = clinic.toString();
        record.table = table.toString();
        record.id = id.toString();
        record.path = path.toString();
        // this store never writes anything but texts there; anything else reads as absent
        record.patientId = o.value(QStringLiteral("patient_id")).toString();
        const auto &url = o.value(QStringLiteral("url"));
        if (url.isString())
            record.url = url.toString();
        out.push_back(std::move(record));
    }
    return out;
}

bool LocalDataWipe::updatePending(PreferencesStore &preferences,
                                  const std::function<std::vector<DeviceOnlyFile>(std::vector<DeviceOnlyFile>)> &transform)
{
    const auto next = transform(pendingDeviceOnly(preferences));
    if (next.empty())
        return preferences.remove(kDeviceOnlyLedgerKey);
    json::Array array;
    for (const auto &record : next)
        array.append(ledgerObject(record));
    return preferences.setString(kDeviceOnlyLedgerKey, json::write(json::Value(std::move(array))));
}

void LocalDataWipe::recordDeviceOnly(PreferencesStore &preferences, const std::vector<DeviceOnlyFile> &records,
                                     const QString &clinic)
{
    if (records.empty())
        return;
    std::vector<DeviceOnlyFile> incoming;
    for (auto record : records) {
        if (!LocalDataOwner::isRealClinicId(record.clinicId))
            record.clinicId = clinic;
        incoming.push_back(std::move(record));
    }
    const bool ok = updatePending(preferences, [&incoming](std::vector<DeviceOnlyFile> current) {
        QSet<QString> paths;
        for (const auto &r : current)
            paths.insert(r.path);
        for (const auto &r : incoming)
            if (!paths.contains(r.path)) {
                paths.insert(r.path);
                current.push_back(r);
            }
        return current;
    });
    if (!ok)
        throw StateError(QStringLiteral("the device-only files could not be recorded"));
}

void LocalDataWipe::forgetDeviceOnly(PreferencesStore &preferences, const QString &clinic)
{
    const auto current = pendingDeviceOnly(preferences);
    const bool any = std::any_of(current.begin(), current.end(), [&](const auto &r) { return r.clinicId == clinic; });
    if (!any)
        return;
    const bool ok = updatePending(preferences, [&clinic](std::vector<DeviceOnlyFile> records) {
        std::erase_if(records, [&](const DeviceOnlyFile &r) { return r.clinicId == clinic; });
        return records;
    });
    if (!ok)
        throw StateError(QStringLiteral("the device-only files could not be dropped"));
}

std::vector<DeviceOnlyFile> LocalDataWipe::keptOnPurge(const std::vector<DeviceOnlyFile> &records, const QString &clinic)
{
    std::vector<DeviceOnlyFile> out;
    for (const auto &r : records)
        if (LocalDataOwner::isRealClinicId(r.clinicId) && r.clinicId != clinic)
            out.push_back(r);
    return out;
}

} // namespace orvik
