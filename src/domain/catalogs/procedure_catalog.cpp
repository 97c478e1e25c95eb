#include "domain/catalogs/procedure_catalog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace orvik {

namespace {

bool sameProcedure(const DentalProcedure &a, const DentalProcedure &b)
{
    return a.code == b.code && a.nameEn == b.nameEn && a.nameFa == b.nameFa && a.perTooth == b.perTooth &&
           a.minutes == b.minutes && a.isCustom == b.isCustom;
}

QString asText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble());
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

} // namespace

const QList<DentalProcedure> &builtInProcedures()
{
    static const QList<DentalProcedure> list;
    return list;
}

ProcedureCatalog ProcedureCatalog::builtIn()
{
    ProcedureCatalog c;
    c.procedures_ = builtInProcedures();
    return c;
}

ProcedureCatalog ProcedureCatalog::fromSettingsJson(const std::optional<QString> &json)
{
    ProcedureCatalog c = builtIn();
    if (!json || json->trimmed().isEmpty())
        return c;
    const QJsonDocument doc = QJsonDocument::fromJson(json->toUtf8());
    if (!doc.isObject())
        return c;
    const QJsonObject root = doc.object();

    const QJsonValue fees = root.value(QStringLiteral("fees"));
    if (fees.isObject()) {
        const QJsonObject map = fees.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            double fee = 0;
            if (it.value().isDouble()) {
                fee = it.value().toDouble();
            } else if (it.value().isString()) {
                bool ok = false;
                fee = it.value().toString().trimmed().toDouble(&ok);
                if (!ok)
                    continue;
            } else {
                continue;
            }
            if (fee > 0 && std::isfinite(fee))
                c.fees_.insert(it.key(), fee);
        }
    }

    const QJsonValue custom = root.value(QStringLiteral("custom"));
    if (custom.isArray()) {
        for (const auto &item : custom.toArray()) {
            if (!item.isObject())
                continue;
            const QJsonObject o = item.toObject();
            DentalProcedure p;
            p.code = asText(o.value(QStringLiteral("code")));
            p.nameEn = asText(o.value(QStringLiteral("name")));
            if (p.code.isEmpty() || p.nameEn.isEmpty())
                continue;
            p.nameFa = p.nameEn;
            p.perTooth = o.value(QStringLiteral("tooth")) == QJsonValue(true);
            const QJsonValue minutes = o.value(QStringLiteral("minutes"));
            p.minutes = minutes.isDouble() ? static_cast<int>(std::lround(minutes.toDouble())) : 30;
            p.isCustom = true;
            c.procedures_.append(p);
        }
    }
    return c;
}

std::optional<DentalProcedure> ProcedureCatalog::byCode(const QString &code) const
{
    // a clinic's own service of the same code wins over the built-in one
    for (auto it = procedures_.crbegin(); it != procedures_.crend(); ++it)
        if (it->code == code)
            return *it;
    return std::nullopt;
}

std::optional<double> ProcedureCatalog::feeFor(const QString &code) const
{
    const auto it = fees_.constFind(code);
    if (it == fees_.constEnd())
        return std::nullopt;
    return *it;
}

int ProcedureCatalog::minutesFor(const QString &code) const
{
    const auto p = byCode(code);
    return p ? p->minutes : 30;
}

QString ProcedureCatalog::displayName(const QString &code, bool persian, const QString &fallback) const
{
    if (const auto p = byCode(code))
        return persian ? p->nameFa : p->nameEn;
    return fallback.isEmpty() ? code : fallback;
}

bool ProcedureCatalog::operator==(const ProcedureCatalog &o) const
{
    if (fees_ != o.fees_ || procedures_.size() != o.procedures_.size())
        return false;
    for (qsizetype i = 0; i < procedures_.size(); ++i)
        if (!sameProcedure(procedures_[i], o.procedures_[i]))
            return false;
    return true;
}

} // namespace orvik
