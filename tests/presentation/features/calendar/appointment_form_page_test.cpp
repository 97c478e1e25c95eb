#include "presentation/features/calendar/pages/appointment_form_page.h"

#include "core/utils/jalali.h"
#include "presentation/features/calendar/widgets/booking_dialogs.h"
#include "presentation/features/calendar/widgets/booking_patient_picker.h"
#include "presentation/shared/chrome/detail_scaffold.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>

using namespace orvik;

namespace {

// Monday 2 March 2026, 09:00
const QDateTime kNow(QDate(2026, 3, 2), QTime(9, 0));

Patient person(QString id, QString first, QString last, QString status = QStringLiteral("active"),
               std::optional<QString> phone = std::nullopt)
{
    Patient p;
    p.id = std::move(id);
    p.firstName = std::move(first);
    p.lastName = std::move(last);
    p.status = std::move(status);
    p.phoneNumber = std::move(phone);
    return p;
}

Appointment booked(QString id, QString patientId, QString chair, QDateTime start, int minutes)
{
    Appointment a;
    a.id = std::move(id);
    a.patientId = std::move(patientId);
    a.operatoryId = std::move(chair);
    a.startTime = start;
    a.endTime = start.addSecs(minutes * 60);
    a.visitStatus = QStringLiteral("scheduled");
    a.status = QStringLiteral("Scheduled");
    return a;
}

// The stores behind the form, in memory.
struct FormWorld {
    QList<Patient> patients{person("p1", "Sara", "Ahmadi", "active", QStringLiteral("09121234567")),
                            person("p2", QStringLiteral("مریم"), QStringLiteral("رضایی")),
                            person("p3", "Reza", "Karimi", "archived")};
    QList<Provider> providers{{"dr-1", "Dr Nazari", "DDS", std::nullopt, true},
                              {"dr-old", "Dr Old", "", std::nullopt, false}};
    std::map<QString, Appointment> appointments;
    QStringList series;
    QStringList reminded;
    bool canWrite = true;
    bool closed = false;
    bool closedWithSave = false;
    QList<int> workingDays; // empty: every day
    int ids = 0;

    AppointmentFormPageActions actions()
    {
        AppointmentFormPageActions a;
        a.bloc.allPatients = [this]() -> QCoro::Task<QList<Patient>> { co_return patients; };
        a.bloc.saveAppointment = [this](Appointment v) -> QCoro::Task<> {
            appointments[v.id] = v;
            co_return;
        };
        a.bloc.appointmentsForSeries = [this](QString id) -> QCoro::Task<QList<Appointment>> {
            QList<Appointment> out;
            for (const auto &[k, v] : appointments)
                if (v.seriesId == id)
                    out << v;
            co_return out;
        };
        a.bloc.deleteAppointment = [this](QString id) -> QCoro::Task<> {
            appointments.erase(id);
            co_return;
        };
        a.bloc.createSeries = [this](AppointmentSeries s) -> QCoro::Task<> {
            series << s.id;
            co_return;
        };
        a.bloc.deleteSeries = [this](QString id) -> QCoro::Task<> {
            series.removeAll(id);
            co_return;
        };
        a.bloc.remind = [this](Appointment v, bool, int, std::optional<QString>, std::optional<QString>) -> QCoro::Task<> {
            reminded << v.id;
            co_return;
        };
        a.bloc.canWrite = [this] { return canWrite; };
        a.bloc.reminderLeadDays = [] { return 1; };
        a.bloc.newId = [this] { return QStringLiteral("new%1").arg(++ids); };
        a.bloc.now = [] { return kNow; };
        a.providers = [this](bool activeOnly) -> QCoro::Task<QList<Provider>> {
            QList<Provider> out;
            for (const Provider &p : providers)
                if (!activeOnly || p.active)
                    out << p;
            co_return out;
        };
        a.dayAppointments = [this](QDateTime day) -> QCoro::Task<QList<Appointment>> {
            QList<Appointment> out;
            for (const auto &[k, v] : appointments)
                if (v.startTime.date() == day.date())
                    out << v;
            co_return out;
        };
        a.canWrite = [this] { return canWrite; };
        a.chairs = [] { return QStringList{"Op 1", "Op 2"}; };
        a.clinicDay = [] { return ClinicDay{8, 19, 0, 0}; };
        a.worksOn = [this](int weekday) { return workingDays.isEmpty() || workingDays.contains(weekday); };
        a.isolatedPhone = [](const QString &raw) { return QChar(0x2066) + raw + QChar(0x2069); };
        a.close = [this](QWidget *, bool saved) {
            closed = true;
            closedWithSave = saved;
        };
        return a;
    }

