#include "presentation/features/chart/widgets/chart_arches.h"
#include "presentation/features/chart/widgets/chart_controls.h"
#include "presentation/features/chart/widgets/chart_legends.h"
#include "presentation/features/chart/widgets/finding_pickers.h"
#include "presentation/features/chart/widgets/tooth_widget.h"

#include "core/theme/theme_tokens.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

ClinicalRecord look(int tooth, const char *surface, const char *code, const char *status, int minutes = 0)
{
    static int n = 0;
    ClinicalRecord r;
    r.id = QStringLiteral("look%1").arg(++n);
    r.patientId = QStringLiteral("p1");
    r.toothNumber = tooth;
    r.surfaceId = QString::fromLatin1(surface);
    r.conditionCode = QString::fromLatin1(code);
    r.status = QString::fromLatin1(status);
    r.dateRecorded = QDateTime(QDate(2026, 3, 1), QTime(9, 0)).addSecs(minutes * 60);
    return r;
}

struct Look {
    const char *name;
    int tooth;
    QList<ClinicalRecord> records;
};

QList<Look> gallery()
{
    return {
        {"planned", 16, {look(16, "O", "CARIES", "PLANNED"), look(16, "M", "COMPOSITE", "PLANNED")}},
        {"existing", 26, {look(26, "O", "AMALGAM", "EXISTING"), look(26, "D", "AMALGAM", "EXISTING")}},
        {"completed", 36, {look(36, "O", "COMPOSITE", "COMPLETED")}},
        {"in progress", 46, {look(46, "O", "COMPOSITE", "IN_PROGRESS")}},
        {"watch", 15, {look(15, "O", "CARIES", "WATCH"), look(15, "B", "CARIES", "WATCH")}},
        {"referred", 25, {look(25, "M", "FRACTURE", "REFERRED")}},
        {"one ring", 14, {look(14, "WHOLE", "CROWN", "PLANNED")}},
        {"two rings", 24, {look(24, "WHOLE", "CROWN", "PLANNED", 1), look(24, "WHOLE", "BRIDGE", "PLANNED", 2)}},
        {"cross outlined", 17, {look(17, "WHOLE", "EXTRACT", "PLANNED")}},
        {"cross filled", 27, {look(27, "WHOLE", "EXTRACT", "IN_PROGRESS")}},
        {"cross striped", 37, {look(37, "WHOLE", "EXTRACT", "WATCH")}},
        {"gone", 47, {look(47, "WHOLE", "MISSING", "EXISTING")}},
        {"gone implant", 22, {look(22, "WHOLE", "MISSING", "EXISTING", 1), look(22, "WHOLE", "IMPLANT", "PLANNED", 2)}},
        {"markers", 36, {look(36, "WHOLE", "RCT", "COMPLETED"), look(36, "WHOLE", "PERIAPICAL", "WATCH"),
                         look(36, "WHOLE", "BONE_LOSS", "PLANNED")}},
        {"empty", 11, {}},
        {"selected", 21, {look(21, "B", "VENEER", "EXISTING")}},
    };
}

QList<ClinicalRecord> chartRecords()
{
    QList<ClinicalRecord> all;
    for (const Look &l : gallery())
        all += l.records;
    return all;
}

QMap<int, QList<ClinicalRecord>> byTooth(const QList<ClinicalRecord> &records)
{
    QMap<int, QList<ClinicalRecord>> map;
    for (const ClinicalRecord &r : records)
        map[r.toothNumber] << r;
    return map;
}

ArchInputs archOf(QList<int> teeth, ToothNumberingSystem numbering)
{
    ArchInputs in;
    in.teeth = std::move(teeth);
    in.recordsByTooth = byTooth(chartRecords());
    in.numbering = numbering;
    in.selected = 21;
    return in;
}

QString png(QWidget *host, const QString &name, QSize size)
{
    const QString path = test::renderToPng(host, name, size);
    EXPECT_TRUE(QFileInfo::exists(path)) << name.toStdString();
    return path;
}

} // namespace

TEST(ChartLooks, TheToothGalleryAt46AndAt58)
{
    test::PageHost host(QStringLiteral("en"), QSize(1100, 300));
    auto *grid = new QGridLayout(&host);
    grid->setContentsMargins(tokens::space::lg, tokens::space::lg, tokens::space::lg, tokens::space::lg);
    int column = 0;
    for (const Look &l : gallery()) {
        for (int row = 0; row < 2; ++row) {
            auto *tooth = new ToothWidget(&host);
            ToothInputs in;
            in.tooth = l.tooth;
            in.label = QString::number(l.tooth);
            in.records = l.records;
            in.selected = QString::fromLatin1(l.name) == QStringLiteral("selected");
            in.height = row == 0 ? toothLayout::archHeight : toothLayout::cardHeight;
            tooth->setInputs(in);
            grid->addWidget(tooth, row, column, Qt::AlignTop | Qt::AlignHCenter);
        }
        auto *caption = new QLabel(QString::fromLatin1(l.name), &host);
        caption->setWordWrap(true);
        grid->addWidget(caption, 2, column, Qt::AlignTop | Qt::AlignHCenter);
        ++column;
    }
    png(&host, QStringLiteral("chart_tooth_gallery"), QSize(1100, 300));

    test::PageHost cardHost(QStringLiteral("fa"), QSize(420, 120));
    auto *layout = new QVBoxLayout(&cardHost);
    auto *card = new ToothCard(&cardHost);
    ToothCard::Inputs in;
    in.tooth = 36;
    in.records = gallery()[13].records;
    in.charting = true;
    in.armed = DentalConstants::conditionByCode(QStringLiteral("CARIES"));
    card->setInputs(in);
    layout->addWidget(card);
    png(&cardHost, QStringLiteral("chart_tooth_card_fa"), QSize(420, 120));
}

