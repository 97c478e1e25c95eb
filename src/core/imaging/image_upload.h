#pragma once

#include <QByteArray>
#include <QString>

#include <qcorotask.h>

#include <optional>
#include <utility>

namespace orvik {

// Inputs of this size or more are re-encoded on a background thread.
inline constexpr qsizetype kBackgroundReencodeBytes = 256 * 1024;
// Decoding stops rather than allocate for more pixels than this (a hostile header can claim any size).
inline constexpr qint64 kMaxDecodedPixels = 64LL * 1024 * 1024;

// The result of re-encoding: the JPEG bytes, or why there are none.
struct ImageReencodeResult {
    std::optional<QByteArray> bytes;
    QString error; // empty when bytes are present
};

// Decodes an image of any format the codecs read, stands it upright by its EXIF orientation, bounds
// its longer side by maxDimension (nearest-neighbour), drops all metadata and encodes JPEG quality 85.
ImageReencodeResult reencodeImage(const QByteArray &bytes, int maxDimension);

// reencodeImage's bytes; absent when the input could not be decoded (the reason is logged).
std::optional<QByteArray> reencodeForUpload(const QByteArray &bytes, int maxDimension);
// The same work as one argument pair, for running as a background task.
std::optional<QByteArray> reencodeEntry(const std::pair<QByteArray, int> &job);

// A picked or captured image as a bounded JPEG for storing and uploading. Never fails: input that
// is not an image, or that cannot be decoded, comes back unchanged.
QCoro::Task<QByteArray> compressImageForUpload(QByteArray bytes, int maxDimension = 1024);

} // namespace orvik