    AppointmentFormPage *open(test::PageHost &host, AppointmentFormRequest request = {})
    {
        AppointmentFormPage::clock = [] { return kNow; };
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new AppointmentFormPage(std::move(request), actions(), &host);
        layout->addWidget(page);
        host.show();
        test::waitUntil([page] { return page->providersLoaded() && !page->bloc().state().patients.isEmpty(); });
        test::drainEvents();
        return page;
    }
};

template <class Dialog = QWidget>
Dialog *topDialog(QWidget *host)
{
    return dynamic_cast<Dialog *>(ModalLayer::of(host).top());
}

QString notice(QWidget *host)
{
    AppNotice *n = AppNotice::current(host->window());
    return n ? n->message() : QString();
}

void choosePatient(AppointmentFormPage *page, const QString &id)
{
    page->patientField()->setValue(id);
    emit page->patientField()->changed(id);
}

// The sheet opened last (it has no meta-object of its own, so findChild cannot tell it).
BookingPatientSheet *openSheet(QWidget *host)
{
    BookingPatientSheet *last = nullptr;
    for (QWidget *w : host->findChildren<QWidget *>())
        if (auto *sheet = dynamic_cast<BookingPatientSheet *>(w); sheet && sheet->isVisible())
            last = sheet;
    return last;
}

QStringList itemsOf(QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

TEST(AppointmentFormPage, LooksInBothLanguagesNewEditAndReadOnly)
{
    const struct {
        const char *language;
        Brightness brightness;
        QSize size;
        const char *kind;
    } looks[] = {
        {"fa", Brightness::light, QSize(1280, 800), "new"},
        {"en", Brightness::dark, QSize(1280, 800), "new"},
        {"en", Brightness::light, QSize(420, 860), "edit"},
        {"fa", Brightness::dark, QSize(420, 860), "edit"},
        {"fa", Brightness::light, QSize(1280, 800), "readonly"},
        {"en", Brightness::light, QSize(1280, 800), "readonly"},
    };
    for (const auto &look : looks) {
        SCOPED_TRACE(std::string(look.language) + " " + look.kind);
        const QString kind = QString::fromLatin1(look.kind);
        FormWorld w;
        w.canWrite = kind != QLatin1String("readonly");
        test::PageHost host(QString::fromLatin1(look.language), look.size, look.brightness);
        AppointmentFormRequest request;
        if (kind == QLatin1String("edit")) {
            Appointment a = booked("a1", "p2", "Old chair", QDateTime(QDate(2026, 3, 3), QTime(10, 0)), 45);
            a.seriesId = QStringLiteral("s1");
            a.visitNumber = 2;
            a.providerId = QStringLiteral("dr-old");
            a.patient = w.patients.at(1);
            request.existing = a;
        } else {
            request.patientId = QStringLiteral("p2");
            request.initialDate = QDateTime(QDate(2026, 3, 7), QTime(10, 0));
        }
        AppointmentFormPage *page = w.open(host, request);
        if (kind == QLatin1String("new")) {
            page->repeatBox()->setCurrentIndex(2); // weekly
        }
        EXPECT_EQ(page->saveButton()->isVisible(), w.canWrite);
        EXPECT_EQ(page->readOnlyNotice()->isVisible(), !w.canWrite);
        test::drainEvents();
        test::renderToPng(&host,
                          QStringLiteral("appointment_form_%1_%2_%3_%4x%5")
                              .arg(kind, QString::fromLatin1(look.language),
                                   QString::fromLatin1(look.brightness == Brightness::dark ? "dark" : "light"))
                              .arg(look.size.width())
                              .arg(look.size.height()),
                          look.size);
    }
}

TEST(AppointmentFormPage, AnEditKeepsAChairAndProviderThatLeftTheLists)
{
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "provider row gone" : "provider inactive");
        FormWorld w;
        if (gone)
            w.providers.removeLast();
        test::PageHost host(QStringLiteral("en"));
        AppointmentFormRequest request;
        Appointment a = booked("a1", "p1", "Old chair", QDateTime(QDate(2026, 3, 3), QTime(10, 0)), 45);
        a.providerId = QStringLiteral("dr-old");
        request.existing = a;
        AppointmentFormPage *page = w.open(host, request);
        EXPECT_EQ(itemsOf(page->chairBox()), (QStringList{"Op 1", "Op 2", "Old chair (no longer in the chair list)"}));
        EXPECT_EQ(page->chairBox()->currentData().toString(), "Old chair");
        EXPECT_EQ(itemsOf(page->providerBox()),
                  (QStringList{"No provider", "Dr Nazari, DDS", gone ? "Unknown provider" : "Dr Old (inactive)"}));
        EXPECT_EQ(page->providerBox()->currentData().toString(), "dr-old");
        EXPECT_EQ(page->values().providerId, std::optional<QString>("dr-old"));
        EXPECT_FALSE(page->repeatCard()->isVisible());
        EXPECT_EQ(page->scaffold()->title(), "Edit Appointment");
    }
}

