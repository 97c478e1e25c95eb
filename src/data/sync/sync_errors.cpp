#include "data/sync/sync_errors.h"

#include "core/errors/timeout_exception.h"
#include "core/network/tls_failures.h"
#include "core/utils/sync_date.h"
#include "data/datasources/remote/backend_errors.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace orvik {

namespace {

bool looksLikeNetworkFailure(const QString &text)
{
    const QString t = text.toLower();
    for (const char *needle : {"socketexception", "failed host lookup", "network", "connection", "timed out", "timeout"})
        if (t.contains(QLatin1String(needle)))
            return true;
    return false;
}

QString restCode(const RestException &e)
{
    if (!e.code().isEmpty())
        return e.code();
    return e.status() > 0 ? QString::number(e.status()) : QString();
}

} // namespace

bool isTransientServerCode(const QString &code)
{
    static const QSet<QString> codes{QStringLiteral("408"), QStringLiteral("425"), QStringLiteral("429"),
                                     QStringLiteral("500"), QStringLiteral("502"), QStringLiteral("503"),
                                     QStringLiteral("504"), QStringLiteral("520"), QStringLiteral("521"),
                                     QStringLiteral("522"), QStringLiteral("523"), QStringLiteral("524")};
    return codes.contains(code);
}

SyncErrorKind classifySyncError(std::exception_ptr error)
{
    if (!error)
        return SyncErrorKind::unknown;
    try {
        std::rethrow_exception(error);
    } catch (const SocketException &) {
        return SyncErrorKind::network;
    } catch (const SocketConnectFailure &) {
        return SyncErrorKind::network;
    } catch (const TlsHandshakeFailure &) {
        return SyncErrorKind::network;
    } catch (const RequestTimeoutException &) {
        return SyncErrorKind::network;
    } catch (const TimeoutException &) {
        return SyncErrorKind::network;
    } catch (const RequestAbortedException &) {
        return SyncErrorKind::network;
    } catch (const AuthRetryableFetchException &) {
        return SyncErrorKind::network;
    } catch (const AuthApiException &) {
        return SyncErrorKind::auth;
    } catch (const RestException &e) {
        const QString code = restCode(e);
        if (code == QStringLiteral("401") || code == QStringLiteral("403") || code.startsWith(QStringLiteral("PGRST30")))
            return SyncErrorKind::auth;
        if (isTransientServerCode(code))
            return SyncErrorKind::server;
        if (!code.isEmpty())
            return SyncErrorKind::unknown;
        return looksLikeNetworkFailure(e.message()) ? SyncErrorKind::network : SyncErrorKind::unknown;
    } catch (const std::exception &e) {
        return looksLikeNetworkFailure(errorText(e)) ? SyncErrorKind::network : SyncErrorKind::unknown;
    } catch (...) {
        return SyncErrorKind::unknown;
    }
}

bool isTransientSyncError(std::exception_ptr error)
{
    const SyncErrorKind kind = classifySyncError(error);
    return kind == SyncErrorKind::network || kind == SyncErrorKind::server;
}

QString describeSyncError(std::exception_ptr error)
{
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const RestException &e) {
        text = e.code().isEmpty() ? e.message() : e.code() + QStringLiteral(" \u00B7 ") + e.message();
    } catch (const AuthApiException &e) {
        text = e.message();
    } catch (const std::exception &e) {
        text = errorText(e);
    } catch (...) {
        text = QStringLiteral("unknown error");
    }
    static const QRegularExpression space(QStringLiteral("\\s+"));
    text = text.replace(space, QStringLiteral(" ")).trimmed();
    if (text.size() <= 240)
        return text;
    return text.left(239) + QStringLiteral("\u2026");
}

PushRefusal pushRefusalOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AuthApiException &) {
        return {true, false};
    } catch (const AuthRetryableFetchException &) {
        return {true, false};
    } catch (const RestException &e) {
        const QString code = restCode(e);
        if (code.startsWith(QStringLiteral("22")) || code.startsWith(QStringLiteral("23")))
            return {true, true};
        if (code == QStringLiteral("401") || code == QStringLiteral("403") || code == QStringLiteral("P0001")
            || code.startsWith(QStringLiteral("PGRST2")) || code.startsWith(QStringLiteral("PGRST3"))
            || code.startsWith(QStringLiteral("42")))
            return {true, false};
        return {};
    } catch (...) {
        return {};
    }
}

std::optional<QDateTime> parseHttpDate(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString t = text->trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // IMF-fixdate: "Sun, 06 Nov 1994 08:49:37 GMT"
    static const QRegularExpression imf(
        QStringLiteral("^[A-Za-z]{3}, (\\d{2}) ([A-Za-z]{3}) (\\d{4}) (\\d{2}):(\\d{2}):(\\d{2}) GMT$"));
    const auto m = imf.match(t);
    if (m.hasMatch()) {
        static const QStringList months{QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                        QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                        QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                        QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
        const int month = static_cast<int>(months.indexOf(m.captured(2))) + 1;
        const QDate date(m.captured(3).toInt(), month, m.captured(1).toInt());
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (month > 0 && date.isValid() && time.isValid())
            return QDateTime(date, time, Qt::UTC);
        return std::nullopt;
    }
    if (const auto iso = SyncDate::parse(t))
        return iso->toUTC();
    return std::nullopt;
}

std::chrono::milliseconds estimateClockSkew(const QDateTime &local, const QDateTime &server)
{
    return std::chrono::milliseconds(local.toUTC().toMSecsSinceEpoch() - server.toUTC().toMSecsSinceEpoch());
}

int clockSkewMinutes(std::chrono::milliseconds skew)
{
    const qint64 seconds = std::llabs(skew.count()) / 1000;
    const int minutes = static_cast<int>(std::round(static_cast<double>(seconds) / 60.0));
    return std::max(1, minutes);
}

bool clockSkewIsSignificant(const std::optional<std::chrono::milliseconds> &skew)
{
    return skew && std::llabs(skew->count()) >= 120000;
}

json::Object stampedForPush(const json::Object &payload, const QDateTime &time)
{
    if (!payload.contains(QStringLiteral("updated_at")))
        return payload;
    json::Object copy = payload;
    copy.insert(QStringLiteral("updated_at"), SyncDate::toIso(time));
    return copy;
}

} // namespace orvik
