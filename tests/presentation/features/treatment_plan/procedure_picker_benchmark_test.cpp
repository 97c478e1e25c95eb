// One search keystroke in the procedure picker over the built-in catalogue and 2,000 services of the
// clinic's own, against a bare filter of the same names by their search keys, both measured in this run.
#include "presentation/features/treatment_plan/widgets/procedure_picker.h"

#include "core/prefs/preferences_store.h"
#include "core/text/text_search.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdio>

using namespace orvik;

TEST(ProcedurePickerBenchmark, DISABLED_OneKeystrokeAgainstABareFilter)
{
    std::optional<QString> json = QString();
    QStringList names;
    for (int i = 0; i < 2000; ++i) {
        DentalProcedure own;
        own.code = QStringLiteral("CU-%1").arg(i, 8, 16, QLatin1Char('0'));
        own.nameEn = QStringLiteral("Clinic service %1 composite").arg(i);
        own.nameFa = QStringLiteral("خدمت مطب %1").arg(i);
        own.isCustom = true;
        json = ProcedureCatalog::withCustom(json, own);
    }
    const ProcedureCatalog catalog = ProcedureCatalog::fromSettingsJson(json);
    for (const DentalProcedure &p : catalog.procedures())
        names << p.nameEn + QLatin1Char('|') + p.nameFa + QLatin1Char('|') + p.code;

    ProcedurePickerActions actions;
    actions.configuredCatalog = [catalog] { return catalog; };
    actions.preferences = PreferencesStore::inMemory();
    actions.money = [](bool, double amount) { return QString::number(amount); };
    test::PageHost host(QStringLiteral("en"), QSize(680, 800));
    auto *sheet = new ProcedurePickerSheet(actions, &host);
    sheet->resize(host.size());
    host.show();
    test::drainEvents();

    // a keystroke at a time: "c", "co", … "compo", then the clear button
    const QString word = QStringLiteral("compo");
    QStringList queries;
    for (int i = 1; i <= word.size(); ++i)
        queries << word.left(i);
    queries << QString();
    auto *clear = sheet->findChild<QToolButton *>(QStringLiteral("picker:clearSearch"));
    constexpr int rounds = 5;
    QElapsedTimer timer;
    timer.start();
    for (int r = 0; r < rounds; ++r) {
        for (const QChar c : word) {
            test::typeKeys(sheet->searchField()->lineEdit(), QString(c));
            test::drainEvents();
        }
        clear->click();
        test::drainEvents();
    }
    const double picker = double(timer.nsecsElapsed()) / (rounds * queries.size());

    qsizetype kept = 0;
    timer.restart();
    for (int r = 0; r < rounds; ++r)
        for (const QString &q : queries) {
            const QString key = normalizeSearchText(q);
            for (const QString &name : names)
                kept += normalizeSearchText(name).contains(key) ? 1 : 0;
        }
    const double bare = double(timer.nsecsElapsed()) / (rounds * queries.size());
    std::printf("procedure picker keystroke over %lld procedures: %.2f ms; bare filter %.2f ms; ratio %.2f (kept %lld)\n",
                static_cast<long long>(names.size()), picker / 1e6, bare / 1e6, picker / bare,
                static_cast<long long>(kept));
    EXPECT_GT(sheet->rows().rows().size(), 0);
}
