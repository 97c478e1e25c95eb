#include "domain/entities/rx_image.h"

#include "domain/entities/device_file.h"
#include "domain/entities/json_column.h"

#include <QHash>

namespace orvik {

namespace {

const QString kUrl = QStringLiteral("url");
const QString kPath = QStringLiteral("path");
const QString kCaption = QStringLiteral("caption");

bool nonEmpty(const std::optional<QString> &s)
{
    return s && !s->isEmpty();
}

} // namespace

bool RxImage::isUsable() const
{
    return nonEmpty(url) || nonEmpty(path);
}

std::optional<QString> RxImage::localFileToRead(const QString &appSupportDir) const
{
    return nonEmpty(path) ? ownDeviceFile(path, appSupportDir) : std::nullopt;
}

json::Object toJson(const RxImage &image)
{
    json::Object o;
    if (nonEmpty(image.url))
        o.insert(kUrl, *image.url);
    if (nonEmpty(image.path))
        o.insert(kPath, *image.path);
    if (!image.caption.isEmpty())
        o.insert(kCaption, image.caption);
    return o;
}

QString encodeRxImages(const QList<RxImage> &images)
{
    json::Array a;
    for (const RxImage &image : images)
        a.append(toJson(image));
    return jsoncol::write(a);
}

QList<RxImage> decodeRxImages(const QString &text)
{
    const auto parsed = jsoncol::parse(text);
    if (!parsed || !parsed->isArray())
        return {};
    QList<RxImage> out;
    for (const json::Value &element : parsed->toArray()) {
        if (!element.isObject())
            continue;
        const json::Object &o = element.toObject();
        bool ok = true;
        RxImage image{jsoncol::strictOptionalText(o, kUrl, ok), jsoncol::strictOptionalText(o, kPath, ok),
                      jsoncol::strictText(o, kCaption, ok)};
        if (!ok)
            return {};
        if (image.isUsable())
            out.append(image);
    }
    return out;
}

QList<RxImage> decodeRxImages(const std::optional<QString> &text)
{
    return text ? decodeRxImages(*text) : QList<RxImage>{};
}

QString encodeRxImagesForSync(const QList<RxImage> &images)
{
    QList<RxImage> uploaded;
    for (const RxImage &image : images) {
        if (nonEmpty(image.url))
            uploaded.append(RxImage{image.url, std::nullopt, image.caption});
    }
    return encodeRxImages(uploaded);
}

QString mergeRxImagePaths(const QString &incoming, const std::optional<QString> &local)
{
    QList<RxImage> in = decodeRxImages(incoming);
    const QList<RxImage> mine = decodeRxImages(local);
    if (!in.isEmpty() && !mine.isEmpty()) {
        QHash<QString, QString> pathByUrl;
        for (const RxImage &image : mine) {
            if (nonEmpty(image.url) && nonEmpty(image.path) && !pathByUrl.contains(*image.url))
                pathByUrl.insert(*image.url, *image.path);
        }
        for (RxImage &image : in) {
            if (!nonEmpty(image.path) && nonEmpty(image.url)) {
                const auto found = pathByUrl.constFind(*image.url);
                if (found != pathByUrl.constEnd())
                    image.path = *found;
            }
        }
    }
    return encodeRxImages(in);
}

} // namespace orvik
