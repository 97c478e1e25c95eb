#include "core/errors/refusals.h"
#include "presentation/features/patients/bloc/patient_form_bloc.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QMap>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QDateTime kNow(QDate(2026, 5, 1), QTime(10, 0));

// A store of patients and families that logs every write in order.
struct FakeStores {
    QMap<QString, Patient> patients;
    QMap<QString, Family> families;
    QStringList writes;
    bool patientSaveFails = false; // the new patient's own save
    bool uploadHangs = false;
    bool uploadThrows = false;
    QString uploadedExtension;
    FakeClock clock{kNow.toUTC()};
    int ids = 0;

    PatientFormActions actions()
    {
        PatientFormActions a;
        a.patientById = [this](QString id) -> QCoro::Task<std::optional<Patient>> {
            if (patients.contains(id))
                co_return patients.value(id);
            co_return std::nullopt;
        };
        a.savePatient = [this](Patient p) -> QCoro::Task<> {
            writes << QStringLiteral("patient|") + p.id + QLatin1Char('|') + p.familyId.value_or(QStringLiteral("-"));
            if (patientSaveFails && p.id.startsWith(QStringLiteral("new")))
                throw WriteBlockedException();
            patients.insert(p.id, p);
            co_return;
        };
        a.saveFamily = [this](Family f) -> QCoro::Task<> {
            writes << QStringLiteral("family|") + f.id + QLatin1Char('|') + f.headOfHouseholdPatientId.value_or("-");
            families.insert(f.id, f);
            co_return;
        };
        a.deleteFamily = [this](QString id) -> QCoro::Task<> {
            writes << QStringLiteral("deleteFamily|") + id;
            families.remove(id);
            co_return;
        };
        a.uploadPhoto = [this](QByteArray, QString extension) -> QCoro::Task<QString> {
            uploadedExtension = extension;
            if (uploadThrows)
                throw std::runtime_error("offline");
            if (uploadHangs)
                co_await clock.sleep(std::chrono::hours(1));
            co_return QStringLiteral("https://files.example/p.jpg");
        };
        a.newId = [this] { return ids++ == 0 ? QStringLiteral("new1") : QStringLiteral("fam%1").arg(ids); };
        a.now = [] { return kNow; };
        a.clock = &clock;
        return a;
    }
};

Patient person(const QString &id, std::optional<QDate> born = std::nullopt, std::optional<QString> family = {})
{
    Patient p;
    p.id = id;
    p.firstName = QStringLiteral("Sara");
    p.lastName = QStringLiteral("Karimi");
    if (born)
        p.dateOfBirth = QDateTime(*born, QTime(0, 0));
    p.familyId = family;
    p.status = QStringLiteral("inactive");
    p.photoKey = QStringLiteral("old-key");
    p.photoUrl = QStringLiteral("https://files.example/old.jpg");
    p.createdAt = QDateTime(QDate(2020, 1, 1), QTime(9, 0));
    return p;
}

SavePatientForm typed()
{
    SavePatientForm f;
    f.firstName = QStringLiteral("  Reza ");
    f.lastName = QStringLiteral(" Ahmadi  ");
    f.phone = QStringLiteral("۰۹۱۲۱۲۳۴۵۶۷");
    f.emergencyPhone = QStringLiteral("09351112233");
    return f;
}

} // namespace

