#pragma once

#include "core/async/stream.h"
#include "core/prefs/preferences_store.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// The decision for a clinic about the local data on this device.
enum class LocalDataVerdict { undecided, adopt, keep, wipe, wipeFailed };
// "LocalDataVerdict.keep", ...
QString localDataVerdictText(LocalDataVerdict verdict);

inline const QString kLocalDataClinicIdKey = QStringLiteral("local_data_clinic_id");

// Which clinic owns the local data (database, clinic files, outbox) and the hand-over to another
// clinic. One instance (a lazy singleton of the registry); UI thread only.
class LocalDataOwner {
public:
    // (clinic id) -> another clinic owning data in the database, "(unknown)", or none.
    using OwnerProbe = std::function<QCoro::Task<std::optional<QString>>(QString clinicId)>;
    // (previous owner, new clinic): the application's local clinic data wipe.
    using WipeRoutine = std::function<QCoro::Task<>(QString previousClinic, QString nextClinic)>;

    // Without a wipe routine the application's own (wipeLocalClinicData, no purge) is used.
    LocalDataOwner(std::shared_ptr<PreferencesStore> preferences, OwnerProbe ownerProbe, WipeRoutine wipe = {});

    // A non-empty id that does not begin "pending:".
    static bool isRealClinicId(const std::optional<QString> &id);
    static LocalDataVerdict decide(const QString &clinicId, const std::optional<QString> &owner);

    // Single flight: concurrent callers wait for the resolution in flight and look again.
    QCoro::Task<LocalDataVerdict> ensureFor(QString clinicId, std::optional<QString> previousOwnerHint = std::nullopt,
                                            bool retryFailed = false);
    // The last wipe failed for this clinic and nothing has settled it since.
    bool failedFor(const QString &clinicId) const;
    // The stored owner; none when there is no store or nothing readable.
    std::optional<QString> owner() const;
    // Rises when a wipe fails and when a failed clinic later settles (the router listens).
    const Observable<int> &revision() const { return revision_; }

private:
    struct Flight;
    QCoro::Task<LocalDataVerdict> resolve(QString clinicId, std::optional<QString> hint);
    LocalDataVerdict settled(const QString &clinicId, LocalDataVerdict verdict);
    LocalDataVerdict failed(const QString &clinicId);
    void storeOwner(const QString &clinicId);

    std::shared_ptr<PreferencesStore> preferences_;
    OwnerProbe ownerProbe_;
    WipeRoutine wipe_;
    Observable<int> revision_{0};
    std::optional<QString> settledClinic_;
    std::optional<QString> failedClinic_;
    std::shared_ptr<Flight> inFlight_;
};

} // namespace orvik
