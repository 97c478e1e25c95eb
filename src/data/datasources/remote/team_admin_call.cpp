#include "data/datasources/remote/team_admin_call.h"

#include "data/datasources/remote/backend_errors.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace orvik {

MemberAdminException::MemberAdminException(QString code, std::optional<QString> detail)
    : AppException(QStringLiteral("MemberAdminException(%1, %2)").arg(code, detail.value_or(QStringLiteral("null")))),
      code_(std::move(code)), detail_(std::move(detail))
{
}

QString MemberAdminException::toString() const
{
    return message();
}

QString MemberAdminCode::normalize(const QString &text)
{
    static const QSet<QString> known{QStringLiteral("offline"),
                                     QStringLiteral("timeout"),
                                     QStringLiteral("not_admin"),
                                     QStringLiteral("owner_only"),
                                     QStringLiteral("self_target"),
                                     QStringLiteral("manager_ceiling"),
                                     QStringLiteral("provider_blocks_lab"),
                                     QStringLiteral("lab_cannot_be_provider"),
                                     QStringLiteral("no_member"),
                                     QStringLiteral("member_inactive"),
                                     QStringLiteral("lab_target"),
                                     QStringLiteral("provider_taken"),
                                     QStringLiteral("provider_not_found"),
                                     QStringLiteral("doctor_not_linked"),
                                     QStringLiteral("already_member"),
                                     QStringLiteral("reauth_failed"),
                                     QStringLiteral("too_many_attempts"),
                                     QStringLiteral("not_found"),
                                     QStringLiteral("bad_request"),
                                     QStringLiteral("provider_protected"),
                                     QStringLiteral("unauthorized"),
                                     QStringLiteral("server_error")};
    const QString t = text.trimmed();
    if (known.contains(t))
        return t;
    if (t == QStringLiteral("forbidden_owner_only"))
        return QStringLiteral("owner_only");
    if (t == QStringLiteral("device_not_found"))
        return QStringLiteral("not_found");
    return QStringLiteral("error");
}

MemberAdminException teamAdminErrorOf(std::exception_ptr error)
{
    if (isTimeoutOrAbort(error))
        return MemberAdminException(QStringLiteral("timeout"));
    try {
        std::rethrow_exception(error);
    } catch (const MemberAdminException &e) {
        return e;
    } catch (const FunctionException &e) {
        if (!e.isFetchFailure() && e.status() != 0) {
            QJsonValue details = e.details();
            if (details.isString() && details.toString().trimmed().startsWith(QLatin1Char('{'))) {
                const QJsonDocument doc = QJsonDocument::fromJson(details.toString().trimmed().toUtf8());
                if (doc.isObject())
                    details = doc.object();
            }
            const QString text = details.isObject()
                ? details.toObject().value(QStringLiteral("error")).toVariant().toString().trimmed()
                : QString();
            return MemberAdminException(MemberAdminCode::normalize(text),
                                        text.isEmpty() ? std::nullopt : std::optional<QString>(text));
        }
        return MemberAdminException(e.fetchFailure() && isTimeoutOrAbort(e.fetchFailure()) ? QStringLiteral("timeout")
                                                                                           : QStringLiteral("offline"));
    } catch (const RestException &e) {
        const QString message = e.message().trimmed();
        return MemberAdminException(MemberAdminCode::normalize(message), message);
    } catch (const SocketException &) {
        return MemberAdminException(QStringLiteral("offline"));
    } catch (const AuthRetryableFetchException &) {
        return MemberAdminException(QStringLiteral("offline"));
    } catch (const std::exception &e) {
        return MemberAdminException(QStringLiteral("error"), errorTypeName(e));
    } catch (...) {
        return MemberAdminException(QStringLiteral("error"), QStringLiteral("unknown"));
    }
}

} // namespace orvik
