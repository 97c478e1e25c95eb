#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/patient_form_page.h"
#include "presentation/features/patients/widgets/patient_form_dob_field.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include "core/utils/app_date.h"

#include <QBuffer>
#include <QCalendarWidget>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QByteArray pictureBytes()
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(0x3a, 0x7b, 0xd5));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class FakePicker final : public PicturePicker {
public:
    std::optional<PickedPicture> answer;
    bool throws = false;
    int picks = 0;
    QCoro::Task<std::optional<PickedPicture>> pick(QObject *, PictureRequest request) override
    {
        ++picks;
        lastRequest = request;
        if (throws)
            throw std::runtime_error("no_available_camera");
        co_return std::optional<PickedPicture>(answer);
    }
    PictureRequest lastRequest;
};

Patient patient(const QString &id, const QString &first, const QString &last, std::optional<QString> phone = {})
{
    Patient p;
    p.id = id;
    p.firstName = first;
    p.lastName = last;
    p.phoneNumber = phone;
    p.createdAt = QDateTime(QDate(2020, 1, 1), QTime(9, 0));
    return p;
}

// The stores, the duplicate check and where the page goes, all recorded.
struct FormWorld {
    QMap<QString, Patient> patients;
    QList<Patient> saved;
    QList<Patient> duplicates;
    QList<Patient> searchResults;
    bool duplicateCheckFails = false;
    int searches = 0;
    std::optional<DedupCandidate> checked;
    std::optional<SyncSnapshot> sync = SyncSnapshot{};
    QStringList opened;
    QStringList replaced;
    QList<QVariant> closedWith;
    std::shared_ptr<FakePicker> gallery = std::make_shared<FakePicker>();
    std::shared_ptr<FakePicker> camera = std::make_shared<FakePicker>();

    PatientFormPageActions actions()
    {
        PatientFormPageActions a;
        a.form.patientById = [this](QString id) -> QCoro::Task<std::optional<Patient>> {
            if (patients.contains(id))
                co_return patients.value(id);
            co_return std::nullopt;
        };
        a.form.savePatient = [this](Patient p) -> QCoro::Task<> {
            saved << p;
            patients.insert(p.id, p);
            co_return;
        };
        a.form.saveFamily = [](Family) -> QCoro::Task<> { co_return; };
        a.form.deleteFamily = [](QString) -> QCoro::Task<> { co_return; };
        a.form.uploadPhoto = [](QByteArray, QString) -> QCoro::Task<QString> { co_return QStringLiteral("key"); };
        a.form.newId = [] { return QStringLiteral("new1"); };
        a.form.now = [] { return QDateTime(QDate(2026, 5, 1), QTime(10, 0)); };
        a.loadPatient = a.form.patientById;
        a.pick.search = [this](QString) -> QCoro::Task<QList<Patient>> {
            ++searches;
            co_return QList<Patient>(searchResults);
        };
        a.pick.isolatedPhone = [](const QString &raw) { return QChar(0x2066) + raw + QChar(0x2069); };
        a.familyMembers = [this](QString familyId) -> QCoro::Task<QList<Patient>> {
            QList<Patient> members;
            for (const Patient &p : patients)
                if (p.familyId == familyId)
                    members << p;
            co_return members;
        };
        a.duplicates = [this](DedupCandidate candidate) -> QCoro::Task<QList<Patient>> {
            checked = candidate;
            if (duplicateCheckFails)
                throw std::runtime_error("database");
            co_return QList<Patient>(duplicates);
        };
        a.syncStatus = [this] { return sync; };
        a.gallery = gallery;
        a.camera = camera;
        a.openAbove = [this](QWidget *, QString location) -> QCoro::Task<> {
            opened << location;
            co_return;
        };
        a.replaceWith = [this](QWidget *, QString location) -> QCoro::Task<> {
            replaced << location;
            co_return;
        };
        a.closeWith = [this](QWidget *, QVariant result) -> QCoro::Task<> {
            closedWith << result;
            co_return;
        };
        a.back = [](QWidget *) {};
        return a;
    }

    PatientFormPage *open(test::PageHost &host, std::optional<QString> id = std::nullopt)
    {
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new PatientFormPage(id, actions(), &host);
        layout->addWidget(page);
        host.show();
        test::drainEvents();
        return page;
    }
};