TEST(AppointmentFormPage, TimesAndLengthsKeepTheVisitInsideTheDay)
{
    FormWorld w;
    test::PageHost host(QStringLiteral("en"));
    AppointmentFormRequest request;
    request.initialDate = QDateTime(QDate(2026, 3, 4), QTime(9, 0));
    AppointmentFormPage *page = w.open(host, request);
    page->setStartMinutes(11 * 60 + 30);
    EXPECT_EQ(page->values().endMinutes, 12 * 60 + 30);
    page->setEndMinutes(9 * 60);
    page->setStartMinutes(11 * 60 + 30);
    EXPECT_EQ(page->values().endMinutes, 12 * 60 + 30);
    page->setStartMinutes(23 * 60);
    page->lengthChips().at(4)->click(); // 90 min
    EXPECT_EQ(page->values().endMinutes, 23 * 60 + 59);
    EXPECT_EQ(page->endButton()->text(), "11:59 PM");

    // the custom length: refused until it reads as a number above 0
    page->setStartMinutes(10 * 60);
    auto asking = page->askCustomDuration();
    test::drainEvents();
    auto *dialog = topDialog<DurationDialog>(&host);
    ASSERT_NE(dialog, nullptr);
    test::renderToPng(&host, QStringLiteral("appointment_form_duration_en"), host.size());
    for (const QString &bad : {QStringLiteral("0"), QString(), QStringLiteral("abc")}) {
        dialog->field()->setText(bad);
        dialog->submit();
        EXPECT_EQ(dialog->field()->error(), "Enter a valid number") << bad.toStdString();
        EXPECT_EQ(topDialog<DurationDialog>(&host), dialog);
    }
    dialog->field()->setText(QStringLiteral("۴۵"));
    dialog->submit();
    test::run(std::move(asking));
    EXPECT_EQ(page->values().endMinutes, 10 * 60 + 45);
}

