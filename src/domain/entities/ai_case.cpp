#include "domain/entities/ai_case.h"

#include "domain/entities/device_file.h"
#include "domain/entities/json_column.h"

#include <climits>

namespace orvik {

namespace {

const QString kOnset = QStringLiteral("onset");
const QString kDuration = QStringLiteral("duration");
const QString kSeverity = QStringLiteral("severity");
const QString kCharacter = QStringLiteral("character");
const QString kFilePath = QStringLiteral("file_path");
const QString kType = QStringLiteral("type");
const QString kCaption = QStringLiteral("caption");
const QString kSortOrder = QStringLiteral("sort_order");

std::optional<QString> unlessEmpty(const QString &s)
{
    return s.isEmpty() ? std::nullopt : std::optional(s);
}

json::Value textOrNull(const std::optional<QString> &s)
{
    return s ? json::Value(*s) : json::Value();
}

std::optional<QString> textMember(const json::Object &o, const QString &key)
{
    const json::Value &v = o.value(key);
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}

int readOrder(const json::Value &v, int fallback)
{
    if (!v.isInteger() || v.toInteger() < INT_MIN || v.toInteger() > INT_MAX)
        return fallback;
    return static_cast<int>(v.toInteger());
}

} // namespace

PathologyImageDescriptor PathologyImageDescriptor::copyWith(const Changes &c) const
{
    PathologyImageDescriptor d = *this;
    if (c.type)
        d.type = *c.type;
    if (c.caption)
        d.caption = c.caption;
    if (c.sortOrder)
        d.sortOrder = *c.sortOrder;
    return d;
}

std::optional<EtiologyHistory> EtiologyHistory::fromTyped(const QString &onset, const QString &duration,
                                                          const QString &severity, const QString &character)
{
    if (onset.isEmpty() && duration.isEmpty() && severity.isEmpty() && character.isEmpty())
        return std::nullopt;
    return EtiologyHistory{unlessEmpty(onset), unlessEmpty(duration), unlessEmpty(severity), unlessEmpty(character)};
}

json::Object EtiologyHistory::toJson() const
{
    return json::Object{{kOnset, textOrNull(onset)},
                        {kDuration, textOrNull(duration)},
                        {kSeverity, textOrNull(severity)},
                        {kCharacter, textOrNull(character)}};
}

std::optional<EtiologyHistory> EtiologyHistory::decode(const std::optional<QString> &text)
{
    const auto parsed = jsoncol::parse(text);
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    const json::Object &o = parsed->toObject();
    return EtiologyHistory{textMember(o, kOnset), textMember(o, kDuration), textMember(o, kSeverity),
                           textMember(o, kCharacter)};
}

std::optional<QString> PathologyImageInfo::localFileToRead(const QString &appSupportDir) const
{
    if (filePath.isEmpty() || isRemote())
        return std::nullopt;
    return ownDeviceFile(filePath, appSupportDir);
}

json::Object toJson(const PathologyImageInfo &image)
{
    json::Object o{{kFilePath, image.filePath}, {kType, image.type}};
    if (image.caption)
        o.insert(kCaption, *image.caption);
    o.insert(kSortOrder, image.sortOrder);
    return o;
}

QString encodeConsultImages(const QList<PathologyImageInfo> &images)
{
    json::Array a;
    for (const PathologyImageInfo &image : images)
        a.append(toJson(image));
    return jsoncol::write(a);
}

QList<PathologyImageInfo> decodeConsultImages(const std::optional<QString> &text)
{
    const auto parsed = jsoncol::parse(text);
    if (!parsed || !parsed->isArray())
        return {};
    QList<PathologyImageInfo> out;
    int position = 0;
    for (const json::Value &element : parsed->toArray()) {
        const int index = position++;
        const json::Object &o = element.toObject();
        const json::Value &path = o.value(kFilePath);
        if (!path.isString())
            continue;
        const json::Value &order = o.value(kSortOrder);
        out.append(PathologyImageInfo{
            path.toString(),
            o.value(kType).toString(),
            textMember(o, kCaption),
            readOrder(order, index),
        });
    }
    return out;
}

} // namespace orvik