void fill(PatientFormPage *page, PatientFormInput which, const QString &text)
{
    page->input(which)->setText(text);
}

void fillNew(PatientFormPage *page)
{
    fill(page, PatientFormInput::firstName, QStringLiteral("Reza"));
    fill(page, PatientFormInput::lastName, QStringLiteral("Ahmadi"));
    fill(page, PatientFormInput::phone, QStringLiteral("09121234567"));
    fill(page, PatientFormInput::emergencyPhone, QStringLiteral("09351112233"));
}

QString noticeText(QWidget *host)
{
    const AppNotice *notice = AppNotice::current(host->window());
    return notice ? notice->message() : QString();
}

template <class T>
T *topPanel(QWidget *context)
{
    return dynamic_cast<T *>(ModalLayer::of(context).top());
}

QWidget *sheetContent(QWidget *context)
{
    QWidget *top = ModalLayer::of(context).top();
    return top ? top->findChild<QWidget *>(QStringLiteral("patientPhotoSheet")) : nullptr;
}

} // namespace

TEST(PatientFormPage, PhonesAreCheckedOnlyOnSaveByTheStoredPhone)
{
    struct Row {
        const char *name;
        std::optional<QString> stored; // none: a new patient
        std::optional<QString> typed; // none: left as it is
        QString note;
        QString error;
    };
    const std::vector<Row> rows{
        {"stored 12: optional", QStringLiteral("12"), std::nullopt, "Optional", ""},
        {"stored 12 changed to 123", QStringLiteral("12"), QStringLiteral("123"), "Optional",
         "That doesn't look like a phone number."},
        {"stored 12 cleared", QStringLiteral("12"), QString(), "Optional", ""},
        {"a good stored phone cleared", QStringLiteral("09121234567"), QString(), "Required", "Required"},
        {"a new patient's short mobile", std::nullopt, QStringLiteral("0912123456"), "Required",
         "A mobile number starting with 09 has 11 digits."},
        {"a new patient's international number", std::nullopt, QStringLiteral("+98 912 123 4567"), "Required", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FormWorld world;
        test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
        std::optional<QString> id;
        if (row.stored) {
            world.patients.insert(QStringLiteral("p1"), patient("p1", "Ali", "Rad", row.stored));
            id = QStringLiteral("p1");
        }
        PatientFormPage *page = world.open(host, id);
        ASSERT_EQ(page->stage(), PatientFormPage::Stage::form);
        AppTextField *phone = page->input(PatientFormInput::phone);
        EXPECT_EQ(phone->findChild<QLabel *>(QStringLiteral("phoneHelper"))->text(), row.note);
        if (!row.stored)
            fillNew(page);
        if (row.typed)
            test::typeOver(phone->lineEdit(), *row.typed);
        EXPECT_TRUE(phone->error().isEmpty()) << "nothing is checked while typing";
        test::run(page->save());
        test::drainEvents();
        EXPECT_EQ(phone->error(), row.error);
        EXPECT_EQ(world.saved.isEmpty(), !row.error.isEmpty());
    }
}

TEST(PatientFormPage, ANewPatientNeedsTheirPhoneAndAValidEmail)
{
    FormWorld world;
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    PatientFormPage *page = world.open(host);
    EXPECT_EQ(page->title(), QStringLiteral("New Patient"));
    EXPECT_FALSE(page->detailsOpen());
    EXPECT_TRUE(page->namesSideBySide()) << "pairs stand side by side from 600";
    fillNew(page);
    fill(page, PatientFormInput::emergencyPhone, QString());
    test::run(page->save());
    EXPECT_EQ(page->input(PatientFormInput::emergencyPhone)->error(), QStringLiteral("Required"));
    EXPECT_TRUE(world.saved.isEmpty());

    fill(page, PatientFormInput::emergencyPhone, QStringLiteral("09351112233"));
    fill(page, PatientFormInput::email, QStringLiteral("not-an-email"));
    test::run(page->save());
    test::drainEvents();
    EXPECT_TRUE(page->detailsOpen()) << "the card opens to show the e-mail's error";
    EXPECT_EQ(page->input(PatientFormInput::email)->error(), QStringLiteral("Enter a valid email"));
    EXPECT_TRUE(world.saved.isEmpty());
    EXPECT_FALSE(world.checked) << "no duplicate check either";
}

TEST(PatientFormPage, PairsStackBelow600)
{
    FormWorld world;
    test::PageHost host(QStringLiteral("en"), QSize(599 + 48, 900));
    PatientFormPage *page = world.open(host);
    EXPECT_FALSE(page->namesSideBySide());
}

TEST(PatientFormPage, OutcomesSayWhatHappenedAndLeave)
{
    struct Row {
        const char *name;
        bool editing;
        std::optional<SyncSnapshot> sync;
        QString notice;
        QStringList replaced;
        int closed;
    };
    SyncSnapshot offline;
    offline.phase = SyncPhase::offline;
    const std::vector<Row> rows{
        {"a new patient saved offline", false, offline, "Saved locally · will sync when online", {"/patients/new1"}, 0},
        {"a new patient saved online", false, SyncSnapshot{}, "Patient created successfully.", {"/patients/new1"}, 0},
        {"an edit", true, offline, "Patient updated successfully.", {}, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FormWorld world;
        world.sync = row.sync;
        test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
        std::optional<QString> id;
        if (row.editing) {
            world.patients.insert(QStringLiteral("p1"), patient("p1", "Ali", "Rad", QStringLiteral("09121234567")));
            id = QStringLiteral("p1");
        }
        PatientFormPage *page = world.open(host, id);
        if (!row.editing)
            fillNew(page);
        test::run(page->save());
        test::drainEvents();
        EXPECT_EQ(noticeText(&host), row.notice);
        EXPECT_EQ(world.replaced, row.replaced);
        ASSERT_EQ(world.closedWith.size(), row.closed);
        if (row.closed) {
            EXPECT_EQ(world.closedWith.first(), QVariant(true));
        }
        EXPECT_TRUE(test::run(page->confirmLeave())) << "a saved form leaves without asking";
    }
}

TEST(PatientFormPage, AnUnknownIdAndAPatientDeletedWhileEditing)
{
    FormWorld world;
    test::PageHost host(QStringLiteral("fa"), QSize(1280, 800));
    PatientFormPage *page = world.open(host, QStringLiteral("missing"));
    EXPECT_EQ(page->stage(), PatientFormPage::Stage::notFound);
    EXPECT_EQ(page->title(), QStringLiteral("ویرایش بیمار"));
    ASSERT_TRUE(page->notFoundState());
    EXPECT_EQ(page->notFoundState()->title()->text(), QStringLiteral("بیمار پیدا نشد"));
    test::renderToPng(&host, QStringLiteral("patient_form_not_found_fa"), QSize(1280, 800));

    FormWorld editing;
    editing.patients.insert(QStringLiteral("p1"), patient("p1", "Ali", "Rad", QStringLiteral("09121234567")));
    test::PageHost second(QStringLiteral("en"), QSize(1280, 800));
    PatientFormPage *form = editing.open(second, QStringLiteral("p1"));
    editing.patients.clear(); // deleted on another device
    test::run(form->save());
    test::drainEvents();
    EXPECT_EQ(noticeText(&second), QStringLiteral("Patient not found"));
    EXPECT_TRUE(editing.saved.isEmpty());
    EXPECT_EQ(form->stage(), PatientFormPage::Stage::form) << "the form stays with its inputs";
}

TEST(PatientFormPage, TheLeaveGuardAsksOnlyForRealChanges)
{
    FormWorld world;
    world.gallery->answer = PickedPicture{QStringLiteral("scan"), pictureBytes()};
    world.patients.insert(QStringLiteral("p1"), patient("p1", "Ali", "Rad", QStringLiteral("09121234567")));
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    PatientFormPage *page = world.open(host, QStringLiteral("p1"));
    fill(page, PatientFormInput::firstName, QStringLiteral("Ali "));
    EXPECT_FALSE(page->dirty());
    EXPECT_TRUE(test::run(page->confirmLeave())) << "a trailing space leaves the form clean";

    page->setPickedPhoto(preparePatientPhoto(pictureBytes()));
    EXPECT_TRUE(page->dirty());
    EXPECT_TRUE(page->photoArea()->showsPicked());
    page->setPickedPhoto(std::nullopt);
    EXPECT_FALSE(page->dirty()) << "a picked then removed photo leaves it clean";
    EXPECT_TRUE(page->photoArea()->showsStored()) << "the stored photo shows again";

    fill(page, PatientFormInput::lastName, QStringLiteral("Radmehr"));
    bool answered = false;
    bool leave = true;
    auto askingBody = [&]() -> QCoro::Task<> {
        leave = co_await page->confirmLeave();
        answered = true;
    }; auto asking = askingBody();
    test::drainEvents();
    auto *dialog = ModalLayer::of(page).top();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("patientForm:leaveDialog"));
    EXPECT_TRUE(test::findIn<QPushButton>(dialog, QStringLiteral("patientForm:keepEditing")));
    test::renderToPng(&host, QStringLiteral("patient_form_leave_dialog_en"), QSize(1280, 800));
    test::findIn<QPushButton>(dialog, QStringLiteral("patientForm:keepEditing"))->click();
    test::drainEvents();
    ASSERT_TRUE(answered);
    EXPECT_FALSE(leave) << "Keep editing stays";

    answered = false;
    auto secondBody = [&]() -> QCoro::Task<> {
        leave = co_await page->confirmLeave();
        answered = true;
    }; auto second = secondBody();
    test::drainEvents();
    test::findIn<QPushButton>(ModalLayer::of(page).top(), QStringLiteral("patientForm:discard"))->click();
    test::drainEvents();
    ASSERT_TRUE(answered);
    EXPECT_TRUE(leave);
    EXPECT_TRUE(test::run(page->confirmLeave())) << "once discarded it leaves";
}

TEST(PatientFormPage, DuplicatesAreShownBeforeANewPatientIsCreated)
{
    QList<Patient> seven;
    for (int i = 0; i < 7; ++i)
        seven << patient(QStringLiteral("d%1").arg(i), QStringLiteral("Reza"), QStringLiteral("Ahmadi %1").arg(i),
                         QStringLiteral("09121234567"));
    struct Row {
        const char *name;
        QList<Patient> matches;
        bool fails;
        QString press; // "create", "back", a row's object name
        int saved;
        QStringList opened;
    };
    const std::vector<Row> rows{
        {"seven matches: five rows, Create anyway saves", seven, false, "duplicateCreate", 1, {}},
        {"go back and edit stops the save", seven.mid(0, 1), false, "duplicateBack", 0, {}},
        {"a listed patient opens without saving", seven.mid(0, 2), false, "duplicateRow1", 0, {"/patients/d1"}},
        {"a failing check saves without a message", {}, true, "", 1, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FormWorld world;
        world.duplicates = row.matches;
        world.duplicateCheckFails = row.fails;
        test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
        PatientFormPage *page = world.open(host);
        fillNew(page);
        bool done = false;
        auto savingBody = [&]() -> QCoro::Task<> {
            co_await page->save();
            done = true;
        }; auto saving = savingBody();
        test::drainEvents();
        if (!row.press.isEmpty()) {
            auto *dialog = topPanel<DuplicateDialog>(page);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->names().size(), std::min<int>(5, row.matches.size()));
            if (row.matches.size() == 7)
                test::renderToPng(&host, QStringLiteral("patient_form_duplicates_en"), QSize(1280, 800));
            QWidget *target = test::findIn<QWidget>(dialog, row.press);
            ASSERT_TRUE(target);
            if (auto *button = dynamic_cast<QPushButton *>(target))
                button->click();
            else
                static_cast<PatientPickRow *>(target)->picked(*static_cast<PatientPickRow *>(target)->patient());
            test::drainEvents();
        }
        ASSERT_TRUE(done);
        EXPECT_EQ(world.saved.size(), row.saved);
        EXPECT_EQ(world.opened, row.opened);
        if (row.fails) {
            EXPECT_TRUE(noticeText(&host).startsWith(QStringLiteral("Patient created")));
        }
    }
}

TEST(PatientFormPage, TheHouseholdLinkSendsTheFamilyToTheCheck)
{
    FormWorld world;
    Patient member = patient("m1", "Sara", "Ahmadi", QStringLiteral("09121234567"));
    member.familyId = QStringLiteral("f1");
    world.patients.insert(member.id, member);
    for (const char *id : {"m2", "m3", "m4"}) {
        Patient p = patient(QString::fromLatin1(id), "Kid", "Ahmadi");
        p.familyId = QStringLiteral("f1");
        world.patients.insert(p.id, p);
    }
    world.searchResults = {member, patient("x9", "Other", "Person")};
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    PatientFormPage *page = world.open(host);
    page->setDetailsOpen(true);

    auto choosing = page->chooseHousehold();
    test::drainEvents();
    auto *search = topPanel<PatientSearchDialog>(page);
    ASSERT_TRUE(search);
    test::typeKeys(search->searchField()->lineEdit(), QStringLiteral("   "));
    test::drainEvents();
    EXPECT_EQ(world.searches, 0) << "a blank search runs none";
    EXPECT_TRUE(search->resultNames().isEmpty());
    test::typeKeys(search->searchField()->lineEdit(), QStringLiteral("Sa"));
    test::drainEvents();
    EXPECT_EQ(search->resultNames(), (QStringList{"Sara Ahmadi", "Other Person"}));
    test::renderToPng(&host, QStringLiteral("patient_form_household_search_en"), QSize(1280, 800));
    search->row(0)->picked(*search->row(0)->patient());
    test::drainEvents();
    ASSERT_TRUE(page->householdMember());
    EXPECT_EQ(page->householdRow()->subtitle(), QStringLiteral("Sara Ahmadi"));

    auto again = page->chooseHousehold();
    test::drainEvents();
    test::findIn<QPushButton>(ModalLayer::of(page).top(), QStringLiteral("patientSearchCancel"))->click();
    test::drainEvents();
    ASSERT_TRUE(page->householdMember()) << "Cancel keeps the earlier member";
    EXPECT_EQ(page->householdMember()->id, QStringLiteral("m1"));

    fillNew(page);
    test::run(page->save());
    ASSERT_TRUE(world.checked);
    EXPECT_EQ(world.checked->householdIds, (QSet<QString>{"m1", "m2", "m3", "m4"}));
}

TEST(PatientFormPage, PhotosComeFromTheGalleryOrInsteadOfTheMissingCamera)
{
    FormWorld world;
    world.camera->throws = true;
    world.gallery->answer = PickedPicture{QStringLiteral("photo.JPEG"), pictureBytes()};
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    PatientFormPage *page = world.open(host);
    auto choosing = page->choosePhoto();
    test::drainEvents();
    QWidget *sheet = sheetContent(page);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(test::findIn<QPushButton>(sheet, QStringLiteral("photoRemove"))) << "nothing picked to remove";
    test::findIn<QPushButton>(sheet, QStringLiteral("photoCamera"))->click();
    test::drainEvents();
    EXPECT_EQ(world.camera->picks, 1);
    EXPECT_EQ(world.gallery->picks, 1) << "no camera: the device's pictures instead";
    EXPECT_EQ(world.gallery->lastRequest.maxWidth, 1024);
    EXPECT_EQ(world.gallery->lastRequest.quality, 85);
    EXPECT_TRUE(page->photoArea()->showsPicked());
    fillNew(page);
    test::run(page->save());
    ASSERT_EQ(world.saved.size(), 1);
    EXPECT_EQ(world.saved.first().photoKey, QStringLiteral("key"));
}

TEST(PatientFormPage, TheDateOfBirthFieldAndTheJalaliDialog)
{
    FormWorld world;
    test::PageHost host(QStringLiteral("fa"), QSize(1280, 800));
    PatientFormPage *page = world.open(host);
    page->setDetailsOpen(true);
    test::drainEvents();
    DobField *dob = page->dobField();
    EXPECT_EQ(dob->shownText(), QStringLiteral("برای انتخاب بزنید"));
    EXPECT_TRUE(dob->ageLine().isEmpty());

    auto picking = dob->pick();
    test::drainEvents();
    auto *dialog = topPanel<JalaliDobDialog>(page);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->yearField()->text(), QStringLiteral("1370"));
    EXPECT_EQ(dialog->monthField()->text(), QStringLiteral("1"));
    EXPECT_TRUE(dialog->previewText().startsWith(QStringLiteral("۱ فروردین ۱۳۷۰، "))) << dialog->previewText().toStdString();
    EXPECT_TRUE(dialog->previewText().endsWith(QStringLiteral(" سال")));
    test::renderToPng(&host, QStringLiteral("patient_form_jalali_dialog_fa"), QSize(1280, 800));
    test::typeOver(dialog->yearField()->lineEdit(), QStringLiteral("۱۴۰۲"));
    test::typeOver(dialog->monthField()->lineEdit(), QStringLiteral("12"));
    test::typeOver(dialog->dayField()->lineEdit(), QStringLiteral("30"));
    EXPECT_EQ(dialog->yearField()->text(), QStringLiteral("1402")) << "Persian digits become Latin as typed";
    dialog->submit();
    EXPECT_EQ(dialog->errorText(), QStringLiteral("تاریخ نامعتبر است"));
    test::typeOver(dialog->yearField()->lineEdit(), QStringLiteral("1403"));
    EXPECT_TRUE(dialog->errorText().isEmpty()) << "a change clears the error";
    dialog->submit();
    test::drainEvents();
    EXPECT_EQ(page->dateOfBirth(), QDate(2025, 3, 20));
    EXPECT_EQ(dob->shownText(), QStringLiteral("۳۰ اسفند ۱۴۰۳"));
    EXPECT_FALSE(dob->ageLine().isEmpty());
    EXPECT_TRUE(page->dirty());
    dob->clearButton()->click();
    test::drainEvents();
    EXPECT_TRUE(dob->ageLine().isEmpty()) << "clearing hides the age line";
    EXPECT_FALSE(page->dirty());
}

