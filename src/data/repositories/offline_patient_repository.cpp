#include "data/repositories/offline_patient_repository.h"

#include "data/datasources/local/raster_worker.h"

#include "core/utils/sync_date.h"
#include "data/local/database/sql_functions.h"
#include "data/local/tables/families_table.h"
#include "data/local/tables/patients_table.h"
#include "data/repositories/offline_family_repository.h"
#include "data/repositories/patient_mapping.h"
#include "data/repositories/store_frame.h"
#include "domain/entities/patient_status.h"
#include "domain/use_cases/front_desk/patient_order.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>

namespace orvik {

namespace {

const QString kPatientsTable = QStringLiteral("patients");
const QString kFamilyId = QStringLiteral("family_id");
const QString kLive = QStringLiteral("deleted = 0");
const QString kLiveId = QStringLiteral("id = ? AND deleted = 0");
const QString kAnyId = QStringLiteral("id = ?");

// The columns a lab bench keeps of a patient.
const QStringList kNameColumns{QStringLiteral("id"),        QStringLiteral("first_name"), QStringLiteral("last_name"),
                               QStringLiteral("clinic_id"), QStringLiteral("created_at"), QStringLiteral("updated_at"),
                               QStringLiteral("deleted")};

// Wherever family ids are compared, an empty text is no family.
std::optional<QString> familyOf(const std::optional<QString> &id)
{
    if (!id || id->isEmpty())
        return std::nullopt;
    return id;
}

QList<Patient> ordered(const std::vector<db::TableRow> &rows)
{
    QList<Patient> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto &row : rows)
        out << patient_mapping::toEntity(row);
    return PatientOrder::sorted(out);
}

// The row ids as one bound JSON array, for "id NOT IN (SELECT value FROM json_each(?))".
QString idArray(const QSet<QString> &ids)
{
    QJsonArray array;
    for (const QString &id : ids)
        array.append(id);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Every column but the names, as null; the status back to its default. updated_at is not touched.
QString blankedColumnsSql()
{
    QStringList sets;
    for (const auto &column : db::patientsTable().columns) {
        if (kNameColumns.contains(column.sqlName))
            continue;
        if (column.sqlName == QStringLiteral("status"))
            sets << QStringLiteral("status = 'active'");
        else
            sets << column.sqlName + QStringLiteral(" = NULL");
    }
    return sets.join(QStringLiteral(", "));
}

// The patients with their stored search and sort keys, read through the keys table in list order.
QString keyedSelect(const QString &condition)
{
    return QStringLiteral("SELECT ") + db::aliasedColumnsSql(db::patientsTable(), QStringLiteral("p"))
        + QStringLiteral(", s.names, s.phones, s.national_id, s.last_key, s.first_key, s.id_key FROM patient_search "
                         "AS s JOIN patients AS p ON p.id = s.id WHERE s.live = 1 AND p.deleted = 0")
        + (condition.isEmpty() ? QString() : QStringLiteral(" AND (") + condition + QLatin1Char(')'))
        + QStringLiteral(" ORDER BY s.last_key, s.first_key, s.id_key");
}

struct KeyedRow {
    KeyedPatient keyed;
    QByteArray last;
    QByteArray first;
    QByteArray idKey;
};

// On the database worker: the rows of keyedSelect as patients with their keys.
std::vector<KeyedRow> keyedRowsOf(const db::ResultSet &rs)
{
    const auto rows = db::TableRow::allFromResult(db::patientsTable(), rs, QStringLiteral("p"));
    const int names = rs.columnIndex(QStringLiteral("names"));
    const QChar separator(db::kSearchKeySeparator);
    std::vector<KeyedRow> out;
    out.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto &cells = rs.rows[i];
        KeyedRow k;
        k.keyed.patient = patient_mapping::toEntity(rows[i]);
        k.keyed.keys.names = cells[names].toString().split(separator);
        k.keyed.keys.phones = cells[names + 1].toString().split(separator, Qt::SkipEmptyParts);
        k.keyed.keys.nationalId = cells[names + 2].toString();
        k.last = cells[names + 3].toByteArray();
        k.first = cells[names + 4].toByteArray();
        k.idKey = cells[names + 5].toByteArray();
        out.push_back(std::move(k));
    }
    return out;
}

QList<KeyedPatient> keyedOf(std::vector<KeyedRow> rows)
{
    QList<KeyedPatient> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (auto &r : rows)
        out << std::move(r.keyed);
    return out;
}

QList<Patient> patientsOf(const QList<KeyedPatient> &keyed)
{
    QList<Patient> out;
    out.reserve(keyed.size());
    for (const KeyedPatient &k : keyed)
        out << k.patient;
    return out;
}

// The query as a condition over the stored keys: the same test as PatientSearch::matches, with
// instr() for QString::contains (every needle is non-empty). None when a needle holds the separator.
struct Condition {
    QString sql;
    QVariantList args;
};
std::optional<Condition> conditionOf(const PatientQuery &q)
{
    const QChar separator(db::kSearchKeySeparator);
    Condition c;
    bool clean = true;
    auto contains = [&](const char *column, const QString &needle) {
        clean = clean && !needle.contains(separator);
        c.args << needle;
        return QStringLiteral("instr(s.") + QLatin1String(column) + QStringLiteral(", ?) > 0");
    };
    if (q.matchesAll)
        return c;
    if (q.phone) {
        const auto &[d, alternate] = *q.phone;
        QStringList any{contains("phones", d)};
        if (!alternate.isEmpty())
            any << contains("phones", alternate);
        any << contains("national_id", d) << contains("names", d);
        c.sql = any.join(QStringLiteral(" OR "));
    } else {
        QStringList all;
        for (const PatientQuery::Term &t : q.terms) {
            QStringList any{contains("names", t.text)};
            if (t.digits.size() >= 3)
                any << contains("phones", t.digits) << contains("national_id", t.digits);
            all << QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        }
        c.sql = all.join(QStringLiteral(" AND "));
    }
    if (!clean)
        return std::nullopt;
    return c;
}

} // namespace

