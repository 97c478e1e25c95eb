#include "core/errors/refusals.h"
#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/widgets/patient_alerts_banner.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

PatientAlert alert(const QString &id, const QString &label, const QString &severity, int day)
{
    return PatientAlert{id, QStringLiteral("p1"), label, severity, QDateTime(QDate(2026, 3, day), QTime(9, 0))};
}

// The alert store and intake of one patient, with every write recorded.
struct AlertWorld {
    QList<PatientAlert> alerts;
    std::optional<QString> allergies;
    bool alertsFail = false;
    bool intakeFails = false;
    bool writesFail = false;
    QStringList calls;
    int nextId = 1;

    PatientAlertServices services()
    {
        PatientAlertServices s;
        s.alertsOf = [this](QString patientId) -> QCoro::Task<QList<PatientAlert>> {
            calls << QStringLiteral("alerts|") + patientId;
            if (alertsFail)
                throw StateError(QStringLiteral("alerts unreadable"));
            co_return QList<PatientAlert>(alerts); // a copy: the task's return moves its value
        };
        s.intakeOf = [this](QString) -> QCoro::Task<std::optional<IntakeForm>> {
            if (intakeFails)
                throw StateError(QStringLiteral("intake unreadable"));
            if (!allergies)
                co_return std::nullopt;
            IntakeForm form;
            form.allergies = *allergies;
            co_return form;
        };
        s.saveAlert = [this](PatientAlert a) -> QCoro::Task<> {
            calls << QStringLiteral("save|") + a.label + QLatin1Char('|') + a.severity;
            if (writesFail)
                throw WriteBlockedException();
            alerts << a;
            co_return;
        };
        s.deleteAlert = [this](QString id) -> QCoro::Task<> {
            calls << QStringLiteral("delete|") + id;
            if (writesFail)
                throw WriteBlockedException();
            alerts.removeIf([&id](const PatientAlert &a) { return a.id == id; });
            co_return;
        };
        s.newId = [this] { return QStringLiteral("new-%1").arg(nextId++); };
        s.now = [] { return QDateTime(QDate(2026, 4, 1), QTime(10, 0)); };
        return s;
    }
};

struct Hosted {
    test::PageHost host;
    PatientAlertsBanner *banner;
    Hosted(AlertWorld &world, const QString &language, bool showAdd = true, QSize size = QSize(420, 520),
           Brightness brightness = Brightness::light)
        : host(language, size, brightness)
    {
        auto *column = new QVBoxLayout(&host);
        banner = new PatientAlertsBanner(QStringLiteral("p1"), showAdd, &host, world.services());
        column->addWidget(banner);
        column->addStretch(1);
        host.show();
        test::waitUntil([this] { return banner->loaded(); }, 2000);
        test::drainEvents();
    }
};

template <class D>
D *topPanel(QWidget *window)
{
    D *found = nullptr;
    test::waitUntil(
        [&] {
            QWidget *top = ModalLayer::of(window).top();
            found = dynamic_cast<D *>(top);
            if (!found && top)
                for (QWidget *child : top->findChildren<QWidget *>())
                    if ((found = dynamic_cast<D *>(child)))
                        break;
            return found != nullptr;
        },
        3000);
    return found;
}

QStringList lineTexts(const PatientAlertsBanner *banner)
{
    QStringList out;
    for (const QWidget *widget : banner->box()->findChildren<QWidget *>())
        if (const auto *text = dynamic_cast<const DirectedText *>(widget); text && text->isVisibleTo(banner))
            out << text->text();
    return out;
}

} // namespace

