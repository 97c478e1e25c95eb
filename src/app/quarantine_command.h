#pragma once

#include "core/secure/secure_storage.h"

#include <QIODevice>
#include <QString>

#include <memory>

namespace orvik {

// `orvik_app --read-quarantine <folder>`: writes the folder's lines in their plain JSON form to `out`, one per
// line and nothing else; refusals and failures go to `err`. Exit status: 0 read, 1 lines that could not be
// opened or a failed read, 2 a folder that is not a clinic folder of the quarantine (or none given).
int readQuarantineCommand(const QString &supportFolder, const QString &folder, std::shared_ptr<SecureStorage> storage,
                          QIODevice &out, QIODevice &err);

// The command's value when the arguments ask for it ("--read-quarantine" and the folder), else null.
std::optional<QString> readQuarantineArgument(int argc, char **argv);

} // namespace orvik