TEST(AppointmentFormPage, TheRepeatPreviewNamesTheVisitsAndTheLastDate)
{
    FormWorld w;
    test::PageHost host(QStringLiteral("en"));
    AppointmentFormRequest request;
    request.initialDate = QDateTime(QDate(2026, 3, 7), QTime(10, 0)); // a Saturday
    AppointmentFormPage *page = w.open(host, request);
    EXPECT_FALSE(page->repeatPreview()->isVisible());
    page->repeatBox()->setCurrentIndex(2); // weekly
    EXPECT_EQ(page->repeatPreview()->text(), "4 visits through Mar 28, 2026");
    test::typeOver(page->countField()->lineEdit(), QStringLiteral("1"));
    EXPECT_EQ(page->repeatPreview()->text(), "1 visit on Mar 7, 2026");
    test::typeOver(page->countField()->lineEdit(), QStringLiteral("100"));
    EXPECT_EQ(page->occurrenceStarts().size(), 60);
    test::typeOver(page->countField()->lineEdit(), QStringLiteral("0"));
    choosePatient(page, "p1");
    test::run(page->save());
    EXPECT_EQ(page->countField()->error(), "Enter a valid number");
    EXPECT_TRUE(w.appointments.empty());
    page->repeatBox()->setCurrentIndex(6); // custom
    test::typeOver(page->countField()->lineEdit(), QStringLiteral("2"));
    test::typeOver(page->intervalField()->lineEdit(), QStringLiteral("400"));
    page->unitBox()->setCurrentIndex(0);
    const QList<QDateTime> starts = page->occurrenceStarts();
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(starts.at(0).daysTo(starts.at(1)), 365);
}

TEST(AppointmentFormPage, PersianPreviewAndJalaliMonths)
{
    FormWorld w;
    test::PageHost host(QStringLiteral("fa"));
    AppointmentFormRequest request;
    request.initialDate = QDateTime(fromJalali(1405, 6, 31), QTime(10, 0));
    AppointmentFormPage *page = w.open(host, request);
    page->repeatBox()->setCurrentIndex(4); // monthly
    test::typeOver(page->countField()->lineEdit(), QStringLiteral("۷"));
    const QList<QDateTime> starts = page->occurrenceStarts();
    ASSERT_EQ(starts.size(), 7);
    EXPECT_EQ(toJalali(starts.at(1).date()).day, 30);
    EXPECT_TRUE(page->repeatPreview()->text().startsWith(QStringLiteral("۷ ویزیت تا ")))
        << page->repeatPreview()->text().toStdString();
}

TEST(AppointmentFormPage, ASingleVisitIsBookedAndTheFormCloses)
{
    FormWorld w;
    test::PageHost host(QStringLiteral("en"));
    AppointmentFormRequest request;
    request.initialDate = QDateTime(QDate(2026, 3, 4), QTime(10, 0));
    AppointmentFormPage *page = w.open(host, request);
    // without a patient the field says what is missing
    test::run(page->save());
    EXPECT_EQ(page->patientField()->error(), "Required");
    choosePatient(page, "p1");
    page->notesField()->setText(QStringLiteral("   "));
    test::run(page->save());
    ASSERT_EQ(w.appointments.size(), 1u);
    const Appointment saved = w.appointments.begin()->second;
    EXPECT_EQ(saved.startTime, QDateTime(QDate(2026, 3, 4), QTime(10, 0)));
    EXPECT_EQ(saved.operatoryId, "Op 1");
    EXPECT_FALSE(saved.notes.has_value());
    EXPECT_EQ(w.reminded, (QStringList{saved.id}));
    EXPECT_EQ(notice(&host), "Appointment booked.");
    EXPECT_TRUE(w.closedWithSave);
}