TEST(FirstHouseholdHead, TheOldestAdultElseTheFirstWithoutADate)
{
    const QDate today(2026, 5, 1);
    struct Row {
        const char *name;
        QList<HouseholdHeadCandidate> candidates;
        std::optional<QString> head;
    };
    const std::vector<Row> rows{
        {"an adult member and a new patient without birth date",
         {{QDate(1980, 5, 1), "member"}, {std::nullopt, "new"}}, QStringLiteral("member")},
        {"both adults born the same day: the member", {{QDate(1980, 5, 1), "member"}, {QDate(1980, 5, 1), "new"}},
         QStringLiteral("member")},
        {"the older adult comes second", {{QDate(1990, 1, 1), "member"}, {QDate(1970, 1, 1), "new"}},
         QStringLiteral("new")},
        {"a member aged 10 and a new patient without birth date",
         {{QDate(2016, 1, 1), "member"}, {std::nullopt, "new"}}, QStringLiteral("new")},
        {"both under 18 with dates", {{QDate(2016, 1, 1), "member"}, {QDate(2012, 1, 1), "new"}}, std::nullopt},
        {"a member 17 years and 364 days old is not adult", {{QDate(2008, 5, 2), "member"}, {std::nullopt, "new"}},
         QStringLiteral("new")},
        {"on the 18th birthday the member is", {{QDate(2008, 5, 1), "member"}, {std::nullopt, "new"}},
         QStringLiteral("member")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(firstHouseholdHead(row.candidates, today), row.head);
    }
}

TEST(PatientFormBloc, ANewPatientIsStoredCleanedAndActive)
{
    FakeStores stores;
    PatientFormBloc bloc(stores.actions());
    QList<PatientFormPhase> phases;
    QObject::connect(&bloc, &PatientFormBloc::stateChanged, [&] { phases << bloc.state().phase; });
    SavePatientForm form = typed();
    form.email = QStringLiteral("   ");
    form.medicalNotes = QStringLiteral("\n");
    form.preferredName = QString();
    form.referralSource = QStringLiteral("  Instagram ");
    form.telegram = QStringLiteral("reza_a");
    form.nationalId = QStringLiteral(" ۰۰۱۲۳۴۵۶۷۸ ");
    test::run(bloc.save(form));

    EXPECT_EQ(phases, (QList<PatientFormPhase>{PatientFormPhase::submitting, PatientFormPhase::success}));
    const Patient saved = stores.patients.value(QStringLiteral("new1"));
    EXPECT_EQ(saved.firstName, QStringLiteral("Reza"));
    EXPECT_EQ(saved.lastName, QStringLiteral("Ahmadi"));
    EXPECT_EQ(saved.phoneNumber, QStringLiteral("09121234567"));
    EXPECT_EQ(saved.email, std::nullopt);
    EXPECT_EQ(saved.medicalHistoryNotes, std::nullopt);
    EXPECT_EQ(saved.preferredName, std::nullopt);
    EXPECT_EQ(saved.referralSource, QStringLiteral("Instagram"));
    EXPECT_EQ(saved.telegramHandle, QStringLiteral("@reza_a"));
    EXPECT_EQ(saved.nationalId, QStringLiteral("0012345678"));
    EXPECT_EQ(saved.status, QStringLiteral("active"));
    EXPECT_EQ(saved.familyId, std::nullopt);
    EXPECT_EQ(saved.createdAt, kNow);
    EXPECT_EQ(saved.photoKey, std::nullopt);
    EXPECT_FALSE(bloc.state().photoFailed);
}

TEST(PatientFormBloc, HouseholdAndEditSavesWriteWhatTheyShould)
{
    struct Row {
        const char *name;
        std::optional<Patient> stored; // the member or the edited patient
        bool editing;
        QStringList writes;
        std::optional<QString> savedFamily;
        std::optional<QString> head;
    };
    const std::vector<Row> rows{
        {"a member with family id \"\" gets a new family", person("m1", QDate(1980, 5, 1), QString()), false,
         {"family|fam2|m1", "patient|m1|fam2", "patient|new1|fam2"}, QStringLiteral("fam2"), QStringLiteral("m1")},
        {"a member without family gets one headed by the first without a date", person("m1", QDate(2016, 1, 1)),
         false, {"family|fam2|new1", "patient|m1|fam2", "patient|new1|fam2"}, QStringLiteral("fam2"),
         QStringLiteral("new1")},
        {"a member with a family: no family row, the member not saved again",
         person("m1", QDate(1980, 5, 1), QStringLiteral("f9")), false, {"patient|new1|f9"}, QStringLiteral("f9"),
         std::nullopt},
        {"a member deleted meanwhile: saved without family", std::nullopt, false, {"patient|new1|-"}, std::nullopt,
         std::nullopt},
        {"an edit keeps the family linked on another device since the form opened",
         person("p1", std::nullopt, QStringLiteral("f-other")), true, {"patient|p1|f-other"},
         QStringLiteral("f-other"), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FakeStores stores;
        if (row.stored)
            stores.patients.insert(row.stored->id, *row.stored);
        if (row.editing)
            stores.ids = 1; // an edit makes no new id
        PatientFormBloc bloc(stores.actions());
        SavePatientForm form = typed();
        if (row.editing)
            form.editing = person("p1"); // opened before the family link changed
        else
            form.householdMember = row.stored.value_or(person("m1"));
        test::run(bloc.save(form));
        EXPECT_EQ(bloc.state().phase, PatientFormPhase::success);
        EXPECT_EQ(stores.writes, row.writes);
        ASSERT_TRUE(bloc.state().saved);
        EXPECT_EQ(bloc.state().saved->familyId, row.savedFamily);
        if (row.head) {
            ASSERT_TRUE(stores.families.contains(*row.savedFamily));
            EXPECT_EQ(stores.families.value(*row.savedFamily).headOfHouseholdPatientId, row.head);
            EXPECT_EQ(stores.families.value(*row.savedFamily).createdAt, kNow);
        }
        if (row.editing) {
            EXPECT_EQ(bloc.state().saved->status, QStringLiteral("inactive"));
            EXPECT_EQ(bloc.state().saved->createdAt, person("p1").createdAt);
        }
    }
}

TEST(PatientFormBloc, EditingAPatientDeletedElsewhereWritesNothing)
{
    FakeStores stores;
    PatientFormBloc bloc(stores.actions());
    SavePatientForm form = typed();
    form.editing = person("gone");
    test::run(bloc.save(form));
    EXPECT_EQ(bloc.state().phase, PatientFormPhase::error);
    EXPECT_TRUE(bloc.state().gone());
    try {
        std::rethrow_exception(bloc.state().error);
    } catch (const PatientGoneException &e) {
        EXPECT_EQ(e.toString(), QStringLiteral("PatientGoneException(gone)"));
    }
    EXPECT_TRUE(stores.writes.isEmpty());
}

TEST(PatientFormBloc, AFailedSaveTakesBackTheFamilyItCreated)
{
    FakeStores stores;
    stores.patientSaveFails = true;
    const Patient member = person("m1", QDate(1980, 5, 1));
    stores.patients.insert(member.id, member);
    PatientFormBloc bloc(stores.actions());
    SavePatientForm form = typed();
    form.householdMember = member;
    test::run(bloc.save(form));
    EXPECT_EQ(bloc.state().phase, PatientFormPhase::error);
    EXPECT_FALSE(bloc.state().gone());
    EXPECT_EQ(stores.writes, (QStringList{"family|fam2|m1", "patient|m1|fam2", "patient|new1|fam2", "patient|m1|-",
                                          "deleteFamily|fam2"}));
    EXPECT_TRUE(stores.families.isEmpty());
    EXPECT_EQ(stores.patients.value(QStringLiteral("m1")).familyId, std::nullopt);
}

TEST(PatientFormBloc, PhotoOutcomesKeepOrReplaceTheStoredPhoto)
{
    struct Row {
        const char *name;
        bool hangs;
        bool throws;
        std::optional<QString> extension;
        bool photoFailed;
        std::optional<QString> key;
        std::optional<QString> url;
        QString uploadedAs;
    };
    const std::vector<Row> rows{
        {"an uploaded photo sets the key and clears the URL", false, false, QStringLiteral("png"), false,
         QStringLiteral("https://files.example/p.jpg"), std::nullopt, QStringLiteral("png")},
        {"without an extension it goes up as jpg", false, false, std::nullopt, false,
         QStringLiteral("https://files.example/p.jpg"), std::nullopt, QStringLiteral("jpg")},
        {"a hung upload: saved after 30 s, photo failed, the stored photo kept", true, false, QStringLiteral("jpg"),
         true, QStringLiteral("old-key"), QStringLiteral("https://files.example/old.jpg"), QStringLiteral("jpg")},
        {"a failing upload: photo failed, the stored photo kept", false, true, QStringLiteral("jpg"), true,
         QStringLiteral("old-key"), QStringLiteral("https://files.example/old.jpg"), QStringLiteral("jpg")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FakeStores stores;
        stores.uploadHangs = row.hangs;
        stores.uploadThrows = row.throws;
        stores.patients.insert(QStringLiteral("p1"), person("p1"));
        PatientFormBloc bloc(stores.actions());
        SavePatientForm form = typed();
        form.editing = person("p1");
        form.photoBytes = QByteArray("picture");
        form.photoExtension = row.extension;
        bool done = false;
        auto savingBody = [&]() -> QCoro::Task<> {
            co_await bloc.save(form);
            done = true;
        }; auto saving = savingBody();
        QCoreApplication::processEvents();
        if (row.hangs) {
            EXPECT_FALSE(done) << "still waiting for the upload";
            stores.clock.advance(std::chrono::seconds(29));
            QCoreApplication::processEvents();
            EXPECT_FALSE(done);
            stores.clock.advance(std::chrono::seconds(1));
        }
        for (int i = 0; i < 10 && !done; ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(done);
        EXPECT_EQ(bloc.state().phase, PatientFormPhase::success);
        EXPECT_EQ(bloc.state().photoFailed, row.photoFailed);
        const Patient saved = stores.patients.value(QStringLiteral("p1"));
        EXPECT_EQ(saved.photoKey, row.key);
        EXPECT_EQ(saved.photoUrl, row.url);
        EXPECT_EQ(stores.uploadedExtension, row.uploadedAs);
    }
}