TEST(ChartLooks, BothArchesFitAt1280)
{
    const struct {
        const char *name;
        const char *language;
        ToothNumberingSystem numbering;
        bool child;
        Brightness brightness;
    } cases[] = {
        {"chart_arches_fdi_en", "en", ToothNumberingSystem::fdi, false, Brightness::light},
        {"chart_arches_fdi_fa", "fa", ToothNumberingSystem::fdi, false, Brightness::light},
        {"chart_arches_universal_en", "en", ToothNumberingSystem::universal, false, Brightness::light},
        {"chart_arches_child_universal_fa", "fa", ToothNumberingSystem::universal, true, Brightness::light},
        {"chart_arches_fdi_fa_dark", "fa", ToothNumberingSystem::fdi, false, Brightness::dark},
    };
    for (const auto &c : cases) {
        test::PageHost host(QString::fromLatin1(c.language), QSize(1280, 400), c.brightness);
        auto *layout = new QVBoxLayout(&host);
        auto *column = new ArchColumn(&host);
        column->setArches(archOf(upperArchTeeth(c.child), c.numbering), archOf(lowerArchTeeth(c.child), c.numbering));
        layout->addWidget(column);
        layout->addStretch(1);
        png(&host, QString::fromLatin1(c.name), QSize(1280, 400));
    }
}

TEST(ChartLooks, TheZoomBarAt390)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("fa")}) {
        test::PageHost host(language, QSize(390, 300));
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *column = new ArchColumn;
        column->setArches(archOf(upperArchTeeth(false), ToothNumberingSystem::fdi),
                          archOf(lowerArchTeeth(false), ToothNumberingSystem::fdi));
        layout->addWidget(new ZoomableChart(column, &host));
        layout->addStretch(1);
        png(&host, QStringLiteral("chart_zoom_390_") + language, QSize(390, 300));
    }
}

TEST(ChartLooks, PickersSheetListLegendsAndControls)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("fa")}) {
        {
            test::PageHost host(language, QSize(560, 640));
            auto *layout = new QVBoxLayout(&host);
            auto *surface = new FindingPickers(&host);
            surface->setPicks(16, *DentalConstants::conditionByCode(QStringLiteral("CARIES")), QStringLiteral("O"),
                              QStringLiteral("PLANNED"));
            auto *whole = new FindingPickers(&host);
            whole->setPicks(16, *DentalConstants::conditionByCode(QStringLiteral("CROWN")), QStringLiteral("WHOLE"),
                            QStringLiteral("COMPLETED"));
            layout->addWidget(surface);
            layout->addWidget(whole);
            layout->addStretch(1);
            png(&host, QStringLiteral("chart_pickers_") + language, QSize(560, 640));
        }
        {
            test::PageHost host(language, QSize(560, 560));
            auto *layout = new QVBoxLayout(&host);
            layout->addWidget(new EditFindingSheet(nullptr, look(16, "O", "CARIES", "PLANNED"),
                                                   ToothNumberingSystem::fdi, &host));
            png(&host, QStringLiteral("chart_edit_finding_") + language, QSize(560, 560));
        }
        {
            test::PageHost host(language, QSize(640, 720));
            auto *layout = new QVBoxLayout(&host);
            auto *legend = new ChartLegend(&host);
            auto *ai = new AiLegend(&host);
            ai->setFindings(true, QMap<int, QList<AiFinding>>{{16, {AiFinding{}}}});
            auto *list = new FindingsList(&host);
            OdontogramState state;
            state.loading = false;
            state.records = chartRecords().mid(0, 9);
            list->setState(state, ToothNumberingSystem::fdi);
            layout->addWidget(legend);
            layout->addWidget(ai);
            layout->addWidget(list);
            layout->addStretch(1);
            png(&host, QStringLiteral("chart_list_legends_") + language, QSize(640, 720));
        }
        {
            test::PageHost host(language, QSize(900, 300));
            auto *layout = new QVBoxLayout(&host);
            auto *controls = new ChartControls(&host);
            ChartControls::Inputs in;
            in.quickAvailable = true;
            in.quick = true;
            controls->setInputs(in);
            auto *palette = new ChartPalette(&host);
            palette->setPicks(*DentalConstants::conditionByCode(QStringLiteral("CARIES")), QStringLiteral("PLANNED"));
            auto *filter = new FilterChips(nullptr, &host);
            filter->setFilter(QStringLiteral("WATCH"));
            layout->addWidget(controls);
            layout->addWidget(palette);
            layout->addWidget(filter);
            layout->addStretch(1);
            png(&host, QStringLiteral("chart_controls_") + language, QSize(900, 300));
        }
    }
}