TEST(AppointmentFormPage, ChecksAskBeforeAnythingIsWritten)
{
    struct Row {
        const char *name;
        QDateTime start;
        QStringList repeat; // weekly with the count, or none
        std::optional<QDateTime> clashAt;
        QList<int> workingDays;
        const char *title;
        QStringList lines;
    };
    const QDateTime monday(QDate(2026, 3, 9), QTime(10, 0));
    const std::vector<Row> rows{
        {"a plain clash",
         monday,
         {},
         monday,
         {},
         "Possible double-booking",
         {"Op 1 is already booked at this time for Omid Rahimi. Book anyway?"}},
        {"a clash on a closed day",
         monday,
         {},
         monday,
         {2, 3, 4, 5, 6, 7},
         "Check these dates",
         {"1 visit clashes with another booking or falls on a day the clinic is closed:",
          "Monday, March 9, 2026: Op 1 is already booked for Omid Rahimi", "Monday, March 9, 2026: the clinic is closed"}},
        {"the third visit of a series",
         monday,
         {"4"},
         monday.addDays(14),
         {},
         "Check these dates",
         {"1 visit clashes with another booking or falls on a day the clinic is closed:",
          "Monday, March 23, 2026: Op 1 is already booked for Omid Rahimi"}},
        {"a start that has passed",
         QDateTime(QDate(2026, 3, 2), QTime(8, 30)),
         {},
         std::nullopt,
         {},
         "This time has already passed",
         {"Mar 2, 2026 · 8:30 AM is in the past. Book the visit for that time anyway?"}},
    };
    for (const Row &row : rows) {
        for (const bool bookAnyway : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (bookAnyway ? ", booked anyway" : ", cancelled"));
            FormWorld w;
            w.workingDays = row.workingDays;
            if (row.clashAt) {
                Appointment other = booked("other", "p9", "Op 1", row.clashAt->addSecs(-1800), 60);
                other.patient = person("p9", "Omid", "Rahimi");
                w.appointments[other.id] = other;
            }
            test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
            AppointmentFormRequest request;
            request.initialDate = row.start;
            AppointmentFormPage *page = w.open(host, request);
            choosePatient(page, "p1");
            if (!row.repeat.isEmpty()) {
                page->repeatBox()->setCurrentIndex(2);
                test::typeOver(page->countField()->lineEdit(), row.repeat.first());
            }
            auto saving = page->save();
            ASSERT_TRUE(test::waitUntil([&] { return topDialog<BookingQuestionDialog>(&host) != nullptr; }));
            auto *dialog = topDialog<BookingQuestionDialog>(&host);
            EXPECT_EQ(dialog->title().toStdString(), std::string(row.title));
            EXPECT_EQ(dialog->lines().join("\n").toStdString(), row.lines.join("\n").toStdString());
            if (!bookAnyway)
                test::renderToPng(
                    &host,
                    QStringLiteral("appointment_form_check_%1").arg(QString::fromLatin1(row.name).replace(' ', '_')),
                    host.size());
            (bookAnyway ? dialog->confirmButton() : dialog->cancelButton())->click();
            // a past start is asked first; its clash check follows and finds nothing here
            test::run(std::move(saving));
            const size_t expected = bookAnyway ? (row.repeat.isEmpty() ? 1 : 4) : 0;
            EXPECT_EQ(w.appointments.size() - (row.clashAt ? 1 : 0), expected);
            EXPECT_EQ(w.closed, bookAnyway);
        }
    }
}

TEST(AppointmentFormPage, PersianChecksWriteTheirDatesAndTimesInPersian)
{
    FormWorld w;
    test::PageHost host(QStringLiteral("fa"), QSize(1280, 800));
    AppointmentFormRequest request;
    request.initialDate = QDateTime(QDate(2026, 3, 2), QTime(8, 30));
    AppointmentFormPage *page = w.open(host, request);
    choosePatient(page, "p1");
    auto saving = page->save();
    ASSERT_TRUE(test::waitUntil([&] { return topDialog<BookingQuestionDialog>(&host) != nullptr; }));
    auto *dialog = topDialog<BookingQuestionDialog>(&host);
    EXPECT_EQ(dialog->title(), QStringLiteral("این زمان گذشته است"));
    EXPECT_TRUE(dialog->lines().first().startsWith(QStringLiteral("۱۱ اسفند ۱۴۰۴، ")))
        << dialog->lines().first().toStdString();
    test::renderToPng(&host, QStringLiteral("appointment_form_past_fa"), host.size());
    dialog->cancelButton()->click();
    test::run(std::move(saving));
    EXPECT_TRUE(w.appointments.empty());
}

