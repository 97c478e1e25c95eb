#pragma once

#include <QString>

#include <functional>

namespace orvik {

// Puts a file's bytes, or a folder's entries, on the disk (fsync) before the caller deletes what they replace.
// Both throw StateError when the system refuses.
void syncFileToDisk(const QString &path);
void syncFolderToDisk(const QString &path);

// Tests see every sync in the order it happened ("file <path>", "folder <path>").
void setDiskSyncObserver(std::function<void(const QString &)> observer);

} // namespace orvik
