#pragma once

#include <QString>

namespace orvik {

// Texts of the radiology page, capture and mounts.
class ImagingMessages {
public:
    virtual ~ImagingMessages() = default;
    virtual QString captureSequenceNext(const QString &mount, const QString &nextSlot, qint64 position,
                                        qint64 total) const = 0;
    virtual QString radiologyPendingArrivals(qint64 count, const QString &patient) const = 0;
};

class ImagingMessagesEn : public virtual ImagingMessages {
public:
    QString captureSequenceNext(const QString &mount, const QString &nextSlot, qint64 position,
                                qint64 total) const override;
    QString radiologyPendingArrivals(qint64 count, const QString &patient) const override;
};

class ImagingMessagesFa : public virtual ImagingMessages {
public:
    QString captureSequenceNext(const QString &mount, const QString &nextSlot, qint64 position,
                                qint64 total) const override;
    QString radiologyPendingArrivals(qint64 count, const QString &patient) const override;
};

} // namespace orvik
