#pragma once

#include "core/secure/secure_storage.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

inline const QString kQuarantineKeyEntry = QStringLiteral("orvik_quarantine_key_v1");

// The quarantine's lines hold patient data taken out of the encrypted database, so each line is
// sealed on its own (AES-256-GCM, a fresh nonce per line) with a key of its own in the secure
// storage: a file stays appendable and every line opens by itself. A sealed line is "q1:" and the
// base64 of nonce, cipher text and tag; inside is the line's JSON text, unchanged.
class QuarantineSeal {
public:
    explicit QuarantineSeal(std::shared_ptr<SecureStorage> secureStorage);

    // The bytes to append for these JSON lines: one sealed line each, each ended by a line feed.
    // Fails (SecureStorageException or StateError) when no key can be read or stored.
    QCoro::Task<QByteArray> seal(QList<QByteArray> jsonLines);

    // The JSON lines of a quarantine file, in order; a line that does not open is skipped.
    QCoro::Task<QList<QByteArray>> readFile(QString path);

    struct Opened {
        QList<QByteArray> lines;
        int unreadable = 0;
        bool keyMissing = false; // sealed lines, but no key in the secure storage
    };
    // As readFile, saying what could not be opened.
    QCoro::Task<Opened> readSealedFile(QString path);

    static QByteArray sealLine(const QByteArray &key, const QByteArray &jsonLine);
    static std::optional<QByteArray> openLine(const QByteArray &key, const QByteArray &sealedLine);

private:
    // The key, minted and stored before its first use when there is none yet.
    QCoro::Task<QByteArray> key(bool createWhenMissing);

    std::shared_ptr<SecureStorage> secureStorage_;
    std::optional<QByteArray> key_;
};

} // namespace orvik
