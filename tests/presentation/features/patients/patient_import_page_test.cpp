#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/import/patient_import_page.h"
#include "presentation/shared/kit/controls.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct ImportWorld {
    QList<Patient> stored;
    QList<Patient> saved;
    std::optional<PickedImportFile> file;
    bool readFails = false;
    int ids = 0;

    PatientImportPageActions actions()
    {
        PatientImportPageActions a;
        a.import.storedPatients = [this]() -> QCoro::Task<QList<Patient>> {
            if (readFails)
                throw std::runtime_error("read");
            co_return QList<Patient>(stored);
        };
        a.import.savePatient = [this](Patient p) -> QCoro::Task<> {
            saved << p;
            co_return;
        };
        a.import.newId = [this] { return QStringLiteral("id%1").arg(++ids); };
        a.import.now = [] { return QDateTime::fromSecsSinceEpoch(1767225600); };
        a.pickFile = [this](QWidget *) -> QCoro::Task<std::optional<PickedImportFile>> {
            co_return std::optional<PickedImportFile>(file);
        };
        a.isolatedPhone = [](const QString &raw) { return QChar(0x2066) + raw + QChar(0x2069); };
        return a;
    }

    PatientImportPage *open(test::PageHost &host)
    {
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new PatientImportPage(actions(), &host);
        layout->addWidget(page);
        host.show();
        test::drainEvents();
        return page;
    }
};

QByteArray rowsOf(int count)
{
    QByteArray csv = "First Name,Last Name,Date of Birth,Phone\n";
    const char *const firsts[] = {"علی", "Sara", "مریم", "John", "حمید", "Neda", "سعید"};
    for (int i = 0; i < count; ++i)
        csv += QByteArray(firsts[i % 7]) + ",Family" + QByteArray::number(i) + ",3/" + QByteArray::number(i % 28 + 1)
            + "/1990,0912" + QByteArray::number(1000000 + i) + "\n";
    return csv;
}

QString png(const char *what, const char *language)
{
    return QStringLiteral("patients_import_%1_%2").arg(QString::fromLatin1(what), QString::fromLatin1(language));
}

} // namespace

TEST(PatientImportPage, ChooserNoticesForEveryFileError)
{
    const struct {
        const char *name;
        QByteArray bytes;
        const char *notice;
    } rows[] = {
        {"unreadable", QByteArray("first,last\n\xE1\xEC,x\n"), "Couldn't read that file. Save it as CSV and try again."},
        {"empty", QByteArray(" , \n"), "That file has no rows in it."},
        {"noColumns", QByteArray("name\nAli\n"),
         "That file came through as a single column. Save it as CSV and try again."},
    };
    for (const char *language : {"en", "fa"})
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(language) + " " + row.name);
            ImportWorld w;
            w.file = PickedImportFile{QStringLiteral("old-system.csv"), row.bytes};
            test::PageHost host(QString::fromLatin1(language), QSize(900, 800));
            PatientImportPage *page = w.open(host);
            test::run(page->chooseFile());
            test::drainEvents();
            EXPECT_EQ(page->stageShown(), QStringLiteral("chooser"));
            if (QLatin1String(language) == QLatin1String("en")) {
                EXPECT_EQ(page->noticeText(), QString::fromUtf8(row.notice));
            }
            test::renderToPng(&host, png(row.name, language), QSize(900, 800));
        }
}

TEST(PatientImportPage, ReviewShowsTwelveDraftsAndTheRestAsOneLine)
{
    for (const char *language : {"en", "fa"}) {
        SCOPED_TRACE(language);
        const bool fa = QLatin1String(language) == QLatin1String("fa");
        for (const int count : {12, 13}) {
            ImportWorld w;
            w.file = PickedImportFile{QStringLiteral("patients.csv"), rowsOf(count)};
            test::PageHost host(QString::fromLatin1(language), QSize(900, 1800), fa ? Brightness::dark : Brightness::light);
            PatientImportPage *page = w.open(host);
            test::run(page->chooseFile());
            test::drainEvents();
            ASSERT_EQ(page->stageShown(), QStringLiteral("review"));
            EXPECT_EQ(page->draftTitles().size(), 12);
            EXPECT_EQ(page->draftRowLabels().front(), fa ? QStringLiteral("سطر ۲") : QStringLiteral("Row 2"));
            EXPECT_EQ(page->moreLine(), count == 12 ? QString()
                                                    : (fa ? QStringLiteral("… و ۱ سطر دیگر")
                                                          : QStringLiteral("…and 1 more rows")));
            EXPECT_TRUE(page->dateOrderPicker()->isVisibleTo(page));
            if (count == 13)
                test::renderToPng(&host, png("review", language), QSize(900, 1800));
        }
    }
}