TEST(AppointmentFormPage, EditsAskNoPastQuestionAndRefuseAnEndBeforeTheStart)
{
    FormWorld w;
    test::PageHost host(QStringLiteral("en"));
    AppointmentFormRequest request;
    // a visit of last week that ran past midnight
    Appointment a = booked("a1", "p1", "Op 1", QDateTime(QDate(2026, 2, 23), QTime(23, 0)), 120);
    request.existing = a;
    AppointmentFormPage *page = w.open(host, request);
    test::run(page->save());
    EXPECT_EQ(notice(&host), "The end time must be after the start time.");
    EXPECT_TRUE(w.appointments.empty());
    page->setEndMinutes(23 * 60 + 45);
    test::run(page->save());
    EXPECT_EQ(topDialog<BookingQuestionDialog>(&host), nullptr);
    ASSERT_EQ(w.appointments.count("a1"), 1u);
    EXPECT_EQ(notice(&host), "Appointment updated.");
}

TEST(AppointmentFormPage, WithoutTheRightTheFormIsFilledInButCannotBeSaved)
{
    FormWorld w;
    w.canWrite = false;
    test::PageHost host(QStringLiteral("en"));
    AppointmentFormRequest request;
    Appointment a = booked("a1", "p1", "Op 2", QDateTime(QDate(2026, 3, 3), QTime(10, 0)), 45);
    a.seriesId = QStringLiteral("s1");
    request.existing = a;
    AppointmentFormPage *page = w.open(host, request);
    EXPECT_EQ(page->patientField()->label(), "Sara Ahmadi");
    EXPECT_EQ(page->chairBox()->currentText(), "Op 2");
    EXPECT_FALSE(page->saveButton()->isVisible());
    EXPECT_TRUE(page->readOnlyNotice()->isVisible());
    EXPECT_TRUE(page->seriesCard()->isVisible());
    EXPECT_FALSE(page->cancelSeriesButton()->isVisible());
    test::run(page->save());
    EXPECT_TRUE(w.appointments.empty());
}

TEST(AppointmentFormPage, CancellingTheSeriesLeavesWithTheUpdateNotice)
{
    FormWorld w;
    test::PageHost host(QStringLiteral("en"));
    Appointment a = booked("a1", "p1", "Op 1", kNow.addDays(1), 60);
    a.seriesId = QStringLiteral("s1");
    w.appointments["a1"] = a;
    w.appointments["a2"] = booked("a2", "p1", "Op 1", kNow.addDays(8), 60);
    w.appointments["a2"].seriesId = QStringLiteral("s1");
    w.series << "s1";
    AppointmentFormRequest request;
    request.existing = a;
    AppointmentFormPage *page = w.open(host, request);
    auto cancelling = page->cancelSeries();
    test::drainEvents();
    auto *dialog = topDialog<BookingQuestionDialog>(&host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->confirmButton()->text(), "Cancel series");
    dialog->confirmButton()->click();
    test::run(std::move(cancelling));
    ASSERT_TRUE(test::waitUntil([&] { return w.closed; }));
    EXPECT_TRUE(w.appointments.empty());
    EXPECT_TRUE(w.series.isEmpty());
    EXPECT_EQ(notice(&host), "Appointment updated.");
}

