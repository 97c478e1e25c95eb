#pragma once

#include "core/async/clock.h"
#include "core/async/stream.h"
#include "data/local/database/app_database.h"
#include "data/local/lifecycle/device_only_file.h"
#include "data/local/lifecycle/local_data_generation.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcorotask.h>

namespace orvik {

class SyncEngine;

// One table whose rows can carry a file still waiting for its upload: by default one path column and one
// URL column; a table that keeps its files inside a JSON column says so with `waiting` and `mayRead`.
struct PendingUploadTarget {
    QString table;
    QString pathColumn;
    QString urlColumn;
    // Records the remote URL on the row through the table's store.
    std::function<QCoro::Task<>(DeviceOnlyFile file, QString url)> save;
    // Optional: the URL is recorded only when this answers true.
    std::function<QCoro::Task<bool>(DeviceOnlyFile file)> writeCheck;
    // Optional: whether the live row still holds this file without a URL (else the two columns are read).
    std::function<QCoro::Task<bool>(DeviceOnlyFile file)> waiting;
    // Optional: the file is read and uploaded only when this answers true.
    std::function<QCoro::Task<bool>(DeviceOnlyFile file)> mayRead;
};

// The save operations of the stores whose rows carry pending files.
struct PendingUploadStores {
    std::function<QCoro::Task<>(QString id, QString url)> consentSaveSignatureUrl;
    std::function<QCoro::Task<>(QString id, QString path, QString url)> intakeFormSaveSignatureUrl;
    std::function<QCoro::Task<>(QString id, QString url)> formSubmissionSaveSignatureUrl;
    std::function<QCoro::Task<>(QString id, QString url)> patientDocumentSaveRemoteUrl;
    std::function<QCoro::Task<>(QString id, QString url)> radiographSaveRemoteUrl;
    // Writes the URL into the image of that path in the prescription's images list.
    std::function<QCoro::Task<>(QString id, QString path, QString url)> prescriptionSaveImageUrl;
};

// What one pass did; `skipped` is set when it did not run its loop.
struct PendingUploadPass {
    int uploaded = 0;
    int failed = 0;
    int waiting = 0;
    std::optional<QString> skipped;

    static PendingUploadPass skip(const QString &reason)
    {
        PendingUploadPass p;
        p.skipped = reason;
        return p;
    }
    QString toString() const;
};

// Uploads the files of rows that were saved without their remote URL (offline, a time-out, a refusal)
// and records the URL through the row's store. A pass follows every completed sync cycle (no sooner than
// 30 s after the previous pass began) and the end of a back-off. UI thread only; counters live in memory.
// Own it through a shared_ptr: a pass it starts itself keeps it alive until that pass ends.
class PendingUploadRetrier : public std::enable_shared_from_this<PendingUploadRetrier> {
public:
    using ClinicIdProvider = std::function<std::optional<QString>()>;
    // (bytes, extension with its dot, deadline factor) → the remote URL.
    using Uploader = std::function<QCoro::Task<QString>(QByteArray bytes, QString extension, double deadlineFactor)>;

    static constexpr std::chrono::seconds kBaseBackoff{30};
    static constexpr std::chrono::seconds kMaxBackoff{1800};
    static constexpr std::chrono::seconds kMinPassSpacing{30};

    struct Options {
        Clock *clock = &Clock::system();
        // Uploads under way in the process, and the whole budget of one upload of a size.
        std::function<int()> inFlight; // empty: R2StorageDatasource::inFlight
        std::function<std::chrono::milliseconds(qint64)> deadlineFor; // empty: R2StorageDatasource::uploadDeadlineFor
        std::function<bool()> deviceGateDeniesSync; // empty: SyncEngine::deviceGateDeniesSync
    };

    PendingUploadRetrier(ClinicIdProvider clinicId, std::shared_ptr<db::AppDatabase> database,
                         std::shared_ptr<SyncEngine> engine, std::vector<PendingUploadTarget> targets, Uploader upload,
                         Options options);
    PendingUploadRetrier(ClinicIdProvider clinicId, std::shared_ptr<db::AppDatabase> database,
                         std::shared_ptr<SyncEngine> engine, std::vector<PendingUploadTarget> targets, Uploader upload);
    ~PendingUploadRetrier();
    PendingUploadRetrier(const PendingUploadRetrier &) = delete;
    PendingUploadRetrier &operator=(const PendingUploadRetrier &) = delete;

    // The six targets, in their fixed order; radiographs carry the imaging write check, prescriptions read
    // their images inside `images_json` and only from this device's application-support folder.
    static std::vector<PendingUploadTarget> repositoryTargets(PendingUploadStores stores,
                                                              std::shared_ptr<db::AppDatabase> database);

    void start();
    void stop();
    bool isStarted() const { return started_; }
    bool isRunning() const { return running_; }
    QCoro::Task<PendingUploadPass> runOnce();

    static std::chrono::seconds backoffFor(int failures);
    static QCoro::Task<bool> mayWriteRadiograph(std::shared_ptr<db::AppDatabase> database, DeviceOnlyFile file);
    // The live prescription of this clinic still lists this path with no URL.
    static QCoro::Task<bool> prescriptionImageWaiting(std::shared_ptr<db::AppDatabase> database, DeviceOnlyFile file);

    // The scheduled pass, if any (tests and logs).
    std::optional<QDateTime> wakeTime() const { return wakeTime_; }

private:
    struct Candidate {
        DeviceOnlyFile file;
        const PendingUploadTarget *target = nullptr;
        qint64 size = 0;
        QDateTime due;
        QString key;
    };

    void onStatus(const std::optional<QDateTime> &lastSyncedAt);
    void kick();
    void scheduleAt(const QDateTime &time);
    QCoro::Task<PendingUploadPass> pass(GenerationTag tag);
    QCoro::Task<bool> stillWaiting(const PendingUploadTarget &target, const DeviceOnlyFile &file);
    QCoro::Task<bool> writeAllowed(const PendingUploadTarget &target, const DeviceOnlyFile &file);
    void fileFailed(const QString &key);
    const PendingUploadTarget *targetOf(const QString &table) const;
    QDateTime now() const { return options_.clock->now(); }

    ClinicIdProvider clinicId_;
    std::shared_ptr<db::AppDatabase> db_;
    std::shared_ptr<SyncEngine> engine_;
    std::vector<PendingUploadTarget> targets_;
    Uploader upload_;
    Options options_;

    bool started_ = false;
    Subscription statusSub_;
    std::optional<QDateTime> lastSeenSync_;
    bool running_ = false;
    bool rerun_ = false;
    std::optional<QDateTime> lastPassStart_;
    std::optional<QDateTime> wakeTime_;
    quint64 wakeToken_ = 0; // a pending wake sleep fires only while its token is still this one
    int consecutiveFailures_ = 0;
    std::optional<QDateTime> retryAfter_;
    QHash<QString, int> fileFailures_;
    QHash<QString, QDateTime> fileNextAttempt_;
    QHash<QString, int> fileTimeouts_;
    // The status listener checks this before touching the retrier.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

} // namespace orvik
