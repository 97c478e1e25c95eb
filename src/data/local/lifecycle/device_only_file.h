#pragma once

#include <QString>

#include <optional>

namespace orvik {

// A file that exists only on this device: the unit of the device-only ledger and of the wipe's file
// lists. `id` and `table` are empty for a file no row references.
struct DeviceOnlyFile {
    QString clinicId;
    QString id;
    QString path;
    QString patientId;
    QString table;
    std::optional<QString> url;

    bool operator==(const DeviceOnlyFile &) const = default;
};

} // namespace orvik
