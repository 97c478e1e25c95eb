#pragma once

#include "core/async/clock.h"
#include "data/documents/pdf/pdf_elements.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class ClinicConfig;
class HttpTransport;

inline const QColor kPdfGrey = QColor(0x61, 0x61, 0x61);

// A URL that a synced row named may be fetched only over https (http only to this machine, for the stand-in):
// Qt's network access would also read file:, qrc: and data: addresses.
bool isFetchableUrl(const QUrl &url);
// The URL without its query (a signed URL's signature stays out of logs).
QString withoutQuery(const QString &url);

std::optional<QColor> pdfColorFromHex(const QString &hex);
// The clinic's money text; in Persian wrapped in LRE unless the currency symbol is in Arabic script.
QString pdfMoney(const ClinicConfig &config, bool fa, double amount);

// Signs a stored object's URL for download (R2StorageDatasource::signedDownloadUrl in the program).
using DownloadSigner = std::function<QCoro::Task<std::optional<QString>>(QString url)>;

// Bytes of a stored image: the local file when one exists there, else a signed GET of the URL, each network
// step within `limit`. Never fails: nothing when neither gives bytes.
QCoro::Task<std::optional<QByteArray>> signatureBytes(std::optional<QString> url, std::optional<QString> path,
                                                      std::chrono::milliseconds limit, DownloadSigner signer,
                                                      HttpTransport &http, Clock &clock);

// The clinic's letterhead: logo, name, contact line and a bar in the brand colour, from ClinicConfig.
class PdfLetterhead {
public:
    PdfLetterhead(const ClinicConfig &config, DownloadSigner signer, std::shared_ptr<HttpTransport> http,
                  Clock &clock = Clock::system());

    // The document logo (documentLogoUrl, else logoUrl), signed within 2 s and fetched within 3 s; the last
    // fetched URL and its bytes are kept for the process. Nothing on any failure, which is not kept.
    QCoro::Task<std::optional<QByteArray>> documentLogoBytes();

    pdf::ElementPtr block(const std::optional<QByteArray> &logo, const QString &clinicName = {}, bool fa = false) const;

    QString contactLine(const QString &address, bool fa, const QString &phone) const;
    static bool _contactRtl(const QString &address, bool fa);

    const ClinicConfig &config() const { return config_; }

    // Forgets the process-wide logo (tests).
    static void resetLogoCache();

private:
    const ClinicConfig &config_;
    DownloadSigner signer_;
    std::shared_ptr<HttpTransport> http_;
    Clock &clock_;
};

} // namespace orvik