// ---- the roster ----

struct OfflinePatientRepository::Roster {
    struct Entry {
        QByteArray last;
        QByteArray first;
        QByteArray idKey;
        Patient patient;
        bool operator<(const Entry &o) const
        {
            if (last != o.last)
                return last < o.last;
            if (first != o.first)
                return first < o.first;
            return idKey < o.idKey;
        }
    };
    using EntryPtr = std::shared_ptr<const Entry>;

    std::vector<EntryPtr> ordered;
    QList<Patient> listed; // the patients of `ordered`, index for index: what a watcher is sent, shared
    QHash<QString, EntryPtr> byId;
    bool loaded = false;
    bool reloadAll = true;
    bool running = false;
    QSet<QString> pending;
    int watchers = 0;
    Broadcaster<QList<Patient>> out;
    Broadcaster<bool> settled;

    const QList<Patient> &list() const { return listed; }
    void remove(const QString &id)
    {
        const EntryPtr old = byId.take(id);
        if (!old)
            return;
        const auto at = std::lower_bound(ordered.begin(), ordered.end(), old,
                                         [](const EntryPtr &a, const EntryPtr &b) { return *a < *b; });
        if (at != ordered.end() && *at == old) {
            listed.remove(at - ordered.begin());
            ordered.erase(at);
        }
    }
    void insert(EntryPtr entry)
    {
        const auto at = std::lower_bound(ordered.begin(), ordered.end(), entry,
                                         [](const EntryPtr &a, const EntryPtr &b) { return *a < *b; });
        listed.insert(at - ordered.begin(), entry->patient);
        ordered.insert(at, entry);
        byId.insert(entry->patient.id, std::move(entry));
    }
};

std::shared_ptr<OfflinePatientRepository> OfflinePatientRepository::create(std::shared_ptr<db::AppDatabase> db,
                                                                           SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflinePatientRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflinePatientRepository::OfflinePatientRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                   ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session), roster_(std::make_shared<Roster>())
{
    listenForChanges();
}

QJsonObject OfflinePatientRepository::namesOnly(const QJsonObject &row)
{
    QJsonObject out;
    for (const QString &key : kNameColumns)
        if (row.contains(key))
            out.insert(key, row.value(key));
    return out;
}

// ---- reads ----

QCoro::Task<std::optional<Patient>> OfflinePatientRepository::getPatientById(QString id)
{
    auto reading = db_->selectOne(db::patientsTable(), kLiveId, QVariantList{id});
    const auto row = co_await std::move(reading);
    if (!row)
        co_return std::nullopt;
    co_return patient_mapping::toEntity(*row);
}

