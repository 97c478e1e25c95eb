#pragma once

#include "core/async/clock.h"
#include "core/async/stream.h"
#include "data/analytics/operations_service.h"
#include "domain/entities/patient.h"
#include "domain/entities/patient_tag.h"
#include "domain/use_cases/front_desk/patient_search.h"
#include "domain/use_cases/front_desk/patient_segment.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <qcorotask.h>

namespace orvik {

// What the directory reads: the roster watch, the change signals of the tables its derived data comes
// from, the derived states, the leads and every tag. Filled in src/app; tests give fakes.
struct PatientListActions {
    std::function<Stream<QList<Patient>>()> watchRoster;
    std::function<Stream<QStringList>()> watchSignals;
    std::function<QCoro::Task<PatientDerivedStates>()> derivedStates;
    std::function<QCoro::Task<QList<WaitlistEntry>>()> leads;
    std::function<QCoro::Task<QList<PatientTag>>()> tags;
    Clock *clock = &Clock::system(); // the change signals' pause
};

struct LoadPatients { };
struct SearchPatients {
    QString text;
};
struct SetSegment {
    PatientSegment segment = PatientSegment::all;
};
struct SetTagFilter {
    std::optional<QString> label;
};
using PatientListEvent = std::variant<LoadPatients, SearchPatients, SetSegment, SetTagFilter>;

struct PatientListInitial {
    bool operator==(const PatientListInitial &) const = default;
};
struct PatientListLoading {
    bool operator==(const PatientListLoading &) const = default;
};
struct PatientListLoaded {
    QList<Patient> patients; // of the segment, through the tag filter and the search, in roster order
    QList<WaitlistEntry> leads; // only in the leads segment
    PatientSegment segment = PatientSegment::all;
    PatientDerivedStates derivedStates;
    QMap<PatientSegment, int> counts; // all seven, without the search and the tag filter
    QHash<QString, QList<PatientTag>> tagsByPatient;
    QStringList tagLabels;
    std::optional<QString> tagFilter;
    int archivedMatches = 0;
};
struct PatientListError {
    std::exception_ptr error;
};
using PatientListState = std::variant<PatientListInitial, PatientListLoading, PatientListLoaded, PatientListError>;

// The directory's holder: the live roster with each patient's search keys, the derived states, the leads
// and the tags, combined into one ready view on every event. Searching, a segment and a tag filter read
// nothing; a burst of changes to the related tables is read again 300 ms after its last signal. Every event
// emits a new state, also one equal to the last.
class PatientListBloc : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSignalPause{300};

    explicit PatientListBloc(PatientListActions actions, QObject *parent = nullptr);
    ~PatientListBloc() override;

    const PatientListState &state() const { return state_; }
    const PatientListLoaded *loaded() const { return std::get_if<PatientListLoaded>(&state_); }
    void add(const PatientListEvent &event);
    // Stops listening and waiting; later events do nothing.
    void close();

    // The patients of the segment through the tag filter without the search, in roster order, and a number
    // that changes whenever they may have: a list shows these once and filters them by the search.
    const QList<Patient> &unsearched() const;
    quint64 unsearchedVersion() const { return version_; }

    // The held roster's size and how many of its patients had their keys computed so far (tests).
    int rosterSize() const { return static_cast<int>(roster_.size()); }
    // Whether a refresh is still keying or reading.
    bool refreshing() const { return running_ > 0; }
    int keysComputed() const { return keysComputed_; }

signals:
    void stateChanged();

private:
    // A roster patient with what the view reads of it, made once per version of its row.
    struct Entry {
        Patient patient;
        PatientSearchKeys keys;
        QString status; // normalised
    };
    using EntryPtr = std::shared_ptr<const Entry>;
    struct Keyed {
        std::vector<EntryPtr> entries;
        QHash<QString, EntryPtr> byId;
        int computed = 0;
    };

    void load();
    void rosterFailed(std::exception_ptr error);
    void signalled();
    static QCoro::Task<> waitOutSignals(QPointer<PatientListBloc> self, quint64 signal);
    static QCoro::Task<> refresh(QPointer<PatientListBloc> self, std::optional<QList<Patient>> roster);
    static Keyed keyRoster(const QList<Patient> &roster, const QHash<QString, EntryPtr> &before);
    void recount();
    PatientListLoaded view() const;
    bool segmentHolds(PatientSegment segment, const Entry &entry) const;
    bool inSegment(const Entry &entry, const std::optional<QSet<QString>> &restriction) const;
    void changed() { ++version_; }
    void emitState(PatientListState next);
    void emitView();

    PatientListActions actions_;
    PatientListState state_ = PatientListInitial{};
    bool closed_ = false;

    std::vector<EntryPtr> roster_;
    QHash<QString, EntryPtr> byId_;
    bool rosterSeen_ = false;
    quint64 rosterGeneration_ = 0; // raised by every roster that arrives; a keying overtaken is dropped
    PatientDerivedStates derived_;
    QList<WaitlistEntry> leads_;
    QList<PatientTag> tags_;
    QHash<QString, QList<PatientTag>> tagsByPatient_;
    QStringList tagLabels_;
    QMap<PatientSegment, int> counts_;
    QString query_;
    PatientSegment segment_ = PatientSegment::all;
    std::optional<QString> tagFilter_;
    quint64 refreshes_ = 0; // the newest refresh started; an older one's reads are not kept over a newer's
    quint64 appliedRefresh_ = 0;
    int running_ = 0;
    quint64 signals_ = 0;
    int keysComputed_ = 0;
    quint64 version_ = 1;
    mutable quint64 unsearchedAt_ = 0;
    mutable QList<Patient> unsearched_;

    Subscription rosterSubscription_;
    Subscription signalSubscription_;
};

} // namespace orvik
