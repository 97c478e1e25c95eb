// The search and the roster over the stored search keys, against the rule as it ran before them: every live
// patient mapped, put in Persian order and tested one by one (kept here, over the same rows).
#include "data/repositories/patient_mapping.h"
#include "data/repositories/patient_store_fixture.h"
#include "domain/use_cases/front_desk/patient_order.h"

#include <QJsonObject>


#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct Seed {
    const char *id;
    const char *first;
    const char *last;
    const char *preferred; // nullptr: none
    const char *phone;
    const char *nationalId;
    bool deleted = false;
};

// Persian names typed with Arabic and Persian letter forms, joiners, digits of both scripts, phones in
// every form the desk types them, English names with punctuation, and a deleted patient.
const Seed kSeeds[] = {
    {"p01", "علی", "رضایی", nullptr, "09121234567", nullptr},
    {"p02", "علي", "كريمي", nullptr, "+98 912 765 4321", nullptr},
    {"p03", "کاظم", "یزدانی", nullptr, "۰۹۱۳۵۵۵۶۶۷۷", nullptr},
    {"p04", "محمد‌رضا", "محمدی", "ممد", "0912-333-4444", nullptr},
    {"p05", "Ali", "Smith", nullptr, "0912-111-2222", "0012345678"},
    {"p06", "Sara", "Ahmadi", nullptr, "09350000000", nullptr, true},
    {"p07", "آرش", "اکبری", nullptr, nullptr, nullptr},
    {"p08", "Zahra", "کریمی", nullptr, nullptr, "۱۲۳۴۵۶۷۸۹۰"},
    {"p09", "David", "O'Brien-Smith", "Dave", "(021) 8888 7777", nullptr},
    {"p10", "رضا", "احمدی", nullptr, nullptr, nullptr},
    {"p11", "يوسف", "كاظمي", nullptr, "٠٩١٢٤٤٤٥٥٥٥", nullptr},
    {"p12", "نرگس", "می‌خواهی", nullptr, "989125556666", nullptr},
};

QVariant orNull(const char *text)
{
    return text ? QVariant(QString::fromUtf8(text)) : QVariant();
}

void seed(test::PatientStoreWorld &w)
{
    for (const Seed &s : kSeeds)
        test::run(w.db->execute(
            QStringLiteral("INSERT INTO patients (id, first_name, last_name, preferred_name, phone_number, national_id, "
                           "status, clinic_id, created_at, updated_at, deleted) VALUES (?, ?, ?, ?, ?, ?, 'active', "
                           "'c1', 1767225600, 1767225600, ?)"),
            {QString::fromUtf8(s.id), QString::fromUtf8(s.first), QString::fromUtf8(s.last), orNull(s.preferred),
             orNull(s.phone), orNull(s.nationalId), s.deleted ? 1 : 0},
            {QStringLiteral("patients")}));
}

QStringList idsOf(const QList<Patient> &patients)
{
    QStringList ids;
    for (const Patient &p : patients)
        ids << p.id;
    return ids;
}

// The rule as it ran before the keys: every live row mapped, sorted and tested.
QList<Patient> landedAll(test::PatientStoreWorld &w)
{
    const auto rows = test::run(w.db->select(db::patientsTable(), QStringLiteral("deleted = 0")));
    QList<Patient> all;
    for (const auto &row : rows)
        all << patient_mapping::toEntity(row);
    return PatientOrder::sorted(all);
}
QStringList landedSearch(test::PatientStoreWorld &w, const QString &query)
{
    return idsOf(PatientSearch::filter(landedAll(w), query));
}

