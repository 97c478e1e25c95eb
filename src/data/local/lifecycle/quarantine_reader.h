#pragma once

#include "core/errors/app_exception.h"
#include "data/local/lifecycle/quarantine_seal.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// The folder asked for is not a clinic folder of the quarantine.
class QuarantineFolderRefused : public StateError {
public:
    using StateError::StateError;
};

struct QuarantineReadout {
    QList<QByteArray> lines; // "outbox.jsonl" then "manifest.jsonl", each in file order, in their plain form
    int unreadable = 0; // sealed lines that did not open (damaged, or sealed with another key)
};

// Support's way back to a wiped clinic's unsent changes: the plain lines of one quarantine folder. Refuses
// (QuarantineFolderRefused) a folder that does not exist or is not a clinic folder directly inside
// <support folder>/quarantine (links are resolved first); fails (StateError) when the keychain no longer holds
// the quarantine key (the lines cannot be opened without it).
QCoro::Task<QuarantineReadout> readQuarantineFolder(QString supportFolder, QString folder, QuarantineSeal &seal);

} // namespace orvik