TEST(PatientImportPage, PickersDateOrderAndTheRun)
{
    for (const char *language : {"en", "fa"}) {
        SCOPED_TRACE(language);
        const bool fa = QLatin1String(language) == QLatin1String("fa");
        ImportWorld w;
        w.file = PickedImportFile{QStringLiteral("clinic.csv"),
                                  QByteArray("\xEF\xBB\xBF" "First Name;Last Name;;Date of Birth\r\nAli;Rezaei;x;1/2/1990\r\n"
                                             "Sara;Karimi;y;\r\n")};
        test::PageHost host(QString::fromLatin1(language), QSize(900, 1400));
        PatientImportPage *page = w.open(host);
        test::run(page->chooseFile());
        test::drainEvents();
        QComboBox *notes = page->columnPicker(PatientImportField::notes);
        ASSERT_TRUE(notes);
        EXPECT_EQ(notes->itemText(3), QStringLiteral("#3")) << "a blank header is offered by its number";
        EXPECT_EQ(page->importButton()->text(), fa ? QStringLiteral("درون\u200Cریزی ۲ بیمار") : QStringLiteral("Import 2 patients"));
        QComboBox *born = page->columnPicker(PatientImportField::dateOfBirth);
        born->setCurrentIndex(0);
        emit born->activated(0);
        test::waitUntil([&] { return !page->cubit().state().mapping.contains(PatientImportField::dateOfBirth); });
        test::drainEvents();
        EXPECT_FALSE(page->dateOrderPicker()->isVisibleTo(page));
        test::run(page->cubit().runImport());
        test::drainEvents();
        EXPECT_EQ(page->stageShown(), QStringLiteral("done"));
        EXPECT_EQ(page->doneTitle(), fa ? QStringLiteral("۲ بیمار اضافه شد") : QStringLiteral("2 patients imported"));
        test::renderToPng(&host, png("done", language), QSize(900, 800));
    }
}

TEST(PatientImportPage, ProgressAndNothingImported)
{
    for (const char *language : {"en", "fa"}) {
        ImportWorld w;
        test::PageHost host(QString::fromLatin1(language), QSize(900, 800));
        PatientImportPage *page = w.open(host);
        test::run(page->cubit().loadCsv(QStringLiteral("first name,last name\nA,B\nC,D\n"), QStringLiteral("a.csv")));
        // the run's first state, drawn before its rows are saved
        bool drawn = false;
        QObject::connect(&page->cubit(), &PatientImportCubit::stateChanged, page, [&] {
            if (!drawn && page->cubit().state().stage == PatientImportStage::importing) {
                drawn = true;
                test::renderToPng(&host, png("progress", language), QSize(900, 800));
            }
        });
        test::run(page->cubit().runImport());
        EXPECT_TRUE(drawn);
        EXPECT_EQ(page->stageShown(), QStringLiteral("done"));
    }
    ImportWorld none;
    test::PageHost host(QStringLiteral("en"), QSize(900, 800));
    PatientImportPage *page = none.open(host);
    none.stored = {};
    test::run(page->cubit().loadCsv(QStringLiteral("first name,last name\nA,\n"), QStringLiteral("a.csv")));
    test::drainEvents();
    EXPECT_FALSE(page->importButton()->isEnabled());
}

TEST(PatientImportPage, AFailedReadOfTheStoredPatientsIsShownAsThatFailure)
{
    ImportWorld w;
    w.readFails = true;
    w.file = PickedImportFile{QStringLiteral("a.csv"), QByteArray("first name,last name\nA,B\n")};
    test::PageHost host(QStringLiteral("en"), QSize(900, 800));
    PatientImportPage *page = w.open(host);
    test::run(page->chooseFile());
    test::drainEvents();
    EXPECT_NE(page->noticeText(), QStringLiteral("That file has no rows in it."));
    EXPECT_EQ(page->stageShown(), QStringLiteral("review"));
}
