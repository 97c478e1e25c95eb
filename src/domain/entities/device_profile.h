#pragma once

#include "domain/entities/capture_method.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orvik {

// One imaging device model of the built-in device catalogue.
struct DeviceProfile {
    QString brand;
    QString model;
    QList<CaptureMethod> methods; // a set, in the catalogue's order
    QStringList matchKeywords; // lower case
    QString twainHint; // lower-case fragment of the device's TWAIN source name
    bool vendorOnly = false; // captures only through the vendor's own program
    QString website;
    QString driverNoteEn;
    QString driverNoteFa;
    QStringList platforms; // a set, for example "windows"
    QString caveat; // may be empty

    bool supports(CaptureMethod method) const { return methods.contains(method); }
    // A folder path or file name belongs to this device when its lower-cased text contains one of
    // the keywords; an empty keyword never matches.
    bool matchesName(const QString &pathOrFileName) const;
    // A TWAIN source whose lower-cased name contains the hint is this device's driver; an empty
    // hint matches no source.
    bool matchesTwainSource(const QString &sourceName) const;
};

} // namespace orvik
