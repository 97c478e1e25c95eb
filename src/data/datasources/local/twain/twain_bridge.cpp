#include "data/datasources/local/twain/twain_bridge.h"

#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"

namespace orvik {

namespace {

const QString kTwainBridgeTag = QStringLiteral("TwainBridge");

class WrongValueKind : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

bool boolOf(const QVariant &v)
{
    if (isNull(v))
        return false;
    if (v.typeId() != QMetaType::Bool)
        throw WrongValueKind("not a boolean");
    return v.toBool();
}

// The codec's map as the detail reader takes it; a value it cannot carry as JSON fails the call.
json::Object objectOf(const QVariantMap &map)
{
    json::Object object;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QVariant &v = it.value();
        if (isNull(v))
            object.insert(it.key(), nullptr);
        else if (v.typeId() == QMetaType::QString)
            object.insert(it.key(), v.toString());
        else if (v.typeId() == QMetaType::Bool)
            object.insert(it.key(), v.toBool());
        else if (v.canConvert<qlonglong>() && v.typeId() != QMetaType::QByteArray)
            object.insert(it.key(), v.toLongLong());
        else
            throw WrongValueKind("unreadable value in a source detail");
    }
    return object;
}

} // namespace

TwainBridge::TwainBridge() : TwainBridge(std::make_shared<AbsentTwainPluginChannel>())
{
}

TwainBridge::TwainBridge(std::shared_ptr<TwainPluginChannel> channel) : channel_(std::move(channel))
{
}

QCoro::Task<std::optional<QVariant>> TwainBridge::call(QString method, QVariant arguments)
{
    std::optional<QVariant> result;
    try {
        auto invoking = channel_->invoke(method, std::move(arguments));
        result = co_await std::move(invoking);
    } catch (const MissingPluginException &) {
        // the usual case in this product: nothing to report
    } catch (const std::exception &e) {
        AppLogger::warning(kTwainBridgeTag, method + QStringLiteral(" failed: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        AppLogger::warning(kTwainBridgeTag, method + QStringLiteral(" failed"));
    }
    co_return result;
}

QCoro::Task<bool> TwainBridge::callForBool(QString method)
{
    auto calling = call(method);
    const auto v = co_await std::move(calling);
    try {
        co_return v &&boolOf(*v);
    } catch (const std::exception &e) {
        AppLogger::warning(kTwainBridgeTag, method + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    co_return false;
}

QCoro::Task<bool> TwainBridge::isAvailable()
{
    return callForBool(QStringLiteral("isAvailable"));
}

QCoro::Task<QStringList> TwainBridge::listSources()
{
    auto calling = call(QStringLiteral("listSources"));
    const auto v = co_await std::move(calling);
    QStringList names;
    if (!v || isNull(*v))
        co_return names;
    if (v->typeId() != QMetaType::QVariantList && v->typeId() != QMetaType::QStringList) {
        AppLogger::warning(kTwainBridgeTag, QStringLiteral("listSources: not a list"));
        co_return names;
    }
    for (const QVariant &e : v->toList()) {
        if (e.typeId() != QMetaType::QString) {
            AppLogger::warning(kTwainBridgeTag, QStringLiteral("listSources: a name that is not text"));
            co_return QStringList();
        }
        names << e.toString();
    }
    co_return names;
}

QCoro::Task<QList<TwainSourceDetail>> TwainBridge::listSourceDetails()
{
    auto calling = call(QStringLiteral("listSourceDetails"));
    const auto v = co_await std::move(calling);
    QList<TwainSourceDetail> details;
    if (!v || isNull(*v))
        co_return details;
    try {
        if (v->typeId() != QMetaType::QVariantList)
            throw WrongValueKind("not a list");
        for (const QVariant &e : v->toList()) {
            if (e.typeId() != QMetaType::QVariantMap)
                continue;
            TwainSourceDetail detail = TwainSourceDetail::fromJson(objectOf(e.toMap()));
            if (!detail.name.isEmpty())
                details << detail;
        }
    } catch (const std::exception &e) {
        AppLogger::warning(kTwainBridgeTag, QStringLiteral("listSourceDetails: ") + QString::fromUtf8(e.what()));
        details.clear();
    }
    co_return details;
}

QCoro::Task<bool> TwainBridge::selectSource()
{
    return callForBool(QStringLiteral("selectSource"));
}

QCoro::Task<std::optional<QByteArray>> TwainBridge::capture(std::optional<QString> source)
{
    QVariant arguments;
    if (source)
        arguments = QVariantMap{{QStringLiteral("source"), *source}};
    auto calling = call(QStringLiteral("capture"), arguments);
    const auto v = co_await std::move(calling);
    if (!v || isNull(*v))
        co_return std::nullopt;
    if (v->typeId() != QMetaType::QByteArray) {
        AppLogger::warning(kTwainBridgeTag, QStringLiteral("capture: not bytes"));
        co_return std::nullopt;
    }
    const QByteArray bytes = v->toByteArray();
    if (bytes.isEmpty())
        co_return std::nullopt;
    co_return bytes;
}

} // namespace orvik
