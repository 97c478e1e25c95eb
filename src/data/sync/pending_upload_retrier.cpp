#include "data/sync/pending_upload_retrier.h"

#include "core/async/fire_and_forget.h"
#include "core/errors/app_exception.h"
#include "core/errors/timeout_exception.h"
#include "core/logging/app_logger.h"
#include "core/logging/app_support_dir.h"
#include "data/datasources/remote/backend_errors.h"
#include "data/datasources/remote/r2_storage_datasource.h"
#include "data/local/lifecycle/local_data_wipe.h"
#include "data/sync/sync_engine.h"
#include "domain/access/permissions.h"
#include "domain/entities/rx_image.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace orvik {

namespace {

const QString kPendingUploadsTag = QStringLiteral("PendingUploads");

QString quoted(const QString &identifier)
{
    QString inner = identifier;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString textOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

double deadlineFactorFor(int timeouts)
{
    if (timeouts <= 0)
        return 1;
    if (timeouts == 1)
        return 2;
    if (timeouts == 2)
        return 4;
    return 8;
}

QDateTime earlier(const std::optional<QDateTime> &a, const QDateTime &b)
{
    return a && *a < b ? *a : b;
}

} // namespace

QString PendingUploadPass::toString() const
{
    if (skipped)
        return QStringLiteral("PendingUploadPass(skipped: ") + *skipped + QLatin1Char(')');
    return QStringLiteral("PendingUploadPass(uploaded: %1, failed: %2, waiting: %3)").arg(uploaded).arg(failed).arg(waiting);
}

PendingUploadRetrier::PendingUploadRetrier(ClinicIdProvider clinicId, std::shared_ptr<db::AppDatabase> database,
                                           std::shared_ptr<SyncEngine> engine, std::vector<PendingUploadTarget> targets,
                                           Uploader upload)
    : PendingUploadRetrier(std::move(clinicId), std::move(database), std::move(engine), std::move(targets),
                           std::move(upload), Options{})
{
}

PendingUploadRetrier::PendingUploadRetrier(ClinicIdProvider clinicId, std::shared_ptr<db::AppDatabase> database,
                                           std::shared_ptr<SyncEngine> engine, std::vector<PendingUploadTarget> targets,
                                           Uploader upload, Options options)
    : clinicId_(std::move(clinicId)), db_(std::move(database)), engine_(std::move(engine)),
      targets_(std::move(targets)), upload_(std::move(upload)), options_(std::move(options))
{
    if (!options_.clock)
        options_.clock = &Clock::system();
    if (!options_.inFlight)
        options_.inFlight = [] { return R2StorageDatasource::inFlight(); };
    if (!options_.deadlineFor)
        options_.deadlineFor = [](qint64 bytes) { return R2StorageDatasource::uploadDeadlineFor(bytes); };
    if (!options_.deviceGateDeniesSync)
        options_.deviceGateDeniesSync = [] {
            return SyncEngine::deviceGateDeniesSync && SyncEngine::deviceGateDeniesSync();
        };
}

PendingUploadRetrier::~PendingUploadRetrier()
{
    stop();
}

std::vector<PendingUploadTarget> PendingUploadRetrier::repositoryTargets(PendingUploadStores stores,
                                                                         std::shared_ptr<db::AppDatabase> database)
{
    auto byId = [](std::function<QCoro::Task<>(QString, QString)> save) {
        return [save](DeviceOnlyFile file, QString url) { return save(file.id, url); };
    };
    std::vector<PendingUploadTarget> out;
    out.push_back({QStringLiteral("consents"),
                   QStringLiteral("signature_path"),
                   QStringLiteral("signature_url"),
                   byId(stores.consentSaveSignatureUrl),
                   {}});
    auto intake = stores.intakeFormSaveSignatureUrl;
    out.push_back({QStringLiteral("intake_forms"),
                   QStringLiteral("signature_path"),
                   QStringLiteral("signature_url"),
                   [intake](DeviceOnlyFile file, QString url) { return intake(file.id, file.path, url); },
                   {}});
    out.push_back({QStringLiteral("form_submissions"),
                   QStringLiteral("signature_path"),
                   QStringLiteral("signature_url"),
                   byId(stores.formSubmissionSaveSignatureUrl),
                   {}});
    out.push_back({QStringLiteral("patient_documents"),
                   QStringLiteral("local_path"),
                   QStringLiteral("remote_url"),
                   byId(stores.patientDocumentSaveRemoteUrl),
                   {}});
    out.push_back({QStringLiteral("radiographs"), QStringLiteral("local_path"), QStringLiteral("remote_url"),
                   byId(stores.radiographSaveRemoteUrl),
                   [database](DeviceOnlyFile file) { return mayWriteRadiograph(database, std::move(file)); }});
    PendingUploadTarget prescriptions;
    prescriptions.table = QStringLiteral("prescriptions");
    auto prescription = stores.prescriptionSaveImageUrl;
    prescriptions.save = [prescription](DeviceOnlyFile file, QString url) {
        return prescription(file.id, file.path, url);
    };
    prescriptions.waiting = [database](DeviceOnlyFile file) { return prescriptionImageWaiting(database, file); };
    // the images list is synced: a path in it is another device's, or planted, unless it is one of ours
    prescriptions.mayRead = [](DeviceOnlyFile file) -> QCoro::Task<bool> {
        auto resolving = AppSupportDir::get();
        const QString appSupport = co_await std::move(resolving);
        co_return RxImage{std::nullopt, file.path, QString()}.localFileToRead(appSupport).has_value();
    };
    out.push_back(std::move(prescriptions));
    return out;
}

QCoro::Task<bool> PendingUploadRetrier::prescriptionImageWaiting(std::shared_ptr<db::AppDatabase> database,
                                                                 DeviceOnlyFile file)
{
    auto reading = database->query(QStringLiteral("SELECT \"images_json\" FROM \"prescriptions\" WHERE \"id\" = ? "
                                                  "AND \"deleted\" = 0 AND \"clinic_id\" = ? LIMIT 1"),
                                   QVariantList{file.id, file.clinicId});
    const db::ResultSet rs = co_await std::move(reading);
    if (rs.isEmpty())
        co_return false;
    for (const RxImage &image : decodeRxImages(rs.rows[0][0].toString()))
        if (image.path == file.path && image.url.value_or(QString()).isEmpty())
            co_return true;
    co_return false;
}

std::chrono::seconds PendingUploadRetrier::backoffFor(int failures)
{
    if (failures < 1)
        return std::chrono::seconds(0);
    const qint64 seconds = kBaseBackoff.count() * (qint64(1) << std::min(failures - 1, 16));
    return std::chrono::seconds(std::min<qint64>(seconds, kMaxBackoff.count()));
}

QCoro::Task<bool> PendingUploadRetrier::mayWriteRadiograph(std::shared_ptr<db::AppDatabase> database, DeviceOnlyFile file)
{
    if (Permissions::can(Capability::imagingWrite))
        co_return true;
    CanOptions unscoped;
    unscoped.ignoreScope = true;
    if (!Permissions::can(Capability::imagingWrite, unscoped))
        co_return false;
    // Appointments with changes still queued on this device do not vouch for the patient's doctor.
    auto reading = database->query(
        QStringLiteral("SELECT DISTINCT \"provider_id\" FROM \"appointments\" WHERE \"patient_id\" = ? "
                       "AND \"clinic_id\" = ? AND \"provider_id\" IS NOT NULL AND \"id\" NOT IN "
                       "(SELECT \"row_id\" FROM \"outbox_entries\" WHERE \"remote_table\" = 'appointments')"),
        QVariantList{file.patientId, file.clinicId});
    const db::ResultSet rs = co_await std::move(reading);
    for (const auto &row : rs.rows) {
        CanOptions forProvider;
        forProvider.providerId = row[0].toString();
        if (Permissions::can(Capability::imagingWrite, forProvider))
            co_return true;
    }
    co_return false;
}

void PendingUploadRetrier::start()
{
    stop();
    started_ = true;
    lastSeenSync_ = engine_->status().value().lastSyncedAt;
    const std::weak_ptr<int> life = life_;
    statusSub_ = engine_->status().changes().listen([this, life](const SyncSnapshot &snapshot) {
        if (!life.expired())
            onStatus(snapshot.lastSyncedAt);
    });
}

void PendingUploadRetrier::stop()
{
    if (started_)
        statusSub_.cancel();
    started_ = false;
    ++wakeToken_;
    wakeTime_.reset();
}

void PendingUploadRetrier::onStatus(const std::optional<QDateTime> &lastSyncedAt)
{
    if (!lastSyncedAt || lastSyncedAt == lastSeenSync_)
        return;
    lastSeenSync_ = lastSyncedAt;
    kick();
}

void PendingUploadRetrier::kick()
{
    const QDateTime t = now();
    if (!lastPassStart_ || lastPassStart_->msecsTo(t) >= std::chrono::milliseconds(kMinPassSpacing).count()) {
        auto self = weak_from_this().lock();
        if (!self)
            return;
        // the pass holds its retrier until it ends
        auto body = [](std::shared_ptr<PendingUploadRetrier> held) -> QCoro::Task<> {
            auto passing = held->runOnce();
            co_await std::move(passing);
        };
        fireAndForget(body(std::move(self)), kPendingUploadsTag, QStringLiteral("pending-upload pass"));
        return;
    }
    scheduleAt(lastPassStart_->addSecs(kMinPassSpacing.count()));
}

void PendingUploadRetrier::scheduleAt(const QDateTime &time)
{
    if (!started_)
        return;
    if (wakeTime_ && *wakeTime_ <= time)
        return;
    const quint64 token = ++wakeToken_;
    wakeTime_ = time;
    const qint64 left = std::max<qint64>(0, now().msecsTo(time));
    // a pending wake does not keep the retrier alive
    auto wake = [](std::weak_ptr<PendingUploadRetrier> weak, Clock *clock, quint64 mine,
                   std::chrono::milliseconds wait) -> QCoro::Task<> {
        auto sleeping = clock->sleep(wait);
        co_await std::move(sleeping);
        auto self = weak.lock();
        if (!self || self->wakeToken_ != mine)
            co_return;
        self->wakeTime_.reset();
        ++self->wakeToken_;
        auto passing = self->runOnce();
        co_await std::move(passing);
    };
    fireAndForget(wake(weak_from_this(), options_.clock, token, std::chrono::milliseconds(left)), kPendingUploadsTag,
                  QStringLiteral("scheduled pending-upload pass"));
}

QCoro::Task<PendingUploadPass> PendingUploadRetrier::runOnce()
{
    if (running_) {
        rerun_ = true;
        co_return PendingUploadPass::skip(QStringLiteral("running"));
    }
    running_ = true;
    lastPassStart_ = now();
    PendingUploadPass result;
    std::exception_ptr failure;
    try {
        std::function<QCoro::Task<PendingUploadPass>(GenerationTag)> body = [this](GenerationTag tag) {
            return pass(tag);
        };
        auto passing = LocalDataGeneration::run<PendingUploadPass>(body);
        result = co_await std::move(passing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const QString text = textOf(failure);
        AppLogger::info(kPendingUploadsTag, QStringLiteral("pass ended early: ") + text);
        result = PendingUploadPass::skip(QStringLiteral("error: ") + text);
    }
    running_ = false;
    if (rerun_) {
        rerun_ = false;
        kick();
    }
    co_return result;
}

const PendingUploadTarget *PendingUploadRetrier::targetOf(const QString &table) const
{
    for (const auto &t : targets_)
        if (t.table == table)
            return &t;
    return nullptr;
}

void PendingUploadRetrier::fileFailed(const QString &key)
{
    const int count = fileFailures_.value(key) + 1;
    fileFailures_.insert(key, count);
    fileNextAttempt_.insert(key, now().addSecs(backoffFor(count).count()));
}

QCoro::Task<bool> PendingUploadRetrier::stillWaiting(const PendingUploadTarget &target, const DeviceOnlyFile &file)
{
    if (target.waiting) {
        auto asking = target.waiting(file);
        co_return co_await std::move(asking);
    }
    auto reading =
        db_->query(QStringLiteral("SELECT 1 FROM %1 WHERE \"id\" = ? AND \"deleted\" = 0 AND \"clinic_id\" = ? "
                                  "AND %2 = ? AND (%3 IS NULL OR %3 = '') LIMIT 1")
                       .arg(quoted(target.table), quoted(target.pathColumn), quoted(target.urlColumn)),
                   QVariantList{file.id, file.clinicId, file.path});
    const db::ResultSet rs = co_await std::move(reading);
    co_return !rs.isEmpty();
}

QCoro::Task<bool> PendingUploadRetrier::writeAllowed(const PendingUploadTarget &target, const DeviceOnlyFile &file)
{
    if (!target.writeCheck)
        co_return true;
    std::optional<QString> failure;
    bool allowed = false;
    try {
        auto checking = target.writeCheck(file);
        allowed = co_await std::move(checking);
    } catch (...) {
        failure = textOf(std::current_exception());
    }
    if (failure) {
        AppLogger::info(kPendingUploadsTag,
                        QStringLiteral("write check for ") + file.table + QLatin1Char('/') + file.id
                            + QStringLiteral(" failed: ") + *failure);
        co_return false;
    }
    co_return allowed;
}

QCoro::Task<PendingUploadPass> PendingUploadRetrier::pass(GenerationTag tag)
{
    const std::optional<QString> clinic = clinicId_ ? clinicId_() : std::nullopt;
    if (!clinic || clinic->isEmpty())
        co_return PendingUploadPass::skip(QStringLiteral("no clinic"));
    if (engine_->status().value().phase == SyncPhase::offline)
        co_return PendingUploadPass::skip(QStringLiteral("offline"));

    auto listing = LocalDataWipe::deviceOnlyFiles(*db_);
    const std::vector<DeviceOnlyFile> all = co_await std::move(listing);
    std::vector<DeviceOnlyFile> kept;
    for (const auto &f : all) {
        const PendingUploadTarget *target = targetOf(f.table);
        if (f.url || f.clinicId != *clinic || !target)
            continue;
        if (target->mayRead) {
            auto asking = target->mayRead(f);
            if (!(co_await std::move(asking)))
                continue;
        }
        kept.push_back(f);
    }
    if (kept.empty())
        co_return PendingUploadPass{};
    const std::vector<DeviceOnlyFile> present = LocalDataWipe::existing(kept);
    if (present.empty())
        co_return PendingUploadPass{};

    const QDateTime start = now();
    if (retryAfter_ && *retryAfter_ > start) {
        scheduleAt(*retryAfter_);
        PendingUploadPass waiting;
        waiting.waiting = static_cast<int>(present.size());
        co_return waiting;
    }

    std::vector<Candidate> files;
    for (const auto &f : present) {
        const QFileInfo info(f.path);
        if (!info.isFile() || !info.isReadable())
            continue; // left out of this pass
        Candidate c;
        c.file = f;
        c.target = targetOf(f.table);
        c.size = info.size();
        const QDateTime modified = info.lastModified().toUTC();
        const QDateTime base = modified.isValid() && modified < start ? modified : start;
        c.due = base.addMSecs(options_.deadlineFor(c.size).count());
        c.key = f.table + QLatin1Char('/') + f.id + QLatin1Char('/') + f.path;
        files.push_back(std::move(c));
    }
    std::stable_sort(files.begin(), files.end(), [this](const Candidate &a, const Candidate &b) {
        const int fa = fileFailures_.value(a.key), fb = fileFailures_.value(b.key);
        if (fa != fb)
            return fa < fb;
        return a.size < b.size;
    });

    std::optional<QDateTime> wakeUp;
    PendingUploadPass result;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Candidate &c = files[i];
        const PendingUploadTarget &target = *c.target;
        const QString label = c.file.table + QLatin1Char('/') + c.file.id;
        const QDateTime t = now();

        if (const auto next = fileNextAttempt_.find(c.key); next != fileNextAttempt_.end() && *next > t) {
            ++result.waiting;
            wakeUp = earlier(wakeUp, *next);
            continue;
        }
        // The upload that began when the file was saved may still finish.
        if (t < c.due && options_.inFlight() > 0) {
            ++result.waiting;
            wakeUp = earlier(wakeUp, c.due);
            continue;
        }
        if (options_.deviceGateDeniesSync()) {
            ++result.waiting;
            continue;
        }
        {
            auto checking = writeAllowed(target, c.file);
            if (!(co_await std::move(checking))) {
                ++result.waiting;
                continue;
            }
        }

        std::optional<QString> url;
        std::exception_ptr uploadError;
        try {
            QFile f(c.file.path);
            if (!f.open(QIODevice::ReadOnly))
                throw StateError(QStringLiteral("cannot read ") + c.file.path + QStringLiteral(": ") + f.errorString());
            QByteArray bytes = f.readAll();
            const QString suffix = QFileInfo(c.file.path).suffix();
            const QString extension = suffix.isEmpty() ? QStringLiteral(".bin") : QLatin1Char('.') + suffix;
            auto uploading = upload_(std::move(bytes), extension, deadlineFactorFor(fileTimeouts_.value(c.key)));
            url = co_await std::move(uploading);
        } catch (...) {
            uploadError = std::current_exception();
        }
        if (uploadError) {
            ++consecutiveFailures_;
            fileFailed(c.key);
            if (isTimeout(uploadError))
                fileTimeouts_.insert(c.key, fileTimeouts_.value(c.key) + 1);
            const auto backoff = backoffFor(consecutiveFailures_);
            retryAfter_ = now().addSecs(backoff.count());
            wakeUp = earlier(wakeUp, *retryAfter_);
            AppLogger::info(kPendingUploadsTag,
                            QStringLiteral("upload of ") + label + QStringLiteral(" deferred ")
                                + QString::number(backoff.count()) + QStringLiteral(" s (attempt ")
                                + QString::number(consecutiveFailures_) + QStringLiteral("): ") + textOf(uploadError));
            result.failed = 1;
            result.waiting += static_cast<int>(files.size() - i - 1);
            break;
        }
        fileTimeouts_.remove(c.key);
        consecutiveFailures_ = 0;
        retryAfter_.reset();

        {
            auto settling = LocalDataGeneration::staleOnceSettled(tag);
            if (co_await std::move(settling)) {
                PendingUploadPass changed = PendingUploadPass::skip(QStringLiteral("data changed"));
                changed.uploaded = result.uploaded;
                co_return changed;
            }
        }

        std::optional<QString> recordError;
        bool counted = false;
        try {
            auto before = stillWaiting(target, c.file);
            if (!(co_await std::move(before))) {
                AppLogger::info(kPendingUploadsTag, label + QStringLiteral(" changed during its upload; link dropped"));
                continue;
            }
            auto checking = writeAllowed(target, c.file);
            if (!(co_await std::move(checking))) {
                ++result.waiting;
                continue;
            }
            QCoro::Task<> saving = [&] {
                LocalDataGeneration::Enter in(tag); // the store's write check reads the job's tag
                return target.save(c.file, *url);
            }();
            co_await std::move(saving);
            auto after = stillWaiting(target, c.file);
            if (co_await std::move(after)) {
                fileFailed(c.key);
                wakeUp = earlier(wakeUp, fileNextAttempt_.value(c.key));
                AppLogger::info(kPendingUploadsTag, QStringLiteral("link for ") + label + QStringLiteral(" not taken"));
                ++result.waiting;
                continue;
            }
            counted = true;
        } catch (...) {
            recordError = textOf(std::current_exception());
        }
        if (recordError) {
            fileFailed(c.key);
            wakeUp = earlier(wakeUp, fileNextAttempt_.value(c.key));
            AppLogger::info(kPendingUploadsTag,
                            QStringLiteral("link for ") + label + QStringLiteral(" not recorded: ") + *recordError);
            ++result.waiting;
            continue;
        }
        if (counted) {
            fileFailures_.remove(c.key);
            fileNextAttempt_.remove(c.key);
            ++result.uploaded;
        }
    }
    if (wakeUp)
        scheduleAt(*wakeUp);
    co_return result;
}

} // namespace orvik