const char *const kQueries[] = {
    "",           "   ",      "علی",         "علي",          "كريمي",      "کریمی",    "کاظم",       "كاظم",
    "محمدرضا",    "محمد رضا", "محمد‌رضا",    "ممد",          "0912",       "۰۹۱۲",     "٠٩١٢",       "+98912",
    "00989127654321", "9127654321", "09127654321", "123",      "۱۲۳",        "12",       "ali",        "ALI",
    "smith",      "obrien",   "o'brien",     "اکبری",        "ارش",        "آرش",      "رضا",        "رض",
    "ر",          "zz",       "Ali 0912",    "sara",         "1234567890", "(021)",    "8888 7777",  "میخواهی",
    "می خواهی",   "يوسف",     "یوسف کاظمی",  "dave",         "علی رضایی",  "98912",    "-",          "ي",
};

} // namespace

TEST(PatientSearchIndex, FindsWhatTheLandedRuleFindsInItsOrder)
{
    test::PatientStoreWorld w;
    seed(w);
    for (const char *q : kQueries) {
        const QString query = QString::fromUtf8(q);
        SCOPED_TRACE(q);
        // a change first: the search reads the keys table, not the previous hits
        test::run(w.db->execute(QStringLiteral("UPDATE patients SET status = status WHERE id = 'p01'"), {},
                                {QStringLiteral("patients")}));
        EXPECT_EQ(idsOf(test::run(w.patients->searchPatients(query))), landedSearch(w, query));
    }
}

TEST(PatientSearchIndex, TypingOneLetterAtATimeFindsWhatTheLandedRuleFinds)
{
    test::PatientStoreWorld w;
    seed(w);
    const char *const typings[] = {"محمد رضا", "0912 333", "علي رضايي", "o'brien", "۰۹۱۳۵۵", "كاظمي", "Ali 09121"};
    for (const char *typed : typings) {
        const QString full = QString::fromUtf8(typed);
        for (qsizetype n = 0; n <= full.size(); ++n) {
            const QString query = full.left(n);
            SCOPED_TRACE(query.toStdString());
            EXPECT_EQ(idsOf(test::run(w.patients->searchPatients(query))), landedSearch(w, query));
        }
        // and back again, as a backspace does
        for (qsizetype n = full.size(); n >= 0; --n) {
            const QString query = full.left(n);
            SCOPED_TRACE(query.toStdString());
            EXPECT_EQ(idsOf(test::run(w.patients->searchPatients(query))), landedSearch(w, query));
        }
    }
}