TEST(BookingPatientPicker, OffersBookablePatientsAndTheKeptOneFirst)
{
    FormWorld w;
    test::PageHost host(QStringLiteral("fa"), QSize(700, 860));
    host.show();
    // an archived kept patient first, with its reason
    BookingPatientSheet::Start start{w.patients, QStringLiteral("p3"), QStringLiteral("p3"), std::nullopt, {}};
    auto asking = showBookingPatientSearch(&host, start);
    test::drainEvents();
    auto *sheet = openSheet(&host);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->shownIds(), (QStringList{"p3", "p1", "p2"}));
    EXPECT_EQ(sheet->model().rows().first().subtitles, (QStringList{QStringLiteral("بایگانی\u200Cشده")}));
    // a phone in Persian digits finds the patient
    test::typeOver(sheet->search()->lineEdit(), QStringLiteral("۰۹۱۲۱۲۳"));
    EXPECT_EQ(sheet->shownIds(), (QStringList{"p1"}));
    test::typeOver(sheet->search()->lineEdit(), QStringLiteral("zzz"));
    EXPECT_EQ(sheet->emptyLabel()->text(), QStringLiteral("بیماری با جست\u200Cوجوی شما پیدا نشد."));
    test::renderToPng(&host, QStringLiteral("booking_patient_sheet_nomatch_fa"), host.size());
    test::typeOver(sheet->search()->lineEdit(), QString());
    sheet->pick(sheet->filter().index(1, 0));
    EXPECT_EQ(test::run(std::move(asking)), std::optional<QString>("p1"));
}

TEST(BookingPatientPicker, AKeptPatientNotOnTheDeviceHasAPlaceholderWhileTheQueryIsBlank)
{
    FormWorld w;
    test::PageHost host(QStringLiteral("fa"), QSize(700, 860));
    host.show();
    BookingPatientSheet::Start start{w.patients, QStringLiteral("gone"), QStringLiteral("gone"), std::nullopt, {}};
    auto asking = showBookingPatientSearch(&host, start);
    test::drainEvents();
    auto *sheet = openSheet(&host);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->shownIds(), (QStringList{"gone", "p1", "p2"}));
    EXPECT_EQ(sheet->model().rows().first().title, QStringLiteral("اطلاعات این بیمار هنوز به این دستگاه نرسیده است"));
    test::renderToPng(&host, QStringLiteral("booking_patient_sheet_placeholder_fa"), host.size());
    test::typeOver(sheet->search()->lineEdit(), QStringLiteral("Sara"));
    EXPECT_EQ(sheet->shownIds(), (QStringList{"p1"}));
    ModalLayer::of(&host).dismissTop();
    EXPECT_FALSE(test::run(std::move(asking)).has_value());

    // no patients at all
    BookingPatientSheet::Start none{{}, std::nullopt, std::nullopt, std::nullopt, {}};
    auto empty = showBookingPatientSearch(&host, none);
    test::drainEvents();
    auto *emptySheet = openSheet(&host);
    EXPECT_EQ(emptySheet->emptyLabel()->text(),
              QStringLiteral("هنوز بیماری برای نوبت\u200Cدهی ثبت نشده. ابتدا در بخش بیماران یک بیمار اضافه کنید."));
    test::renderToPng(&host, QStringLiteral("booking_patient_sheet_empty_fa"), host.size());
    ModalLayer::of(&host).dismissTop();
    test::run(std::move(empty));
}

TEST(BookingPatientPicker, TheFieldNamesDeletedAndUnsyncedPatientsAndIgnoresTheSamePick)
{
    FormWorld w;
    test::PageHost host(QStringLiteral("en"));
    auto *layout = new QVBoxLayout(&host);
    auto *field = new BookingPatientField(&host);
    layout->addWidget(field);
    host.show();
    field->setPatients(w.patients);
    field->setKept(QStringLiteral("p7"), person("p7", "Old", "Record"));
    field->setValue(QStringLiteral("p7"));
    EXPECT_EQ(field->label(), "Old Record (Deleted)");
    field->setKept(QStringLiteral("p8"), std::nullopt);
    field->setValue(QStringLiteral("p8"));
    EXPECT_EQ(field->label(), "Patient not synced to this device yet");
    field->setValue(QStringLiteral("p1"));
    int changes = 0;
    QObject::connect(field, &BookingPatientField::changed, [&] { ++changes; });
    auto opening = field->open();
    test::drainEvents();
    auto *sheet = openSheet(&host);
    ASSERT_NE(sheet, nullptr);
    sheet->pick(sheet->filter().index(1, 0)); // p1 again (the placeholder of p8 stands first)
    test::run(std::move(opening));
    EXPECT_EQ(changes, 0);
}
