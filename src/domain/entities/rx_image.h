#pragma once

#include "core/json/ordered_json.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvik {

// An image attached to a prescription.
struct RxImage {
    std::optional<QString> url; // object-storage address
    std::optional<QString> path; // the device's copy (possibly another device's, when pulled)
    QString caption;

    bool isUsable() const;
    // The path when it may be read as a file of this device (inside its application-support folder).
    std::optional<QString> localFileToRead(const QString &appSupportDir) const;
};

// "url", "path", "caption", each only when not empty.
json::Object toJson(const RxImage &image);

// The imagesJson text of a prescription.
QString encodeRxImages(const QList<RxImage> &images);
// Never fails. Blank or unparsable text, a non-array, or a non-text "url", "path" or "caption" in
// any element gives no images; non-object elements are skipped; unusable images are dropped.
QList<RxImage> decodeRxImages(const QString &text);
QList<RxImage> decodeRxImages(const std::optional<QString> &text);
// What the backend receives: uploaded images only, with URL and caption, never a device path.
QString encodeRxImagesForSync(const QList<RxImage> &images);
// A pulled images list that keeps this device's copies: an incoming image with a URL and no path
// takes the path of the local image with the same URL. The incoming list re-encoded.
QString mergeRxImagePaths(const QString &incoming, const std::optional<QString> &local);

} // namespace orvik
