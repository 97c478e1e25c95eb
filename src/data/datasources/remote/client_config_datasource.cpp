#include "data/datasources/remote/client_config_datasource.h"

#include "core/logging/app_logger.h"
#include "core/async/deadline.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvik {

QCoro::Task<QMap<QString, QString>> ClientConfigDatasource::fetch()
{
    QMap<QString, QString> out;
    std::exception_ptr failure;
    try {
        SupabaseClient &c = client_ ? *client_ : SupabaseClient::instance();
        RestQuery query = c.from(QStringLiteral("client_config"));
        query.select(QStringLiteral("key,value")).timeout(std::chrono::seconds(8));
        auto request = query.get();
        const QJsonArray rows = co_await withDeadline(std::move(request), std::chrono::seconds(8), clock_);
        for (const QJsonValue &v : rows) {
            const QJsonObject row = v.toObject();
            if (!v.isObject() || !row.value(QStringLiteral("key")).isString())
                continue;
            const QJsonValue value = row.value(QStringLiteral("value"));
            QString text;
            if (value.isObject())
                text = QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
            else if (value.isArray())
                text = QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
            else if (!value.isNull())
                text = value.toVariant().toString();
            out.insert(row.value(QStringLiteral("key")).toString(), text);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        AppLogger::warning(QStringLiteral("ClientConfig"), QStringLiteral("fetch failed: ") + errorText(failure));
        co_return QMap<QString, QString>{};
    }
    co_return out;
}

} // namespace orvik
