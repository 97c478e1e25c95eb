#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace orvik {

enum class ImageVerdict { ok, heic, unreadable };

struct ImageInspection {
    ImageVerdict verdict = ImageVerdict::unreadable;
    std::optional<QString> extension; // "jpg", "png", "bmp", "tif", "gif", "webp" when ok
    std::optional<QDateTime> takenAt; // local time, from EXIF (JPEG and TIFF)
};

// What an imported picture is. Never fails; a picture beyond the decode ceiling is unreadable.
ImageInspection inspectImageBytes(const QByteArray &bytes, const QDateTime &now);

// "YYYY:MM:DD HH:MM:SS" (":" or "-" in the date, blank or "T" before the time) as a local time, only
// after 1989, no later than now + 24 h, and without rollover of day or month.
std::optional<QDateTime> parseExifDate(const std::optional<QString> &text, const QDateTime &now);

// The capture date text of EXIF data: tag 36867, then 36868 (EXIF directory), then 306 (first
// directory). `tiff` is a TIFF structure (a TIFF file, or a JPEG's APP1 body after "Exif\0\0").
std::optional<QString> exifDateText(const QByteArray &tiff);
// The TIFF structure inside a JPEG's APP1 "Exif" segment, or empty.
QByteArray jpegExifBlock(const QByteArray &jpeg);

} // namespace orvik
