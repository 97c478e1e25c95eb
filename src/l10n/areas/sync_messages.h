#pragma once

#include <QString>

namespace orvik {

// Texts of the sync status and the offline banner.
class SyncMessages {
public:
    virtual ~SyncMessages() = default;
    virtual QString syncStatusPending(qint64 count) const = 0;
    virtual QString syncBannerOfflinePending(qint64 count) const = 0;
};

class SyncMessagesEn : public virtual SyncMessages {
public:
    QString syncStatusPending(qint64 count) const override;
    QString syncBannerOfflinePending(qint64 count) const override;
};

class SyncMessagesFa : public virtual SyncMessages {
public:
    QString syncStatusPending(qint64 count) const override;
    QString syncBannerOfflinePending(qint64 count) const override;
};

} // namespace orvik
