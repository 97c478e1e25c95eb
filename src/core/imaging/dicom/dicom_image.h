#pragma once

#include "core/imaging/dicom/dicom_dataset.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include <qcorotask.h>

namespace orvik {

// The decoded first frame; exactly one of the sample buffers is present.
struct DicomImage {
    int width = 0;
    int height = 0;
    std::optional<std::vector<quint16>> gray16; // one sample per pixel, row by row
    std::optional<QByteArray> gray8;
    std::optional<QByteArray> rgb; // red, green, blue per pixel

    // 16-bit grey, 8-bit grey or 8-bit RGB PNG; empty only when the encoder fails.
    QByteArray toPng() const;
};

// No buffer is made for a frame (all samples of it, or all RLE planes) larger than this: a header may
// claim any size.
inline constexpr qint64 kMaxDicomFrameBytes = 256LL * 1024 * 1024;

// The transfer syntaxes whose pixel data is compressed.
bool isCompressedTransferSyntax(const QString &uid);

// The first frame, or none for anything it cannot or will not decode. Never raises.
std::optional<DicomImage> decodeDicomImage(const DicomDataset &dataset);
std::optional<QByteArray> dicomToPng(const QByteArray &bytes);

// RLE Lossless: the byte planes of one fragment, each exactly pixelCount bytes (short segments zero-padded).
std::optional<std::vector<QByteArray>> decodeRleSegments(QByteArrayView fragment, qint64 pixelCount);

// PNGs of stored DICOM films, converted off the UI thread and cached by key on it.
class DicomDecoder {
public:
    using Parser = std::function<QCoro::Task<std::optional<QByteArray>>(QByteArray)>;

    // The films kept: a run may open many, each PNG can be large.
    static constexpr int kCacheCapacity = 16;

    // A key seen (and still cached) gives its earlier result, none included, without converting again.
    static QCoro::Task<std::optional<QByteArray>> toPng(QString key, QByteArray bytes);

    // The conversion toPng calls; the default runs dicomToPng on a background thread with its own bytes.
    static Parser &parser();
    static Parser defaultParser();
    // Tests only: forget the cache and restore the default parser.
    static void resetForTests();
};

} // namespace orvik
