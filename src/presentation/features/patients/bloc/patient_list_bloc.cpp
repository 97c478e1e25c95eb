#include "presentation/features/patients/bloc/patient_list_bloc.h"

#include "core/text/text_search.h"
#include "domain/entities/patient_status.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcorofuture.h>

namespace orvik {

namespace {

bool samePatient(const Patient &a, const Patient &b)
{
    return a.id == b.id && a.firstName == b.firstName && a.lastName == b.lastName && a.dateOfBirth == b.dateOfBirth
        && a.sex == b.sex && a.phoneNumber == b.phoneNumber && a.email == b.email
        && a.telegramHandle == b.telegramHandle && a.familyId == b.familyId
        && a.medicalHistoryNotes == b.medicalHistoryNotes && a.status == b.status && a.photoKey == b.photoKey
        && a.photoUrl == b.photoUrl && a.nationalId == b.nationalId && a.preferredName == b.preferredName
        && a.referralSource == b.referralSource && a.emergencyContactName == b.emergencyContactName
        && a.emergencyContactRelation == b.emergencyContactRelation
        && a.emergencyContactPhone == b.emergencyContactPhone && a.createdAt == b.createdAt
        && a.updatedAt == b.updatedAt;
}

const QString kArchived = QStringLiteral("archived");

} // namespace

PatientListBloc::PatientListBloc(PatientListActions actions, QObject *parent)
    : QObject(parent), actions_(std::move(actions))
{
}

PatientListBloc::~PatientListBloc()
{
    close();
}

void PatientListBloc::close()
{
    closed_ = true;
    ++signals_; // a pending pause ends without a refresh
    signalSubscription_.cancel();
    rosterSubscription_.cancel();
}

void PatientListBloc::add(const PatientListEvent &event)
{
    if (closed_)
        return;
    if (std::holds_alternative<LoadPatients>(event)) {
        load();
    } else if (const auto *search = std::get_if<SearchPatients>(&event)) {
        query_ = search->text.trimmed();
        emitView();
    } else if (const auto *segment = std::get_if<SetSegment>(&event)) {
        segment_ = segment->segment;
        changed();
        emitView();
    } else if (const auto *filter = std::get_if<SetTagFilter>(&event)) {
        tagFilter_ = filter->label;
        changed();
        emitView();
    }
}

void PatientListBloc::load()
{
    if (rosterSubscription_.active()) {
        auto refreshing = refresh(this, std::nullopt);
        Q_UNUSED(refreshing);
        return;
    }
    emitState(PatientListLoading{});
    rosterSeen_ = false;
    const QPointer<PatientListBloc> self(this);
    rosterSubscription_ = actions_.watchRoster().listen(
        [self](const QList<Patient> &roster) {
            if (self && !self->closed_) {
                auto refreshing = refresh(self, roster);
                Q_UNUSED(refreshing);
            }
        },
        [self](std::exception_ptr error) {
            if (self && !self->closed_)
                self->rosterFailed(error);
        });
    signalSubscription_.cancel();
    if (actions_.watchSignals)
        signalSubscription_ = actions_.watchSignals().listen(
            [self](const QStringList &) {
                if (self)
                    self->signalled();
            },
            [](std::exception_ptr) {});
}

void PatientListBloc::rosterFailed(std::exception_ptr error)
{
    rosterSubscription_.cancel();
    emitState(PatientListError{error});
}

void PatientListBloc::signalled()
{
    if (closed_)
        return;
    auto waiting = waitOutSignals(this, ++signals_);
    Q_UNUSED(waiting);
}

QCoro::Task<> PatientListBloc::waitOutSignals(QPointer<PatientListBloc> self, quint64 signal)
{
    Clock *clock = self->actions_.clock ? self->actions_.clock : &Clock::system();
    auto sleeping = clock->sleep(kSignalPause);
    co_await std::move(sleeping);
    // a later signal restarted the pause
    if (!self || self->closed_ || self->signals_ != signal)
        co_return;
    auto refreshing = refresh(self, std::nullopt);
    co_await std::move(refreshing);
}

PatientListBloc::Keyed PatientListBloc::keyRoster(const QList<Patient> &roster, const QHash<QString, EntryPtr> &before)
{
    Keyed out;
    out.entries.reserve(static_cast<size_t>(roster.size()));
    out.byId.reserve(roster.size());
    for (const Patient &patient : roster) {
        EntryPtr entry = before.value(patient.id);
        if (!entry || !samePatient(entry->patient, patient)) {
            entry = std::make_shared<const Entry>(
                Entry{patient, PatientSearch::keysOf(patient), PatientStatus::normalize(patient.status)});
            ++out.computed;
        }
        out.byId.insert(patient.id, entry);
        out.entries.push_back(std::move(entry));
    }
    return out;
}

QCoro::Task<> PatientListBloc::refresh(QPointer<PatientListBloc> self, std::optional<QList<Patient>> roster)
{
    if (!self || self->closed_)
        co_return;
    if (!roster && !self->rosterSeen_)
        co_return;
    struct Running {
        QPointer<PatientListBloc> bloc;
        explicit Running(QPointer<PatientListBloc> b) : bloc(std::move(b)) { ++bloc->running_; }
        ~Running()
        {
            if (bloc)
                --bloc->running_;
        }
    } running(self);
    try {
        if (roster) {
            const quint64 generation = ++self->rosterGeneration_;
            // keys only for the rows that changed, and off this thread: a first roster keys every patient
            QFuture<Keyed> keying = QtConcurrent::run(&PatientListBloc::keyRoster, *roster, self->byId_);
            Keyed keyed = co_await keying;
            if (!self || self->closed_ || generation != self->rosterGeneration_)
                co_return; // a newer roster is on its way
            self->roster_ = std::move(keyed.entries);
            self->byId_ = std::move(keyed.byId);
            self->keysComputed_ += keyed.computed;
            self->rosterSeen_ = true;
            self->changed();
            self->recount();
            // the changed rows show at once; the derived data follows when read
            self->emitView();
        }
        const quint64 mine = ++self->refreshes_;
        const PatientListActions actions = self->actions_;
        std::optional<PatientDerivedStates> derived;
        std::optional<QList<WaitlistEntry>> leads;
        QList<PatientTag> tags;
        try {
            auto reading = actions.derivedStates();
            derived = co_await std::move(reading);
        } catch (...) {
        }
        if (!self || self->closed_)
            co_return;
        try {
            auto reading = actions.leads();
            leads = co_await std::move(reading);
        } catch (...) {
        }
        if (!self || self->closed_)
            co_return;
        try {
            auto reading = actions.tags();
            tags = co_await std::move(reading);
        } catch (...) {
            tags.clear();
        }
        if (!self || self->closed_)
            co_return;
        // tens of thousands of tags are grouped and their labels collated off this thread
        struct Grouped {
            QHash<QString, QList<PatientTag>> byPatient;
            QStringList labels;
        };
        QFuture<Grouped> grouping = QtConcurrent::run([tags] {
            Grouped out;
            for (auto &[patientId, ofPatient] : PatientTags::byPatient(tags))
                out.byPatient.insert(patientId, ofPatient);
            out.labels = PatientTags::distinctLabels(tags);
            return out;
        });
        Grouped grouped = co_await grouping;
        if (!self || self->closed_)
            co_return;
        // the reads of an older refresh that ended after a newer one's are not kept
        if (mine > self->appliedRefresh_) {
            self->appliedRefresh_ = mine;
            if (derived)
                self->derived_ = std::move(*derived);
            if (leads)
                self->leads_ = std::move(*leads);
            self->tags_ = tags;
            self->tagsByPatient_ = std::move(grouped.byPatient);
            self->tagLabels_ = std::move(grouped.labels);
            if (self->tagFilter_) {
                std::optional<QString> resolved;
                for (const QString &label : std::as_const(self->tagLabels_))
                    if (PatientTags::sameTag(label, *self->tagFilter_)) {
                        resolved = label;
                        break;
                    }
                self->tagFilter_ = resolved;
            }
            self->changed();
            self->recount();
        }
        self->emitView();
    } catch (...) {
        if (self && !self->closed_)
            self->emitState(PatientListError{std::current_exception()});
    }
}

void PatientListBloc::recount()
{
    QMap<PatientSegment, int> counts;
    int all = 0, active = 0, recall = 0, treatment = 0, inactive = 0, archived = 0;
    for (const EntryPtr &e : roster_) {
        const QString &status = e->status;
        if (status == kArchived) {
            ++archived;
            continue;
        }
        ++all;
        if (status == QLatin1String("active"))
            ++active;
        else if (status == QLatin1String("inactive"))
            ++inactive;
        if (derived_.isRecallDue(e->patient.id))
            ++recall;
        if (derived_.isInTreatment(e->patient.id))
            ++treatment;
    }
    counts.insert(PatientSegment::all, all);
    counts.insert(PatientSegment::active, active);
    counts.insert(PatientSegment::recallDue, recall);
    counts.insert(PatientSegment::inTreatment, treatment);
    counts.insert(PatientSegment::inactive, inactive);
    counts.insert(PatientSegment::archived, archived);
    counts.insert(PatientSegment::leads, 0);
    counts_ = counts;
}

// Whether a patient belongs to a segment: PatientSegments::matches over the status normalised once.
bool PatientListBloc::segmentHolds(PatientSegment segment, const Entry &e) const
{
    const bool archived = e.status == kArchived;
    switch (segment) {
    case PatientSegment::all: return !archived;
    case PatientSegment::active: return e.status == QLatin1String("active");
    case PatientSegment::recallDue: return !archived && derived_.isRecallDue(e.patient.id);
    case PatientSegment::inTreatment: return !archived && derived_.isInTreatment(e.patient.id);
    case PatientSegment::inactive: return e.status == QLatin1String("inactive");
    case PatientSegment::archived: return archived;
    case PatientSegment::leads: return false;
    }
    return false;
}

PatientListLoaded PatientListBloc::view() const
{
    PatientListLoaded v;
    v.segment = segment_;
    v.derivedStates = derived_;
    v.counts = counts_;
    v.counts.insert(PatientSegment::leads, static_cast<int>(leads_.size()));
    v.tagsByPatient = tagsByPatient_;
    v.tagLabels = tagLabels_;
    v.tagFilter = tagFilter_;

    std::optional<QSet<QString>> restriction;
    if (tagFilter_)
        restriction = PatientTags::patientIdsWithLabel(tags_, *tagFilter_);
    const bool searching = !query_.isEmpty();
    if (segment_ != PatientSegment::leads && !searching) {
        v.patients = unsearched(); // the same patients: shared, not copied
    } else if (segment_ != PatientSegment::leads) {
        for (const EntryPtr &e : roster_) {
            const Patient &p = e->patient;
            const bool archived = e->status == kArchived;
            const bool shown = segmentHolds(segment_, *e);
            const bool tagged = !restriction || restriction->contains(p.id);
            if (segment_ == PatientSegment::all && searching && archived && tagged
                && PatientSearch::matches(e->keys, query_))
                ++v.archivedMatches;
            if (!shown || !tagged)
                continue;
            if (searching && !PatientSearch::matches(e->keys, query_))
                continue;
            v.patients << p;
        }
    } else {
        const QString key = normalizeSearchText(query_);
        for (const WaitlistEntry &lead : leads_) {
            const QString name = lead.contactName.trimmed().isEmpty() ? lead.reason : lead.contactName;
            if (key.isEmpty() || normalizeSearchText(name).contains(key)
                || normalizeSearchText(lead.reason).contains(key))
                v.leads << lead;
        }
    }
    return v;
}

bool PatientListBloc::inSegment(const Entry &e, const std::optional<QSet<QString>> &restriction) const
{
    return segmentHolds(segment_, e) && (!restriction || restriction->contains(e.patient.id));
}

const QList<Patient> &PatientListBloc::unsearched() const
{
    if (unsearchedAt_ == version_)
        return unsearched_;
    unsearched_.clear();
    if (segment_ != PatientSegment::leads) {
        std::optional<QSet<QString>> restriction;
        if (tagFilter_)
            restriction = PatientTags::patientIdsWithLabel(tags_, *tagFilter_);
        unsearched_.reserve(static_cast<qsizetype>(roster_.size()));
        for (const EntryPtr &e : roster_)
            if (inSegment(*e, restriction))
                unsearched_ << e->patient;
    }
    unsearchedAt_ = version_;
    return unsearched_;
}

void PatientListBloc::emitView()
{
    emitState(view());
}

void PatientListBloc::emitState(PatientListState next)
{
    state_ = std::move(next);
    emit stateChanged();
}

} // namespace orvik