TEST(PatientAlertsBanner, ShowsWhatIsOnFileOrTheAddButton)
{
    const struct {
        const char *name;
        QList<PatientAlert> alerts;
        std::optional<QString> allergies;
        bool showAdd;
        bool alertsFail;
        bool intakeFails;
        bool boxShown;
        bool addShown;
        QStringList lines;
    } rows[] = {
        {"nothing on file but 'no known allergies': the add button on the profile", {}, QStringLiteral("no known allergies"),
         true, false, false, false, true, {}},
        {"the same without the offer shows nothing", {}, QStringLiteral("no known allergies"), false, false, false, false,
         false, {}},
        {"an allergies text alone shows the box", {}, QStringLiteral(" Penicillin "), true, false, false, true, false,
         {QStringLiteral("Allergies: \u2068Penicillin\u2069")}},
        {"alerts in the store's order after the allergy line",
         {alert("a1", "Diabetic", "critical", 2), alert("a2", "Anxious", "warning", 3)}, QStringLiteral("Latex"), true, false,
         false, true, false, {QStringLiteral("Allergies: \u2068Latex\u2069"), QStringLiteral("Diabetic"), QStringLiteral("Anxious")}},
        {"a failed intake read drops only the allergy line", {alert("a1", "Diabetic", "critical", 2)},
         QStringLiteral("Latex"), true, false, true, true, false, {QStringLiteral("Diabetic")}},
        {"a failed alert read hides the banner", {alert("a1", "Diabetic", "critical", 2)}, QStringLiteral("Latex"), true,
         true, false, false, false, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        AlertWorld world;
        world.alerts = row.alerts;
        world.allergies = row.allergies;
        world.alertsFail = row.alertsFail;
        world.intakeFails = row.intakeFails;
        Hosted hosted(world, QStringLiteral("en"), row.showAdd);
        EXPECT_EQ(hosted.banner->box()->isVisibleTo(&hosted.host), row.boxShown);
        EXPECT_EQ(hosted.banner->addButton()->isVisibleTo(&hosted.host), row.addShown);
        if (row.boxShown) {
            EXPECT_EQ(lineTexts(hosted.banner), row.lines);
        }
    }
}

TEST(PatientAlertsBanner, PersianAllergyLineAndLooks)
{
    const struct {
        const char *language;
        Brightness brightness;
        QString allergyLine;
    } rows[] = {
        {"en", Brightness::light, QStringLiteral("Allergies: \u2068Penicillin, Latex\u2069")},
        {"fa", Brightness::dark, QStringLiteral("حساسیت\u200Cها: \u2068Penicillin, Latex\u2069")},
        {"fa", Brightness::light, QStringLiteral("حساسیت\u200Cها: \u2068Penicillin, Latex\u2069")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.language);
        AlertWorld world;
        world.alerts = {alert("a1", QStringLiteral("دیابت نوع ۲ — انسولین"), "critical", 2),
                        alert("a2", "Anxious about needles; prefers morning visits", "warning", 3),
                        alert("a3", QStringLiteral("Hepatitis B vaccinated"), "info", 4)};
        world.allergies = QStringLiteral("Penicillin, Latex");
        Hosted hosted(world, QString::fromUtf8(row.language), true, QSize(420, 420), row.brightness);
        EXPECT_EQ(lineTexts(hosted.banner).value(0), row.allergyLine);
        test::renderToPng(&hosted.host,
                          QStringLiteral("patient_alerts_banner_%1_%2").arg(QString::fromUtf8(row.language),
                                                                           row.brightness == Brightness::dark ? "dark" : "light"),
                          QSize(420, 420));
    }
}

TEST(PatientAlertEditor, AddsRefusesDuplicatesAndAsksOnlyForCriticalRemovals)
{
    AlertWorld world;
    world.alerts = {alert("a1", "Penicillin allergy", "critical", 2), alert("a2", "Anxious", "warning", 3),
                    alert("a3", "Vaccinated", "info", 4), alert("a4", "Odd one", "severe", 5)};
    Hosted hosted(world, QStringLiteral("en"), true, QSize(1280, 800));
    auto opening = hosted.banner->openEditor();
    auto *editor = topPanel<PatientAlertEditor>(&hosted.host);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->chosenSeverity(), QStringLiteral("warning"));
    QStringList severities;
    for (int i = 0; i < editor->severityBox()->count(); ++i)
        severities << editor->severityBox()->itemText(i);
    EXPECT_EQ(severities, (QStringList{"Critical", "Warning", "Info"}));
    test::renderToPng(&hosted.host, QStringLiteral("patient_alert_editor_en"), QSize(1280, 800));

    // a duplicate in another form is refused at the field, with no store call
    test::typeOver(editor->labelField()->lineEdit(), QStringLiteral("PENICILLIN-allergy"));
    test::run(editor->add());
    EXPECT_EQ(editor->labelField()->error(), QStringLiteral("That alert is already on the list."));
    EXPECT_FALSE(world.calls.contains(QStringLiteral("save|PENICILLIN-allergy|warning")));
    test::typeKeys(editor->labelField()->lineEdit(), QStringLiteral("x"));
    EXPECT_TRUE(editor->labelField()->error().isEmpty());

    // Enter adds at the end with the chosen severity; the severity stays
    editor->severityBox()->setCurrentIndex(0);
    test::typeOver(editor->labelField()->lineEdit(), QStringLiteral("  Latex  "));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(editor->labelField()->lineEdit(), &enter);
    test::waitUntil([&] { return editor->alerts().size() == 5; }, 2000);
    EXPECT_EQ(world.calls.filter(QStringLiteral("save|")), (QStringList{"save|Latex|critical"}));
    EXPECT_EQ(editor->alerts().last().label, QStringLiteral("Latex"));
    EXPECT_TRUE(editor->labelField()->text().isEmpty());
    EXPECT_EQ(editor->chosenSeverity(), QStringLiteral("critical"));

    // the rows read their severities, an unknown one as Warning
    test::drainEvents();
    QStringList rowTexts;
    for (const QLabel *label : editor->findChildren<QLabel *>())
        if (label->isVisibleTo(editor))
            rowTexts << label->text();
    EXPECT_TRUE(rowTexts.contains(QStringLiteral("Info")));
    EXPECT_EQ(rowTexts.count(QStringLiteral("Warning")), 2);

    // warning and info go at once
    test::run(editor->remove(QStringLiteral("a2")));
    test::run(editor->remove(QStringLiteral("a3")));
    EXPECT_EQ(world.calls.filter(QStringLiteral("delete|")), (QStringList{"delete|a2", "delete|a3"}));
    EXPECT_EQ(ModalLayer::of(&hosted.host).depth(), 1);

    // a critical alert asks; Cancel keeps it
    auto removing = editor->remove(QStringLiteral("a1"));
    auto *confirm = topPanel<ConfirmDialog>(&hosted.host);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->message(), QStringLiteral("Remove the critical alert \u201CPenicillin allergy\u201D?"));
    test::renderToPng(&hosted.host, QStringLiteral("patient_alert_critical_delete_en"), QSize(1280, 800));
    confirm->cancelButton()->click();
    test::waitUntil([&] { return ModalLayer::of(&hosted.host).depth() == 1; }, 2000);
    test::drainEvents();
    EXPECT_EQ(world.calls.filter(QStringLiteral("delete|")).size(), 2);
    EXPECT_EQ(editor->alerts().size(), 3);

    // Delete removes it
    auto again = editor->remove(QStringLiteral("a1"));
    confirm = topPanel<ConfirmDialog>(&hosted.host);
    ASSERT_NE(confirm, nullptr);
    confirm->confirmButton()->click();
    test::waitUntil([&] { return editor->alerts().size() == 2; }, 2000);
    EXPECT_EQ(world.calls.filter(QStringLiteral("delete|")).last(), QStringLiteral("delete|a1"));

    // a refused write keeps the list and the typed text
    world.writesFail = true;
    test::typeOver(editor->labelField()->lineEdit(), QStringLiteral("Asthma"));
    test::run(editor->add());
    EXPECT_EQ(editor->labelField()->text(), QStringLiteral("Asthma"));
    EXPECT_EQ(editor->alerts().size(), 2);
    test::run(editor->remove(QStringLiteral("a4")));
    EXPECT_EQ(editor->alerts().size(), 2);

    // closing the sheet reads the banner again
    const int reads = static_cast<int>(world.calls.filter(QStringLiteral("alerts|")).size());
    ModalLayer::of(&hosted.host).close(ModalLayer::of(&hosted.host).top());
    test::waitUntil([&] { return world.calls.filter(QStringLiteral("alerts|")).size() > reads; }, 2000);
    test::drainEvents();
    EXPECT_EQ(lineTexts(hosted.banner), (QStringList{"Odd one", "Latex"}));
}

TEST(PatientAlertEditor, PersianEditorAndCriticalQuestion)
{
    AlertWorld world;
    world.alerts = {alert("a1", QStringLiteral("حساسیت به پنی\u200Cسیلین"), "critical", 2),
                    alert("a2", "Anxious", "warning", 3)};
    Hosted hosted(world, QStringLiteral("fa"), true, QSize(1280, 800), Brightness::dark);
    auto opening = hosted.banner->openEditor();
    auto *editor = topPanel<PatientAlertEditor>(&hosted.host);
    ASSERT_NE(editor, nullptr);
    test::renderToPng(&hosted.host, QStringLiteral("patient_alert_editor_fa_dark"), QSize(1280, 800));
    auto removing = editor->remove(QStringLiteral("a1"));
    auto *confirm = topPanel<ConfirmDialog>(&hosted.host);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->message(), QStringLiteral("هشدار حیاتی \u00ABحساسیت به پنی\u200Cسیلین\u00BB حذف شود؟"));
    test::renderToPng(&hosted.host, QStringLiteral("patient_alert_critical_delete_fa_dark"), QSize(1280, 800));
    confirm->cancelButton()->click();
    test::drainEvents();
}
