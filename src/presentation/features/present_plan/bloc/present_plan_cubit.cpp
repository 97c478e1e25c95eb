#include "presentation/features/present_plan/bloc/present_plan_cubit.h"

#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "platform/share/share_sheet.h"
#include "presentation/features/present_plan/rules/present_plan_rules.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSaveFile>

namespace orvik {

namespace {

const QString kPresentTag = QStringLiteral("PresentPlan");

bool presentAnyPrimary(const QList<ClinicalRecord> &records)
{
    return std::any_of(records.cbegin(), records.cend(),
                       [](const ClinicalRecord &r) { return r.toothNumber >= 51 && r.toothNumber <= 85; });
}

} // namespace

bool PresentPlanLoad::operator==(const PresentPlanLoad &other) const
{
    if (phase != other.phase || title != other.title || primary != other.primary
        || records.size() != other.records.size())
        return false;
    for (qsizetype i = 0; i < records.size(); ++i)
        if (records[i].id != other.records[i].id || records[i].status != other.records[i].status)
            return false;
    return true;
}

PresentPlanCubit::PresentPlanCubit(QString patientId, PresentPlanActions actions, QObject *parent) :
    QObject(parent), patientId_(std::move(patientId)), actions_(std::move(actions))
{
}

void PresentPlanCubit::emitState(PresentPlanLoad next)
{
    if (next == state_)
        return;
    state_ = std::move(next);
    emit stateChanged();
}

QCoro::Task<> PresentPlanCubit::load()
{
    QPointer<PresentPlanCubit> self(this);
    const int generation = ++generation_;
    emitState(PresentPlanLoad{});
    const QString id = patientId_;
    const PresentPlanActions actions = actions_;
    PresentPlanLoad loaded;
    try {
        auto reading = actions.records(id);
        loaded.records = co_await std::move(reading);
        auto finding = actions.patient(id);
        const std::optional<Patient> patient = co_await std::move(finding);
        if (patient)
            loaded.title = (patient->firstName + QLatin1Char(' ') + patient->lastName).trimmed();
        loaded.primary = presentAnyPrimary(loaded.records);
        loaded.phase = PresentPlanLoad::Phase::loaded;
    } catch (...) {
        AppLogger::error(kPresentTag, QStringLiteral("chart read failed"), std::current_exception());
        loaded = PresentPlanLoad{PresentPlanLoad::Phase::failed};
    }
    if (self && generation == self->generation_)
        self->emitState(std::move(loaded));
}

PresentationCubit::PresentationCubit(QList<ClinicalRecord> records, bool primary, QObject *parent) :
    QObject(parent), records_(std::move(records)), primary_(primary), cards_(ChartPresentation::cards(records_, primary))
{
    play_.setInterval(playIntervalMs);
    connect(&play_, &QTimer::timeout, this, &PresentationCubit::next);
}

const QList<ClinicalRecord> &PresentationCubit::afterRecords()
{
    if (!after_)
        after_ = ChartPresentation::plannedAsDone(records_);
    return *after_;
}

void PresentationCubit::emitState(PresentationState next)
{
    if (next == state_)
        return;
    state_ = next;
    emit stateChanged();
}

void PresentationCubit::goTo(int index)
{
    if (cards_.isEmpty())
        return;
    const int i = wrapCardIndex(index, static_cast<int>(cards_.size()));
    PresentationState next = state_;
    next.current = i;
    next.selectedTooth = cards_.at(i).tooth;
    emitState(next);
    if (frame)
        frame(cards_.at(i).tooth, cardFit);
}

void PresentationCubit::next() { goTo(state_.current < 0 ? 0 : state_.current + 1); }

void PresentationCubit::previous() { goTo(state_.current < 0 ? -1 : state_.current - 1); }

void PresentationCubit::togglePlay()
{
    PresentationState next = state_;
    if (state_.playing) {
        play_.stop();
        next.playing = false;
        emitState(next);
        return;
    }
    if (cards_.isEmpty())
        return;
    if (state_.current < 0)
        goTo(0);
    play_.start();
    next = state_;
    next.playing = true;
    emitState(next);
}

void PresentationCubit::tapTooth(int tooth)
{
    for (qsizetype i = 0; i < cards_.size(); ++i) {
        if (cards_.at(i).tooth == tooth) {
            goTo(static_cast<int>(i));
            return;
        }
    }
    PresentationState next = state_;
    next.current = -1;
    next.selectedTooth = tooth;
    emitState(next);
    if (frame)
        frame(tooth, cardFit);
}

void PresentationCubit::setAfter(bool after)
{
    PresentationState next = state_;
    next.after = after;
    emitState(next);
}

QCoro::Task<> PresentationCubit::share(std::function<QCoro::Task<QByteArray>(QList<ClinicalRecord>)> picture,
                                       std::shared_ptr<ShareSheet> sheet, std::function<QCoro::Task<QString>()> folder,
                                       std::function<void(std::exception_ptr)> failed)
{
    if (state_.sharing)
        co_return;
    QPointer<PresentationCubit> self(this);
    PresentationState busy = state_;
    busy.sharing = true;
    emitState(busy);
    const QString name = planShareFileName(state_.after);
    const QList<ClinicalRecord> shown = shownRecords();
    std::exception_ptr error;
    try {
        auto drawing = picture(shown);
        const QByteArray png = co_await std::move(drawing);
        auto locating = folder();
        const QString dir = co_await std::move(locating);
        QSaveFile file(QDir(dir).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
            throw AppException(QStringLiteral("the shared picture could not be written: ") + file.errorString());
        if (sheet)
            sheet->shareFile(name, png);
    } catch (...) {
        error = std::current_exception();
        AppLogger::error(kPresentTag, QStringLiteral("share failed"), error);
    }
    if (!self)
        co_return;
    PresentationState idle = self->state_;
    idle.sharing = false;
    self->emitState(idle);
    if (error && failed)
        failed(error);
}

} // namespace orvik