Stream<std::optional<Patient>> OfflinePatientRepository::watchPatientById(QString id)
{
    return store::watchOne<Patient>(*db_, db::patientsTable(), kLiveId, {id}, &patient_mapping::toEntity);
}

QCoro::Task<QList<Patient>> OfflinePatientRepository::getAllPatients()
{
    auto reading = readMatching(PatientQuery{.matchesAll = true, .phone = std::nullopt, .terms = {}});
    Matching all = co_await std::move(reading);
    co_return std::move(all.patients);
}

namespace {

using RosterEntries = std::vector<std::shared_ptr<const OfflinePatientRepository::Roster::Entry>>;

RosterEntries rosterEntriesOf(const db::ResultSet &rs)
{
    std::vector<KeyedRow> rows = keyedRowsOf(rs);
    RosterEntries out;
    out.reserve(rows.size());
    for (KeyedRow &r : rows)
        out.push_back(std::make_shared<const OfflinePatientRepository::Roster::Entry>(
            OfflinePatientRepository::Roster::Entry{std::move(r.last), std::move(r.first), std::move(r.idKey),
                                                    std::move(r.keyed.patient)}));
    return out;
}

// A whole roster as read, with its index and its list, made on the database worker.
struct LoadedRoster {
    RosterEntries entries;
    QHash<QString, std::shared_ptr<const OfflinePatientRepository::Roster::Entry>> byId;
    QList<Patient> list;
};
LoadedRoster loadedRosterOf(const db::ResultSet &rs)
{
    LoadedRoster out;
    out.entries = rosterEntriesOf(rs);
    out.byId.reserve(static_cast<qsizetype>(out.entries.size()));
    out.list.reserve(static_cast<qsizetype>(out.entries.size()));
    for (const auto &e : out.entries) {
        out.byId.insert(e->patient.id, e);
        out.list << e->patient;
    }
    return out;
}

// Brings the roster up to every change noted so far: the whole table at the first load (or after a bulk
// change), else only the named rows; changes during a read collapse into one more read.
QCoro::Task<> keepRoster(std::shared_ptr<OfflinePatientRepository::Roster> r, std::shared_ptr<db::AppDatabase> db)
{
    r->running = true;
    try {
        while (r->reloadAll || !r->pending.isEmpty()) {
            if (r->reloadAll) {
                r->reloadAll = false;
                r->pending.clear();
                db::Statement select{keyedSelect({}), {}, {}};
                auto reading = db->readMapped<LoadedRoster>(std::move(select), &loadedRosterOf);
                LoadedRoster loaded = co_await std::move(reading);
                r->byId = std::move(loaded.byId);
                r->ordered = std::move(loaded.entries);
                r->listed = std::move(loaded.list);
                r->loaded = true;
            } else {
                const QSet<QString> ids = std::exchange(r->pending, {});
                db::Statement select{keyedSelect(QStringLiteral("p.id IN (SELECT value FROM json_each(?))")),
                                     {idArray(ids)},
                                     {}};
                auto reading = db->readMapped<RosterEntries>(std::move(select), &rosterEntriesOf);
                RosterEntries entries = co_await std::move(reading);
                for (const QString &id : ids)
                    r->remove(id);
                for (auto &e : entries)
                    r->insert(std::move(e));
            }
            if (r->watchers > 0 && !r->reloadAll && r->pending.isEmpty())
                r->out.add(r->list());
        }
    } catch (...) {
        r->reloadAll = true;
        r->out.addError(std::current_exception());
    }
    r->running = false;
    r->settled.add(true);
}

void wakeRoster(const std::shared_ptr<OfflinePatientRepository::Roster> &r, const std::shared_ptr<db::AppDatabase> &db)
{
    if (r->running)
        return;
    auto task = keepRoster(r, db);
    Q_UNUSED(task);
}

} // namespace

void OfflinePatientRepository::listenForChanges()
{
    tableChanges_ = db_->tableChanges(kPatientsTable).listen([this](const QString &) { ++generation_; });
    std::weak_ptr<Roster> weak = roster_;
    std::weak_ptr<db::AppDatabase> weakDb = db_;
    rosterChanges_ = db_->rowChanges().listen([weak, weakDb](const db::NotedChanges &noted) {
        auto r = weak.lock();
        auto db = weakDb.lock();
        const auto it = noted.constFind(kPatientsTable);
        if (!r || !db || it == noted.cend() || (!r->loaded && !r->running))
            return; // an unloaded roster reads the whole table anyway
        if (it->contains(QString()))
            r->reloadAll = true;
        else
            r->pending.unite(*it);
        wakeRoster(r, db);
    });
}

