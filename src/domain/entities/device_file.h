#pragma once

#include <QString>

#include <optional>

namespace orvik {

// Paths inside JSON columns arrive from other devices through sync. A path is only ever read as
// a file of this device when it lies inside this device's application-support folder: another
// device's path, or one planted in a pulled row, must not make us read (or upload) an arbitrary file.
//
// True when `path` is an absolute path strictly inside `appSupportDir` once "." and ".." are
// resolved (and, for files that exist, links followed).
bool isOwnDeviceFile(const QString &path, const QString &appSupportDir);

// The path when it may be read as a local file, else absent.
std::optional<QString> ownDeviceFile(const std::optional<QString> &path, const QString &appSupportDir);

} // namespace orvik
