#include "data/datasources/local/twain/twain_worker_protocol.h"

#include <cmath>

namespace orvik {

namespace {
// A fraction is truncated; a value past the 64-bit range (or not finite) is no integer at all.
std::optional<qint64> truncated(double d)
{
    if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d < -9.2233720368547758e18)
        return std::nullopt;
    return static_cast<qint64>(std::trunc(d));
}

// The text under the key, none when it is missing or null; another kind of value is a type error.
std::optional<QString> textUnder(const json::Object &object, const char *key, const char *what)
{
    const auto &v = object.value(QString::fromLatin1(key));
    if (v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw WorkerEventTypeError(std::string(what) + key + " is not text");
    return v.toString();
}
} // namespace

QString TwainSourceDetail::label() const
{
    QStringList parts;
    if (!manufacturer.isEmpty())
        parts << manufacturer;
    parts << name;
    if (!version.isEmpty())
        parts << QStringLiteral("v") + version;
    return parts.join(QLatin1Char(' '));
}

TwainSourceDetail TwainSourceDetail::fromJson(const json::Object &object)
{
    auto read = [&](const char *key) { return textUnder(object, key, "source detail: ").value_or(QString()); };
    return TwainSourceDetail{read("name"), read("version"), read("manufacturer")};
}

std::optional<QString> WorkerEvent::text(const char *key) const
{
    return textUnder(data, key, "worker event: ");
}

std::optional<qint64> WorkerEvent::number(const char *key) const
{
    const auto &v = data.value(QString::fromLatin1(key));
    if (v.isNull())
        return std::nullopt;
    if (v.isInteger())
        return v.toInteger();
    if (v.isReal())
        return truncated(v.toDouble());
    throw WorkerEventTypeError(std::string("worker event: ") + key + " is not a number");
}

bool WorkerEvent::ok() const
{
    const auto &v = data.value(QStringLiteral("ok"));
    return v.isBool() && v.toBool();
}

QStringList WorkerEvent::sources() const
{
    QStringList out;
    for (const auto &v : data.value(QStringLiteral("sources")).toArray())
        if (v.isString())
            out << v.toString();
    return out;
}

QList<TwainSourceDetail> WorkerEvent::sourceDetails() const
{
    QList<TwainSourceDetail> out;
    for (const auto &v : data.value(QStringLiteral("details")).toArray()) {
        if (!v.isObject())
            continue;
        auto detail = TwainSourceDetail::fromJson(v.toObject());
        if (!detail.name.isEmpty())
            out << detail;
    }
    return out;
}

QString WorkerEvent::toString() const
{
    return QStringLiteral("WorkerEvent(%1, id: %2, %3)")
        .arg(event, id ? QString::number(*id) : QStringLiteral("null"), json::write(data));
}

WorkerEvent WorkerEvent::error(const QString &code, const QString &message)
{
    json::Object data;
    data.insert(QStringLiteral("event"), QStringLiteral("error"));
    data.insert(QStringLiteral("code"), code);
    data.insert(QStringLiteral("message"), message);
    return WorkerEvent{QStringLiteral("error"), data, std::nullopt};
}

QByteArray encodeWorkerCommand(const QString &command, const WorkerCommand &values)
{
    json::Object o;
    o.insert(QStringLiteral("cmd"), command);
    if (values.id)
        o.insert(QStringLiteral("id"), static_cast<long long>(*values.id));
    if (values.source && !values.source->isEmpty())
        o.insert(QStringLiteral("source"), *values.source);
    if (values.out)
        o.insert(QStringLiteral("out"), *values.out);
    if (values.timeoutMs)
        o.insert(QStringLiteral("timeoutMs"), static_cast<long long>(*values.timeoutMs));
    if (values.showUi)
        o.insert(QStringLiteral("showUi"), *values.showUi ? 1 : 0);
    if (values.xfer)
        o.insert(QStringLiteral("xfer"), *values.xfer);
    return json::write(o).toUtf8();
}

std::optional<WorkerEvent> decodeWorkerEvent(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || !trimmed.startsWith(QLatin1Char('{')))
        return std::nullopt;
    const auto parsed = json::parse(trimmed);
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    const auto &object = parsed->toObject();
    const auto &event = object.value(QStringLiteral("event"));
    if (!event.isString() || event.toString().isEmpty())
        return std::nullopt;
    WorkerEvent out{event.toString(), object, std::nullopt};
    const auto &id = object.value(QStringLiteral("id"));
    if (id.isInteger())
        out.id = id.toInteger();
    else if (id.isReal())
        out.id = truncated(id.toDouble());
    return out;
}

} // namespace orvik