QCoro::Task<> OfflinePatientRepository::rosterSettled()
{
    const std::shared_ptr<Roster> r = roster_;
    if (!r->running && (r->loaded || r->watchers == 0) && r->pending.isEmpty())
        co_return;
    if (!r->running)
        wakeRoster(r, db_);
    if (!r->running)
        co_return;
    auto waiting = firstValue(r->settled.stream());
    co_await std::move(waiting);
}

QCoro::Task<> OfflinePatientRepository::applyRosterChanges(QSet<QString> ids)
{
    roster_->pending.unite(ids);
    wakeRoster(roster_, db_);
    auto settling = rosterSettled();
    co_await std::move(settling);
}

Stream<QList<Patient>> OfflinePatientRepository::watchAllPatients()
{
    std::weak_ptr<Roster> weak = roster_;
    std::weak_ptr<db::AppDatabase> weakDb = db_;
    return Stream<QList<Patient>>([weak, weakDb](Stream<QList<Patient>>::OnData onData,
                                                 Stream<QList<Patient>>::OnError onError) {
        auto r = weak.lock();
        auto db = weakDb.lock();
        if (!r || !db)
            return Subscription();
        auto listening = std::make_shared<Subscription>(r->out.stream().listen(onData, onError));
        ++r->watchers;
        if (r->loaded && !r->running && !r->reloadAll) {
            // The roster as it stands, to this listener alone, after listen() returns.
            auto alive = std::make_shared<bool>(true);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [weak, alive, onData] {
                    if (auto roster = weak.lock(); roster && *alive)
                        onData(roster->list());
                },
                Qt::QueuedConnection);
            return Subscription([weak, listening, alive] {
                *alive = false;
                listening->cancel();
                if (auto roster = weak.lock())
                    --roster->watchers;
            });
        }
        wakeRoster(r, db);
        return Subscription([weak, listening] {
            listening->cancel();
            if (auto roster = weak.lock())
                --roster->watchers;
        });
    });
}

// ---- search ----

QCoro::Task<OfflinePatientRepository::Matching> OfflinePatientRepository::readMatching(PatientQuery query)
{
    const std::optional<Condition> condition = conditionOf(query);
    const QString where = condition ? condition->sql : QString();
    db::Statement select{keyedSelect(where), condition ? condition->args : QVariantList{}, {}};
    // thousands of hits are made, copied and their rows freed there, not on the UI thread
    auto reading = db_->readMapped<Matching>(std::move(select), [](const db::ResultSet &rs) {
        Matching out;
        out.keyed = keyedOf(keyedRowsOf(rs));
        out.patients = patientsOf(out.keyed);
        return out;
    });
    co_return co_await std::move(reading);
}

QCoro::Task<QList<Patient>> OfflinePatientRepository::getPatientsByFamily(std::optional<QString> familyId)
{
    if (!familyId)
        co_return QList<Patient>{};
    auto reading = db_->select(db::patientsTable(), QStringLiteral("family_id = ? AND deleted = 0"), {*familyId});
    const auto rows = co_await std::move(reading);
    co_return ordered(rows);
}

Stream<QList<Patient>> OfflinePatientRepository::watchPatientsByFamily(std::optional<QString> familyId)
{
    // A bound NULL matches nobody, as no family should.
    const QVariant family = familyId ? QVariant(*familyId) : QVariant();
    return db_->watchRows(db::patientsTable(), QStringLiteral("family_id = ? AND deleted = 0"), {family}).map(&ordered);
}

