#include "presentation/features/patients/bloc/patient_import_cubit.h"

#include "core/logging/app_logger.h"
#include "core/utils/csv.h"
#include "presentation/features/patients/rules/patient_import_rules.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcorofuture.h>

namespace orvik {

namespace {

const QString kImportTag = QStringLiteral("PatientImport");

} // namespace

bool PatientImportState::canImport() const
{
    return mapping.contains(PatientImportField::firstName) && mapping.contains(PatientImportField::lastName)
        && plan && plan->readyCount() > 0;
}

PatientImportCubit::PatientImportCubit(PatientImportActions actions, QObject *parent)
    : QObject(parent), actions_(std::move(actions))
{
}

PatientImportCubit::~PatientImportCubit()
{
    closed_ = true;
}

void PatientImportCubit::close()
{
    closed_ = true;
}

void PatientImportCubit::emitState(PatientImportState next)
{
    state_ = std::move(next);
    emit stateChanged();
}

QCoro::Task<> PatientImportCubit::loadCsv(QString text, QString fileName)
{
    const QPointer<PatientImportCubit> self(this);
    PatientImportState working = state_;
    working.stage = PatientImportStage::working;
    working.fileName = fileName;
    working.fileError.reset();
    emitState(working);

    QList<QStringList> parsed;
    try {
        parsed = parseCsv(text);
    } catch (...) {
        AppLogger::error(kImportTag, QStringLiteral("parsing ") + fileName + QStringLiteral(" failed"),
                         std::current_exception());
        PatientImportState refused = state_;
        refused.stage = PatientImportStage::empty;
        refused.fileError = PatientImportFileError::unreadable;
        emitState(refused);
        co_return;
    }
    const auto refuse = [this](PatientImportFileError error) {
        PatientImportState refused = state_;
        refused.stage = PatientImportStage::empty;
        refused.fileError = error;
        emitState(refused);
    };
    if (parsed.isEmpty()) {
        refuse(PatientImportFileError::empty);
        co_return;
    }
    const QStringList headers = parsed.takeFirst();
    if (headers.size() < 2) {
        refuse(PatientImportFileError::noColumns);
        co_return;
    }
    PatientImportState review = state_;
    review.stage = PatientImportStage::review;
    review.headers = headers;
    review.rows = parsed;
    review.mapping = guessColumnMapping(headers);
    review.dateOrder = ImportDateOrder::dayFirst;
    if (review.mapping.contains(PatientImportField::dateOfBirth)) {
        const int column = review.mapping.value(PatientImportField::dateOfBirth);
        QStringList samples;
        for (const QStringList &row : std::as_const(parsed))
            if (column < row.size())
                samples << row.at(column);
        review.dateOrder = detectDateOrder(samples);
    }
    review.fileError.reset();
    emitState(review);
    auto rebuilding = rebuild(self);
    co_await std::move(rebuilding);
}

QCoro::Task<> PatientImportCubit::loadFile(QByteArray bytes, QString fileName)
{
    const std::optional<QString> text = decodeImportFile(bytes);
    if (!text) {
        AppLogger::warning(kImportTag, QStringLiteral("the chosen file is not UTF-8"));
        PatientImportState refused = state_;
        refused.stage = PatientImportStage::empty;
        refused.fileName = fileName;
        refused.fileError = PatientImportFileError::unreadable;
        emitState(refused);
        co_return;
    }
    auto loading = loadCsv(*text, fileName);
    co_await std::move(loading);
}

QCoro::Task<> PatientImportCubit::rebuild(QPointer<PatientImportCubit> self)
{
    auto reading = self->actions_.storedPatients();
    const QList<Patient> stored = co_await std::move(reading);
    if (!self || self->closed_)
        co_return;
    // the state of this moment, not of when the rebuild began
    const PatientImportState now = self->state_;
    const auto build = [](QList<Patient> onFile, PatientImportMapping mapping, QList<QStringList> rows,
                          ImportDateOrder order) {
        const QList<Patient> candidates = patientImportCandidates(onFile, mapping, rows);
        return buildPatientImportPlan(order, candidates, mapping, rows);
    };
    QFuture<PatientImportPlan> building = QtConcurrent::run(build, stored, now.mapping, now.rows, now.dateOrder);
    PatientImportPlan plan = co_await building;
    if (!self || self->closed_)
        co_return;
    // a mapping or order changed while the plan was built: its own rebuild sets the plan
    if (self->state_.mapping != now.mapping || self->state_.dateOrder != now.dateOrder
        || self->state_.rows != now.rows)
        co_return;
    PatientImportState next = self->state_;
    next.plan = std::move(plan);
    self->emitState(next);
}

QCoro::Task<> PatientImportCubit::setColumn(PatientImportField field, std::optional<int> column)
{
    PatientImportState next = state_;
    if (!column) {
        next.mapping.remove(field);
    } else {
        for (auto it = next.mapping.begin(); it != next.mapping.end();)
            it = it.value() == *column ? next.mapping.erase(it) : std::next(it);
        next.mapping.insert(field, *column);
    }
    emitState(next);
    auto rebuilding = rebuild(this);
    co_await std::move(rebuilding);
}

QCoro::Task<> PatientImportCubit::setDateOrder(ImportDateOrder order)
{
    PatientImportState next = state_;
    next.dateOrder = order;
    emitState(next);
    auto rebuilding = rebuild(this);
    co_await std::move(rebuilding);
}

QCoro::Task<> PatientImportCubit::runImport()
{
    if (state_.stage != PatientImportStage::review || !state_.plan || !state_.canImport())
        co_return;
    const QPointer<PatientImportCubit> self(this);
    const QList<PatientImportDraft> ready = state_.plan->ready();
    const PatientImportActions actions = actions_;
    PatientImportState importing = state_;
    importing.stage = PatientImportStage::importing;
    importing.progress = 0;
    emitState(importing);
    const QDateTime at = actions.now ? actions.now() : QDateTime::currentDateTime();
    int created = 0;
    for (const PatientImportDraft &draft : ready) {
        Patient p;
        p.id = actions.newId();
        p.firstName = draft.firstName;
        p.lastName = draft.lastName;
        if (draft.dateOfBirth)
            p.dateOfBirth = QDateTime(*draft.dateOfBirth, QTime(0, 0));
        p.sex = draft.sex;
        p.phoneNumber = draft.phone;
        p.email = draft.email;
        p.nationalId = draft.nationalId;
        p.preferredName = draft.preferredName;
        p.referralSource = draft.referralSource;
        p.emergencyContactPhone = draft.emergencyPhone;
        p.medicalHistoryNotes = draft.notes;
        p.status = QStringLiteral("active");
        p.createdAt = at;
        p.updatedAt = at;
        try {
            auto saving = actions.savePatient(p);
            co_await std::move(saving);
            ++created;
        } catch (...) {
            // the row number only: the log reaches crash reports, whose scrubber leaves names in
            AppLogger::error(kImportTag, QStringLiteral("row %1 failed").arg(draft.rowNumber),
                             std::current_exception());
        }
        if (!self || self->closed_)
            co_return;
        PatientImportState progress = self->state_;
        progress.progress = created;
        self->emitState(progress);
    }
    PatientImportState done = self->state_;
    done.stage = PatientImportStage::done;
    done.created = created;
    self->emitState(done);
}

void PatientImportCubit::reset()
{
    emitState(PatientImportState{});
}

} // namespace orvik