TEST(PatientSearchIndex, HandWorkedFoldingAndOrder)
{
    test::PatientStoreWorld w;
    seed(w);
    struct Case {
        const char *query;
        QStringList ids;
    };
    const Case cases[] = {
        // Arabic yeh finds both spellings; رضایی (ر) before كريمي (ک)
        {"علي", {"p01", "p02"}},
        // Arabic kaf and yeh: two کریمی, Latin "Zahra" before the Persian first name
        {"كريمي", {"p08", "p02"}},
        // the joiner inside محمد‌رضا is no letter; ا (احمدی) before ر (رضایی) before م (محمدی)
        {"رضا", {"p10", "p01", "p04"}},
        {"محمدرضا", {"p04"}},
        // Persian and Arabic-Indic digits of a phone
        {"۰۹۱۳", {"p03"}},
        {"٠٩١٢٤", {"p11"}},
        // the national form finds the international number, and the other way round
        {"09127654321", {"p02"}},
        {"+989125556666", {"p12"}},
        // a deleted patient is never found
        {"sara", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(idsOf(test::run(w.patients->searchPatients(QString::fromUtf8(c.query)))), c.ids);
    }
}

TEST(PatientSearchIndex, ASavedOrPulledPatientIsFoundByTheNextSearchAndADeletedOneIsNot)
{
    test::PatientStoreWorld w;
    seed(w);
    EXPECT_EQ(idsOf(test::run(w.patients->searchPatients(QStringLiteral("نگار")))), QStringList{});

    Patient saved;
    saved.id = QStringLiteral("n1");
    saved.firstName = QStringLiteral("نگار");
    saved.lastName = QStringLiteral("تهرانی");
    saved.createdAt = QDateTime::fromSecsSinceEpoch(1767225600);
    test::run(w.patients->savePatient(saved));
    EXPECT_EQ(idsOf(test::run(w.patients->searchPatients(QStringLiteral("نگار")))), QStringList{"n1"});

    test::run(w.patients->applyRemote(QJsonObject{{"id", "n2"},
                                                  {"first_name", "نگاره"},
                                                  {"last_name", "بهرامی"},
                                                  {"clinic_id", "c1"},
                                                  {"created_at", "2026-01-01T00:00:00Z"},
                                                  {"updated_at", "2026-01-02T00:00:00Z"},
                                                  {"deleted", false}}));
    // ب (بهرامی) before ت (تهرانی)
    EXPECT_EQ(idsOf(test::run(w.patients->searchPatients(QStringLiteral("نگار")))), (QStringList{"n2", "n1"}));

    saved.firstName = QStringLiteral("مهسا");
    test::run(w.patients->savePatient(saved));
    EXPECT_EQ(idsOf(test::run(w.patients->searchPatients(QStringLiteral("نگار")))), QStringList{"n2"});
    EXPECT_EQ(idsOf(test::run(w.patients->searchPatients(QStringLiteral("مهسا")))), QStringList{"n1"});

    test::run(w.patients->deletePatient(QStringLiteral("n1")));
    EXPECT_EQ(idsOf(test::run(w.patients->searchPatients(QStringLiteral("مهسا")))), QStringList{});
    EXPECT_EQ(idsOf(test::run(w.patients->searchPatients(QStringLiteral("نگار")))), QStringList{"n2"});
}

TEST(PatientSearchIndex, TheWatchedRosterFollowsEveryChangeInTheLandedOrder)
{
    test::PatientStoreWorld w;
    seed(w);
    QStringList latest;
    int emissions = 0;
    Subscription watching = w.patients->watchAllPatients().listen([&](const QList<Patient> &all) {
        latest = idsOf(all);
        ++emissions;
    });
    ASSERT_TRUE(test::waitUntil([&] { return emissions > 0; }));
    EXPECT_EQ(latest, idsOf(landedAll(w)));

    Patient saved;
    saved.id = QStringLiteral("n1");
    saved.firstName = QStringLiteral("نگار");
    saved.lastName = QStringLiteral("بابایی");
    saved.createdAt = QDateTime::fromSecsSinceEpoch(1767225600);
    const auto steps = std::vector<std::pair<const char *, std::function<void()>>>{
        {"saved", [&] { test::run(w.patients->savePatient(saved)); }},
        {"renamed to another place",
         [&] {
             saved.lastName = QStringLiteral("یگانه");
             test::run(w.patients->savePatient(saved));
         }},
        {"pulled",
         [&] {
             test::run(w.patients->applyRemote(QJsonObject{{"id", "n2"},
                                                           {"first_name", "Omid"},
                                                           {"last_name", "Adams"},
                                                           {"clinic_id", "c1"},
                                                           {"created_at", "2026-01-01T00:00:00Z"},
                                                           {"updated_at", "2026-01-02T00:00:00Z"},
                                                           {"deleted", false}}));
         }},
        {"deleted", [&] { test::run(w.patients->deletePatient(QStringLiteral("p04"))); }},
        {"restored behind the store's back",
         [&] {
             test::run(w.db->execute(QStringLiteral("UPDATE patients SET deleted = 0 WHERE id = 'p06'"), {},
                                     {QStringLiteral("patients")}));
         }},
        {"removed", [&] {
             test::run(w.db->execute(QStringLiteral("DELETE FROM patients WHERE id = 'p10'"), {},
                                     {QStringLiteral("patients")}));
         }},
    };
    for (const auto &[what, step] : steps) {
        SCOPED_TRACE(what);
        const int before = emissions;
        step();
        ASSERT_TRUE(test::waitUntil([&] { return emissions > before; }));
        test::run(w.patients->rosterSettled());
        test::drainEvents();
        EXPECT_EQ(latest, idsOf(landedAll(w)));
    }
    EXPECT_EQ(idsOf(test::run(w.patients->getAllPatients())), idsOf(landedAll(w)));
}