QCoro::Task<QList<Patient>> OfflinePatientRepository::searchPatients(QString query)
{
    const PatientQuery parsed = PatientSearch::parse(query);
    if (lastSearch_ && lastSearch_->generation == generation_ && parsed.narrows(lastSearch_->query)) {
        // The last hits tested again, and the list made, away from the UI thread.
        const quint64 noted = generation_;
        auto result = std::make_shared<std::pair<QList<KeyedPatient>, QList<Patient>>>();
        IsolateRasterWorker worker;
        auto filtering = worker.run([last = lastSearch_->hits, query, result] {
            for (const KeyedPatient &k : last)
                if (PatientSearch::matches(k.keys, query))
                    result->first << k;
            result->second = patientsOf(result->first);
        });
        co_await std::move(filtering);
        keepLastSearch(generation_ == noted ? std::optional<LastSearch>(LastSearch{query, parsed, result->first, noted})
                                            : std::nullopt);
        co_return result->second;
    }
    const quint64 noted = generation_;
    QList<KeyedPatient> hits;
    QList<Patient> patients;
    if (conditionOf(parsed)) {
        auto reading = readMatching(parsed);
        Matching read = co_await std::move(reading);
        hits = std::move(read.keyed);
        patients = std::move(read.patients);
    } else {
        // A needle holding the keys' separator: every live patient tested as the rule tests it.
        auto reading = readMatching(PatientQuery{.matchesAll = true, .phone = std::nullopt, .terms = {}});
        const Matching all = co_await std::move(reading);
        for (const KeyedPatient &k : all.keyed)
            if (PatientSearch::matches(k.patient, query))
                hits << k;
        patients = patientsOf(hits);
    }
    // A change committed during the read may not be in it: returned, not kept for the next keystroke.
    keepLastSearch(generation_ == noted ? std::optional<LastSearch>(LastSearch{query, parsed, hits, noted})
                                        : std::nullopt);
    co_return patients;
}

void OfflinePatientRepository::keepLastSearch(std::optional<LastSearch> search)
{
    // The hits let go are often the last hold on thousands of patients: they are freed on a pool thread,
    // not on the UI thread.
    if (lastSearch_ && !lastSearch_->hits.isEmpty())
        QThreadPool::globalInstance()->start([gone = std::move(lastSearch_->hits)]() mutable { gone = {}; });
    lastSearch_ = std::move(search);
}

QCoro::Task<QList<Patient>> OfflinePatientRepository::findPossibleDuplicates(DedupCandidate candidate)
{
    auto reading = getAllPatients();
    const QList<Patient> patients = co_await std::move(reading);
    co_return PatientDedup::matches(patients, candidate);
}

// ---- writes ----

