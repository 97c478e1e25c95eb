#include "data/local/lifecycle/quarantine_seal.h"

#include "core/errors/app_exception.h"
#include "data/local/database/encrypted_database.h"

#include <QFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace orvik {

namespace {

constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
const QByteArray kPrefix = QByteArrayLiteral("q1:");

struct CipherContext {
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

QByteArray decodeKey(const QString &text)
{
    const auto bytes = QByteArray::fromBase64(text.trimmed().toLatin1(), QByteArray::Base64UrlEncoding);
    return bytes.size() == kKeyBytes ? bytes : QByteArray();
}

} // namespace

QuarantineSeal::QuarantineSeal(std::shared_ptr<SecureStorage> secureStorage) : secureStorage_(std::move(secureStorage))
{
}

QCoro::Task<QByteArray> QuarantineSeal::key(bool createWhenMissing)
{
    // copies: QCoro's co_return moves from an lvalue it is given
    if (key_)
        co_return QByteArray(*key_);
    if (!secureStorage_)
        throw StateError(QStringLiteral("the quarantine key is not reachable"));
    auto read = secureStorage_->read(kQuarantineKeyEntry);
    const auto stored = co_await std::move(read);
    if (stored && !stored->trimmed().isEmpty()) {
        const auto bytes = decodeKey(*stored);
        if (bytes.isEmpty())
            throw StateError(QStringLiteral("the quarantine key is unreadable"));
        key_ = bytes;
        co_return QByteArray(*key_);
    }
    if (!createWhenMissing)
        co_return QByteArray();
    const QString minted = db::mintCipherKey();
    auto write = secureStorage_->write(kQuarantineKeyEntry, minted);
    co_await std::move(write);
    key_ = decodeKey(minted);
    co_return QByteArray(*key_);
}

QCoro::Task<QByteArray> QuarantineSeal::seal(QList<QByteArray> jsonLines)
{
    auto resolving = key(true);
    const QByteArray k = co_await std::move(resolving);
    QByteArray out;
    for (const auto &line : jsonLines) {
        out += sealLine(k, line);
        out += '\n';
    }
    co_return out;
}

QCoro::Task<QList<QByteArray>> QuarantineSeal::readFile(QString path)
{
    auto reading = readSealedFile(path);
    const Opened opened = co_await std::move(reading);
    co_return QList<QByteArray>(opened.lines);
}

QCoro::Task<QuarantineSeal::Opened> QuarantineSeal::readSealedFile(QString path)
{
    Opened out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        co_return out;
    QList<QByteArray> sealed;
    for (const auto &line : file.readAll().split('\n'))
        if (!line.isEmpty())
            sealed.append(line);
    if (sealed.isEmpty())
        co_return out;
    auto resolving = key(false);
    const QByteArray k = co_await std::move(resolving);
    if (k.isEmpty()) {
        out.keyMissing = true;
        out.unreadable = static_cast<int>(sealed.size());
        co_return out;
    }
    for (const auto &line : sealed) {
        if (auto plain = openLine(k, line))
            out.lines.append(*plain);
        else
            ++out.unreadable;
    }
    co_return out;
}

QByteArray QuarantineSeal::sealLine(const QByteArray &key, const QByteArray &jsonLine)
{
    if (key.size() != kKeyBytes)
        throw StateError(QStringLiteral("the quarantine key is unreadable"));
    QByteArray nonce(kNonceBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), kNonceBytes) != 1)
        throw StateError(QStringLiteral("no secure random bytes for the quarantine"));
    CipherContext c;
    QByteArray cipher(jsonLine.size() + kTagBytes, '\0');
    QByteArray tag(kTagBytes, '\0');
    int len = 0;
    int total = 0;
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *iv = reinterpret_cast<const unsigned char *>(nonce.constData());
    bool ok = c.ctx && EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1
        && EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, k, iv) == 1;
    ok = ok
        && EVP_EncryptUpdate(c.ctx, reinterpret_cast<unsigned char *>(cipher.data()), &len,
                             reinterpret_cast<const unsigned char *>(jsonLine.constData()),
                             static_cast<int>(jsonLine.size()))
            == 1;
    total = len;
    ok = ok && EVP_EncryptFinal_ex(c.ctx, reinterpret_cast<unsigned char *>(cipher.data()) + total, &len) == 1;
    total += len;
    ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) == 1;
    if (!ok)
        throw StateError(QStringLiteral("a quarantine line could not be sealed"));
    cipher.truncate(total);
    return kPrefix + (nonce + cipher + tag).toBase64();
}

std::optional<QByteArray> QuarantineSeal::openLine(const QByteArray &key, const QByteArray &sealedLine)
{
    if (key.size() != kKeyBytes || !sealedLine.startsWith(kPrefix))
        return std::nullopt;
    const QByteArray raw = QByteArray::fromBase64(sealedLine.mid(kPrefix.size()).trimmed());
    if (raw.size() < kNonceBytes + kTagBytes)
        return std::nullopt;
    const QByteArray nonce = raw.left(kNonceBytes);
    const QByteArray tag = raw.right(kTagBytes);
    const QByteArray cipher = raw.mid(kNonceBytes, raw.size() - kNonceBytes - kTagBytes);
    CipherContext c;
    QByteArray plain(cipher.size() + kTagBytes, '\0');
    int len = 0;
    int total = 0;
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *iv = reinterpret_cast<const unsigned char *>(nonce.constData());
    bool ok = c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1
        && EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, k, iv) == 1;
    ok = ok
        && EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char *>(plain.data()), &len,
                             reinterpret_cast<const unsigned char *>(cipher.constData()), static_cast<int>(cipher.size()))
            == 1;
    total = len;
    QByteArray tagCopy = tag;
    ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes, tagCopy.data()) == 1;
    ok = ok && EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char *>(plain.data()) + total, &len) == 1;
    if (!ok)
        return std::nullopt;
    total += len;
    plain.truncate(total);
    return plain;
}

} // namespace orvik
