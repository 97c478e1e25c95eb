#include "data/documents/pdf_letterhead.h"

#include "core/async/deadline.h"
#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "core/utils/color_hex.h"
#include "core/utils/money.h"
#include "data/datasources/remote/http_transport.h"
#include "data/documents/pdf_stored_text.h"
#include "data/local/config/clinic_config.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>

namespace orvik {

namespace {

struct LogoCache {
    QString url;
    QByteArray bytes;
};
LogoCache &logoCache()
{
    static LogoCache cache;
    return cache;
}

// A signed GET; nothing for any status but 200 or an empty body. Throws on a transfer failure or time-out.
QCoro::Task<std::optional<QByteArray>> fetchSigned(QString url, DownloadSigner signer, HttpTransport &http,
                                                   std::chrono::milliseconds signLimit,
                                                   std::chrono::milliseconds getLimit, Clock &clock)
{
    auto signing = signer(url);
    auto limited = awaitWithin(std::move(signing), signLimit, clock);
    const std::optional<std::optional<QString>> signedUrl = co_await std::move(limited);
    if (!signedUrl)
        throw RequestTimeoutException(QStringLiteral("signing took longer than %1 ms").arg(signLimit.count()));
    if (!*signedUrl || (*signedUrl)->isEmpty())
        co_return std::nullopt;
    const QUrl target(**signedUrl);
    if (!isFetchableUrl(target))
        throw StateError(QStringLiteral("refused address ") + withoutQuery(**signedUrl));
    HttpRequest request;
    request.url = target;
    request.timeout = getLimit;
    auto sending = http.send(std::move(request));
    const HttpResponse response = co_await std::move(sending);
    if (response.status != 200 || response.body.isEmpty())
        co_return std::nullopt;
    co_return response.body;
}

} // namespace

bool isFetchableUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

QString withoutQuery(const QString &url)
{
    const int mark = url.indexOf(QLatin1Char('?'));
    return mark < 0 ? url : url.left(mark);
}

std::optional<QColor> pdfColorFromHex(const QString &hex)
{
    const auto parsed = colorFromHex(hex);
    if (!parsed)
        return std::nullopt;
    return QColor(parsed->red(), parsed->green(), parsed->blue());
}

QString pdfMoney(const ClinicConfig &config, bool fa, double amount)
{
    const QString text = config.money(fa, amount);
    return fa && !config.currencySymbolAfter() ? kLre + text + kPdf : text;
}

QCoro::Task<std::optional<QByteArray>> signatureBytes(std::optional<QString> url, std::optional<QString> path,
                                                      std::chrono::milliseconds limit, DownloadSigner signer,
                                                      HttpTransport &http, Clock &clock)
{
    const QString tag = QStringLiteral("SignatureBytes");
    if (path && !path->isEmpty()) {
        QFile file(*path);
        if (QFileInfo::exists(*path)) {
            if (file.open(QIODevice::ReadOnly))
                co_return file.readAll();
            AppLogger::info(tag, QStringLiteral("local read failed: ") + file.errorString());
        }
    }
    if (!url || url->trimmed().isEmpty())
        co_return std::nullopt;
    try {
        auto fetching = fetchSigned(*url, signer, http, limit, limit, clock);
        co_return co_await std::move(fetching);
    } catch (const std::exception &e) {
        AppLogger::info(tag, QStringLiteral("cloud read failed: ") + withoutQuery(errorText(e)));
    }
    co_return std::nullopt;
}

PdfLetterhead::PdfLetterhead(const ClinicConfig &config, DownloadSigner signer, std::shared_ptr<HttpTransport> http,
                             Clock &clock)
    : config_(config), signer_(std::move(signer)), http_(std::move(http)), clock_(clock)
{
}

QCoro::Task<std::optional<QByteArray>> PdfLetterhead::documentLogoBytes()
{
    const QString url =
        config_.documentLogoUrl.trimmed().isEmpty() ? config_.logoUrl.trimmed() : config_.documentLogoUrl.trimmed();
    if (url.isEmpty())
        co_return std::nullopt;
    if (url == logoCache().url && !logoCache().bytes.isEmpty())
        co_return QByteArray(logoCache().bytes);
    try {
        auto fetching = fetchSigned(url, signer_, *http_, std::chrono::seconds(2), std::chrono::seconds(3), clock_);
        const std::optional<QByteArray> bytes = co_await std::move(fetching);
        if (bytes) {
            logoCache() = {url, *bytes};
            co_return bytes;
        }
    } catch (const std::exception &e) {
        AppLogger::info(QStringLiteral("PdfLetterhead"),
                        QStringLiteral("logo fetch failed: ") + withoutQuery(errorText(e)));
    }
    co_return std::nullopt;
}

void PdfLetterhead::resetLogoCache()
{
    logoCache() = {};
}

bool PdfLetterhead::_contactRtl(const QString &address, bool fa)
{
    const auto first = firstStrongIsRtl(address);
    return first ? *first : fa;
}

QString PdfLetterhead::contactLine(const QString &address, bool fa, const QString &phone) const
{
    const bool rtl = _contactRtl(address, fa);
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    QString joinedAddress = address.trimmed();
    joinedAddress.replace(lineBreaks, listSeparator(rtl));
    QString phoneText = phone.trimmed();
    if (!phoneText.isEmpty()) {
        phoneText = config_.phone(phoneText);
        if (rtl)
            phoneText = kLre + phoneText + kPdf;
    }
    return joinParts({joinedAddress, phoneText}, rtl);
}

pdf::ElementPtr PdfLetterhead::block(const std::optional<QByteArray> &logo, const QString &clinicName, bool fa) const
{
    using namespace pdf;
    QString name = clinicName.trimmed();
    if (name.isEmpty())
        name = config_.documentClinicName();
    const QString address = config_.settings ? config_.settings->clinicAddress : QString();
    const QString phone = config_.settings ? config_.settings->clinicPhone : QString();
    const QString contact = contactLine(address, fa, phone);
    const bool hasLogo = logo && !logo->isEmpty();
    if (!hasLogo && name.isEmpty() && contact.isEmpty())
        return nothing();
    const QColor colour = pdfColorFromHex(config_.brandColorHex).value_or(kPdfGrey);
    const Align align = fa ? Align::right : Align::left;

    Elements items;
    if (hasLogo || !name.isEmpty()) {
        Elements line;
        if (hasLogo) {
            BoxStyle square;
            square.width = 36;
            square.height = 36;
            line.push_back(box(image(*logo, 36, 36), square));
            line.push_back(hspace(10));
        }
        if (!name.isEmpty()) {
            TextOptions options;
            options.style.bold = true;
            options.style.size = 14;
            options.style.color = colour;
            options.align = align;
            options.rtl = pdfTextDirectionOf(name, fa);
            line.push_back(expanded(text(name, std::move(options))));
        }
        RowOptions centred;
        centred.cross = RowAlign::center;
        items.push_back(row(std::move(line), centred));
    }
    if (!contact.isEmpty()) {
        items.push_back(vspace(2));
        TextOptions options;
        options.style.size = 9;
        options.style.color = kPdfGrey;
        options.align = align;
        options.rtl = _contactRtl(address, fa);
        items.push_back(text(contact, std::move(options)));
    }
    items.push_back(vspace(4));
    items.push_back(rule(2, colour));
    return column(std::move(items));
}

} // namespace orvik