TEST(PatientFormPage, TheEnglishPickerStartsInsideThePlausibleRange)
{
    FormWorld world;
    Patient old = patient("p1", "Ali", "Rad", QStringLiteral("09121234567"));
    old.dateOfBirth = QDateTime(QDate(1890, 1, 1), QTime(0, 0));
    world.patients.insert(old.id, old);
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    PatientFormPage *page = world.open(host, QStringLiteral("p1"));
    EXPECT_TRUE(page->detailsOpen()) << "an edit with a date of birth opens the card";
    auto picking = page->dobField()->pick();
    test::drainEvents();
    auto *dialog = topPanel<GregorianDobDialog>(page);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->calendar()->selectedDate(), earliestPlausibleDob());
    EXPECT_EQ(dialog->calendar()->maximumDate(), QDate::currentDate());
    test::findIn<QPushButton>(dialog, QStringLiteral("dobCancel"))->click();
    test::drainEvents();
    EXPECT_EQ(page->dateOfBirth(), QDate(1890, 1, 1)) << "a cancelled picker reports nothing";
}

TEST(PatientFormPage, LooksInBothLanguages)
{
    struct Row {
        const char *language;
        Brightness brightness;
        QSize size;
        bool editing;
    };
    const std::vector<Row> rows{
        {"en", Brightness::light, {1280, 800}, false},
        {"fa", Brightness::dark, {1280, 800}, false},
        {"fa", Brightness::light, {599, 900}, false},
        {"en", Brightness::light, {1280, 1400}, true},
        {"fa", Brightness::light, {1280, 1400}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.language);
        FormWorld world;
        Patient stored = patient("p1", "Grace", "Hopper-Montgomery", QStringLiteral("09121234567"));
        stored.firstName = QString::fromUtf8(row.language == QByteArray("fa") ? "مریم" : "Grace");
        stored.lastName = QString::fromUtf8(row.language == QByteArray("fa") ? "احمدی‌نژاد" : "Hopper-Montgomery");
        stored.dateOfBirth = QDateTime(QDate(1986, 3, 21), QTime(0, 0));
        stored.email = QStringLiteral("maryam@example.ir");
        stored.sex = QStringLiteral("female");
        stored.nationalId = QStringLiteral("0012345678");
        stored.medicalHistoryNotes = QString::fromUtf8("Penicillin");
        world.patients.insert(stored.id, stored);
        test::PageHost host(QString::fromLatin1(row.language), row.size, row.brightness);
        PatientFormPage *page = world.open(host, row.editing ? std::optional(QStringLiteral("p1")) : std::nullopt);
        test::drainEvents();
        EXPECT_EQ(page->detailsOpen(), row.editing);
        const QString name = QStringLiteral("patient_form_%1_%2_%3_%4x%5")
                                 .arg(row.editing ? "edit" : "new", QString::fromLatin1(row.language),
                                      row.brightness == Brightness::dark ? "dark" : "light")
                                 .arg(row.size.width())
                                 .arg(row.size.height());
        test::renderToPng(&host, name, row.size);
    }
}
