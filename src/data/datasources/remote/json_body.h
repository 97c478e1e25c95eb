#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <utility>
#include <vector>

namespace orvik {

// A JSON object body whose keys go on the wire in the order given (QJsonObject sorts them).
inline QByteArray orderedJsonBody(const std::vector<std::pair<QString, QJsonValue>> &members)
{
    QByteArray out = "{";
    bool first = true;
    for (const auto &[key, value] : members) {
        if (!first)
            out += ',';
        first = false;
        // a one-element array serialises any value; strip its brackets
        const QByteArray k = QJsonDocument(QJsonArray{key}).toJson(QJsonDocument::Compact);
        const QByteArray v = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        out += k.mid(1, k.size() - 2) + ':' + v.mid(1, v.size() - 2);
    }
    return out + '}';
}

namespace detail {
inline void addMembers(std::vector<std::pair<QString, QJsonValue>> &)
{
}
template <class V, class... Rest>
void addMembers(std::vector<std::pair<QString, QJsonValue>> &members, const QString &key, V &&value, Rest &&...rest)
{
    members.emplace_back(key, QJsonValue(std::forward<V>(value)));
    addMembers(members, std::forward<Rest>(rest)...);
}
} // namespace detail

// orderedJsonBody from alternating keys and values, usable inside a coroutine (g++ 12 mishandles
// braced initialiser lists there).
template <class... Args>
QByteArray jsonBodyOf(Args &&...args)
{
    std::vector<std::pair<QString, QJsonValue>> members;
    detail::addMembers(members, std::forward<Args>(args)...);
    return orderedJsonBody(members);
}

inline QByteArray jsonBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

inline QByteArray jsonBytes(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Any JSON text (object, array or scalar); undefined when it does not parse.
inline QJsonValue parseJsonValue(const QByteArray &bytes)
{
    if (bytes.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]", &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return doc.array().first();
}

} // namespace orvik