QCoro::Task<> OfflinePatientRepository::savePatient(Patient patient)
{
    const WriteStamp stamp = store::beginWrite(engine_, kPatientsTable);
    db::Companion values = patient_mapping::companionOf(patient, session_.clinicId);
    values.set(QStringLiteral("updated_at"), stamp.now);
    values.set(QStringLiteral("deleted"), false);
    const std::optional<QString> family = familyOf(patient.familyId);
    SyncEngine::WriteBody body = [values, family](WriteScope &write) -> QCoro::Task<> {
        const QString id = values.value(QStringLiteral("id")).toString();
        auto readingStored = write.db().selectOne(db::patientsTable(), kAnyId, QVariantList{id});
        const auto stored = co_await std::move(readingStored);
        // The backend keeps a family set elsewhere unless this save changes it.
        const bool familyChanged = !stored || familyOf(stored->textOrNull(kFamilyId)) != family;
        auto upserting = write.db().insertOrUpdate(values);
        co_await std::move(upserting);
        json::Object payload = store::payloadOfValues(values, familyChanged ? QStringList{} : QStringList{kFamilyId});
        auto queueing = write.enqueueUpsert(kPatientsTable, id, std::move(payload));
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflinePatientRepository::setStatus(QString id, QString status)
{
    const WriteStamp stamp = store::beginWrite(engine_, kPatientsTable);
    const QString normalized = PatientStatus::normalize(status);
    SyncEngine::WriteBody body = [id, normalized](WriteScope &write) -> QCoro::Task<> {
        db::Companion changes(db::patientsTable());
        changes.set(QStringLiteral("status"), normalized);
        changes.set(QStringLiteral("updated_at"), write.now());
        auto updating = write.db().update(changes, kAnyId, QVariantList{id});
        if (co_await std::move(updating) == 0)
            co_return; // an unknown id: nothing written, nothing queued
        auto rereading = write.db().selectOne(db::patientsTable(), kAnyId, QVariantList{id});
        const auto stored = co_await std::move(rereading);
        if (!stored)
            co_return;
        // The stored row as it now reads, deleted as stored; a status change never sends the family.
        auto queueing = write.enqueueUpsert(kPatientsTable, id, store::payloadOfRow(*stored, {kFamilyId}));
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflinePatientRepository::deletePatient(QString id)
{
    const WriteStamp stamp = store::beginWrite(engine_, kPatientsTable);
    const QString clinicId = session_.clinicId;
    SyncEngine::WriteBody body = [id, clinicId](WriteScope &write) -> QCoro::Task<> {
        db::Companion changes(db::patientsTable());
        changes.set(QStringLiteral("deleted"), true);
        changes.set(QStringLiteral("updated_at"), write.now());
        auto marking = write.db().update(changes, kAnyId, QVariantList{id});
        co_await std::move(marking);
        auto rereading = write.db().selectOne(db::patientsTable(), kAnyId, QVariantList{id});
        const auto stored = co_await std::move(rereading);
        // A stored row lets the backend insert what it never had; an unknown id still goes as a deletion.
        json::Object payload;
        if (stored) {
            payload =
                store::payloadOfColumns(*stored,
                                        {QStringLiteral("id"), QStringLiteral("first_name"), QStringLiteral("last_name"),
                                         QStringLiteral("clinic_id"), QStringLiteral("created_at"),
                                         QStringLiteral("updated_at"), QStringLiteral("deleted")});
        } else {
            payload.insert(QStringLiteral("id"), id);
            payload.insert(QStringLiteral("clinic_id"), clinicId);
            payload.insert(QStringLiteral("updated_at"), SyncDate::toIso(write.now()));
            payload.insert(QStringLiteral("deleted"), true);
        }
        auto queueing = write.enqueueUpsert(kPatientsTable, id, std::move(payload));
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<std::optional<FamilyMove>> OfflinePatientRepository::setFamily(QString patientId,
                                                                           std::optional<QString> familyId,
                                                                           std::optional<QString> newHeadOfLeftFamily)
{
    const WriteStamp stamp = store::beginWrite(engine_, kPatientsTable);
    const std::optional<QString> target = familyOf(familyId);
    auto move = std::make_shared<std::optional<FamilyMove>>();
    SyncEngine &engine = engine_;
    SyncEngine::WriteBody body = [patientId, target, move, &engine](WriteScope &write) -> QCoro::Task<> {
        auto readingPatient = write.db().selectOne(db::patientsTable(), kLiveId, QVariantList{patientId});
        const auto patient = co_await std::move(readingPatient);
        if (!patient)
            co_return;
        const std::optional<QString> left = familyOf(patient->textOrNull(kFamilyId));
        if (left == target) {
            *move = FamilyMove{patientId, left, target, false, std::nullopt};
            co_return;
        }
        bool wasHead = false;
        if (left) {
            auto readingFamily = write.db().selectOne(db::familiesTable(), kAnyId, QVariantList{*left});
            const auto family = co_await std::move(readingFamily);
            if (!family)
                co_return; // a family with no local row at all: nothing moves
            wasHead = !family->boolean(QStringLiteral("deleted"))
                && family->textOrNull(QStringLiteral("head_of_household_patient_id")) == patientId;
        }
        // Moving a head also writes the family: refused there, nothing moves.
        if (wasHead)
            engine.assertCanWrite(QStringLiteral("families"));
        db::Companion changes(db::patientsTable());
        changes.set(kFamilyId, target ? QVariant(*target) : QVariant());
        changes.set(QStringLiteral("updated_at"), write.now());
        auto updating = write.db().update(changes, kAnyId, QVariantList{patientId});
        co_await std::move(updating);
        auto rereading = write.db().selectOne(db::patientsTable(), kAnyId, QVariantList{patientId});
        const auto stored = co_await std::move(rereading);
        if (!stored)
            co_return;
        json::Object payload = store::payloadOfColumns(
            *stored,
            {QStringLiteral("id"), QStringLiteral("first_name"), QStringLiteral("last_name"),
             QStringLiteral("clinic_id"), QStringLiteral("created_at"), kFamilyId, QStringLiteral("updated_at")});
        auto queueing = write.enqueueUpsert(kPatientsTable, patientId, std::move(payload));
        co_await std::move(queueing);
        *move = FamilyMove{patientId, left, target, wasHead, std::nullopt};
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
    if (!*move || !move->value().wasHead)
        co_return *move;

    // The family left needs a head: the proposed member, else none. A failing head write reaches the
    // caller; the patient has moved by then.
    FamilyMove result = **move;
    const QString leftFamily = *result.fromFamilyId;
    const std::optional<QString> proposed = familyOf(newHeadOfLeftFamily);
    if (proposed && *proposed != patientId) {
        auto heading = OfflineFamilyRepository::writeHead(*db_, engine_, leftFamily, proposed);
        const auto change = co_await std::move(heading);
        if (change)
            result.newHead = change->newHead;
    }
    if (!result.newHead) {
        auto clearing = OfflineFamilyRepository::writeHead(*db_, engine_, leftFamily, std::nullopt);
        co_await std::move(clearing);
    }
    co_return result;
}

QCoro::Task<bool> OfflinePatientRepository::undoFamilyMove(FamilyMove move)
{
    if (!move.changed())
        co_return true;
    auto reading = getPatientById(move.patientId);
    const auto patient = co_await std::move(reading);
    if (!patient)
        co_return false;
    if (familyOf(patient->familyId) != move.toFamilyId)
        co_return false; // moved again since: nothing is undone
    auto moving = setFamily(move.patientId, move.fromFamilyId, std::nullopt);
    const auto back = co_await std::move(moving);
    if (!back)
        co_return false;
    if (move.wasHead && move.fromFamilyId) {
        auto readingFamily =
            db_->selectOne(db::familiesTable(), QStringLiteral("id = ? AND deleted = 0"), {*move.fromFamilyId});
        const auto family = co_await std::move(readingFamily);
        // Someone else made head meanwhile keeps the place.
        if (family && familyOf(family->textOrNull(QStringLiteral("head_of_household_patient_id"))) == move.newHead) {
            auto heading = OfflineFamilyRepository::writeHead(*db_, engine_, *move.fromFamilyId, move.patientId);
            co_await std::move(heading);
        }
    }
    co_return true;
}

// ---- sync and scoping ----

QCoro::Task<> OfflinePatientRepository::applyRemote(QJsonObject row)
{
    if (session_.role == UserRole::lab && !store::isDeletionMark(row))
        row = namesOnly(row); // the dropped columns are written as null, the status as its default
    if (const auto status = row.value(QStringLiteral("status")); status.isString())
        row.insert(QStringLiteral("status"), PatientStatus::normalize(status.toString()));
    auto applying = store::applyRemoteByDefault(*db_, engine_, db::patientsTable(), std::move(row), session_.clinicId);
    co_await std::move(applying);
}

QCoro::Task<> OfflinePatientRepository::settleForSeat(bool lab)
{
    // The mark, the queued ids and the rows are read and changed in the one transaction, so a change
    // queued meanwhile is never blanked and a failure leaves the seat as it was, mark included.
    std::function<QCoro::Task<>(db::SqlExecutor &)> body = [lab](db::SqlExecutor &tx) -> QCoro::Task<> {
        auto askingMark = SyncEngine::hasLabMark(tx);
        const bool marked = co_await std::move(askingMark);
        if (marked == lab)
            co_return;
        auto readingQueued = SyncEngine::queuedRowIds(tx);
        const QString queued = idArray(co_await std::move(readingQueued));
        const QString notQueued = QStringLiteral("id NOT IN (SELECT value FROM json_each(?))");
        if (lab) {
            auto marking = SyncEngine::markLabScoped(tx, kPatientsTable);
            co_await std::move(marking);
            auto blanking = tx.execute(QStringLiteral("UPDATE patients SET ") + blankedColumnsSql()
                                           + QStringLiteral(" WHERE ") + notQueued,
                                       {queued}, {kPatientsTable});
            co_await std::move(blanking);
            auto deleting = tx.execute(QStringLiteral("DELETE FROM patients WHERE ") + notQueued
                                           + QStringLiteral(" AND id NOT IN (SELECT patient_id FROM lab_cases "
                                                            "WHERE deleted = 0)"),
                                       {queued}, {kPatientsTable});
            co_await std::move(deleting);
        } else {
            auto deleting =
                tx.execute(QStringLiteral("DELETE FROM patients WHERE ") + notQueued, {queued}, {kPatientsTable});
            co_await std::move(deleting);
            auto forgetting = SyncEngine::forgetPull(tx);
            co_await std::move(forgetting);
        }
    };
    auto settling = db_->transaction(std::move(body));
    co_await std::move(settling);
}

} // namespace orvik
