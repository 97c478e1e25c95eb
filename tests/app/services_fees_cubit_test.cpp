// The services page's holder over a real local database: the device never syncs, so what is stored and
// queued is this device's own work.
#include "services_fees_fixture.h"

#include "core/errors/app_exception.h"
#include "core/errors/refusals.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/kit/app_error_message.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct LocalServices {
    test::SyncWorld world;
    test::ServicesDevice d{world, QStringLiteral("services-local.db")};

    LocalServices() { SyncEngine::deviceGateDeniesSync = [] { return true; }; }
};

} // namespace

TEST(ServicesFeesCubit, FeesAreSetAndClearedInTheStoredText)
{
    LocalServices w;
    w.d.seed(QStringLiteral("{}"));
    w.d.open();
    EXPECT_FALSE(w.d.state->state().loading);
    EXPECT_TRUE(w.d.state->state().catalog.fees().isEmpty());

    // each step: the edit, the stored text after it, the operation queued (empty: nothing queued)
    struct Step {
        QString code;
        double fee;
        QString stored;
        QString queued;
    };
    const Step steps[] = {
            {"D0150", 100, R"({"fees":{"D0150":100}})", R"({"fees":{"D0150":100}})"},
            {"D0120", 1250.5, R"({"fees":{"D0150":100,"D0120":1250.5}})", R"({"fees":{"D0120":1250.5}})"},
            {"D0140", 1250000, R"({"fees":{"D0150":100,"D0120":1250.5,"D0140":1250000}})", R"({"fees":{"D0140":1250000}})"},
            {"D0150", 0, R"({"fees":{"D0120":1250.5,"D0140":1250000}})", R"({"fees":{"D0150":null}})"},
            // a code without a fee cleared: nothing to write
            {"D9310", 0, R"({"fees":{"D0120":1250.5,"D0140":1250000}})", QString()},
            // the same amount again: nothing to write
            {"D0120", 1250.5, R"({"fees":{"D0120":1250.5,"D0140":1250000}})", QString()},
    };
    QStringList queued;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.code.toStdString() + " " + std::to_string(step.fee));
        const int appliedBefore = static_cast<int>(w.d.applied.size());
        EXPECT_TRUE(test::run(w.d.state->setFee(step.code, step.fee)));
        EXPECT_EQ(w.d.storedCatalog(), step.stored);
        if (!step.queued.isEmpty())
            queued << step.queued;
        EXPECT_EQ(w.d.catalogOps(), queued);
        EXPECT_EQ(w.d.applied.size(), appliedBefore + (step.queued.isEmpty() ? 0 : 1));
        const auto shown = w.d.state->state().catalog.feeFor(step.code);
        EXPECT_EQ(shown, step.fee > 0 ? std::optional<double>(step.fee) : std::nullopt);
    }
    EXPECT_TRUE(w.d.failures.isEmpty());
}

TEST(ServicesFeesCubit, OwnServicesAreAddedEditedAndDeleted)
{
    LocalServices w;
    w.d.seed(QStringLiteral(
        R"({"note":"kept","custom":[{"code":"CU-1234abcd","name":"Old name","color":"red","tooth":true}],"fees":{"CU-1234abcd":80}})"));
    w.d.open();

    // a new one: appended with a fresh code, no fee written, shown last among the other services
    CustomServiceInput night;
    night.name = QStringLiteral("Night guard");
    night.perTooth = true;
    ASSERT_TRUE(test::run(w.d.state->saveCustom(std::nullopt, night)));
    const json::Object stored = json::parse(w.d.storedCatalog())->toObject();
    const json::Array custom = stored.value(QStringLiteral("custom")).toArray();
    ASSERT_EQ(custom.size(), 2u);
    const json::Object added = custom.at(1).toObject();
    EXPECT_EQ(added.keys(), (QStringList{"code", "name", "tooth", "minutes"}));
    const QString code = added.value(QStringLiteral("code")).toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^CU-[0-9a-f]{8}$")).match(code).hasMatch()) << code.toStdString();
    EXPECT_EQ(added.value(QStringLiteral("name")).toString(), QStringLiteral("Night guard"));
    EXPECT_EQ(added.value(QStringLiteral("tooth")), json::Value(true));
    EXPECT_EQ(added.value(QStringLiteral("minutes")), json::Value(30));
    EXPECT_EQ(stored.value(QStringLiteral("fees")).toJson(), QStringLiteral(R"({"CU-1234abcd":80})"));
    const QList<ServiceBlock> blocks = serviceBlocks(w.d.state->state().catalog, w.d.state->state().searchText);
    ASSERT_FALSE(blocks.isEmpty());
    EXPECT_EQ(blocks.back().category, ProcedureCategory::adjunct);
    EXPECT_EQ(blocks.back().procedures.back().code, code);
    EXPECT_EQ(blocks.back().procedures.back().nameFa, QStringLiteral("Night guard"));
    EXPECT_EQ(w.d.state->state().catalog.feeFor(code), std::nullopt);

    // an edit keeps the element's other keys and writes the minutes it lacked; then its fee
    const auto existing = w.d.state->state().catalog.byCode(QStringLiteral("CU-1234abcd"));
    ASSERT_TRUE(existing);
    CustomServiceInput renamed;
    renamed.name = QStringLiteral("New name");
    renamed.fee = 95;
    ASSERT_TRUE(test::run(w.d.state->saveCustom(existing, renamed)));
    EXPECT_EQ(w.d.storedCatalog(),
              QStringLiteral(R"({"note":"kept","custom":[{"code":"CU-1234abcd","name":"New name","color":"red",)"
                             R"("tooth":false,"minutes":30},{"code":"%1","name":"Night guard","tooth":true,)"
                             R"("minutes":30}],"fees":{"CU-1234abcd":95}})")
                  .arg(code));

    // a delete takes the element and its fee
    ASSERT_TRUE(test::run(w.d.state->deleteCustom(QStringLiteral("CU-1234abcd"))));
    EXPECT_EQ(w.d.storedCatalog(),
              QStringLiteral(R"({"note":"kept","custom":[{"code":"%1","name":"Night guard","tooth":true,"minutes":30}],)"
                             R"("fees":{}})")
                  .arg(code));
    EXPECT_FALSE(w.d.state->state().catalog.byCode(QStringLiteral("CU-1234abcd")));
    EXPECT_TRUE(w.d.failures.isEmpty());
}

TEST(ServicesFeesCubit, AnUnreadableStoredTextShowsTheBuiltInsAndTheFirstFeeReplacesIt)
{
    LocalServices w;
    w.d.seed(QStringLiteral("{not json"));
    w.d.open();
    EXPECT_EQ(w.d.state->state().catalog, ProcedureCatalog::builtIn());
    // clearing a fee there is none of changes nothing: the text stays as it was
    EXPECT_TRUE(test::run(w.d.state->setFee(QStringLiteral("D0150"), 0)));
    EXPECT_EQ(w.d.storedCatalog(), QStringLiteral("{not json"));
    EXPECT_TRUE(w.d.catalogOps().isEmpty());

    EXPECT_TRUE(test::run(w.d.state->setFee(QStringLiteral("D0150"), 100)));
    EXPECT_EQ(w.d.storedCatalog(), QStringLiteral(R"({"fees":{"D0150":100}})"));
}

TEST(ServicesFeesCubit, EditsRunOneAfterAnotherEachOnTheTextTheLastOneSaved)
{
    LocalServices w;
    w.d.seed(QStringLiteral(R"({"fees":{"D0150":100.0}})"));
    w.d.open();

    // the same data in another spelling writes nothing
    EXPECT_TRUE(test::run(w.d.state->setFee(QStringLiteral("D0150"), 100)));
    EXPECT_EQ(w.d.storedCatalog(), QStringLiteral(R"({"fees":{"D0150":100.0}})"));
    EXPECT_TRUE(w.d.catalogOps().isEmpty());
    EXPECT_TRUE(w.d.applied.isEmpty());

    // a failing edit, then two quick ones: the failure is reported, the next two still run, in order
    QStringList seen;
    auto failing = w.d.state->editCatalog([&seen](const std::optional<QString> &text) -> QString {
        seen << text.value_or(QString());
        throw StateError(QStringLiteral("the edit broke"));
    });
    auto first = w.d.state->setFee(QStringLiteral("D0120"), 40);
    auto second = w.d.state->editCatalog([&seen](const std::optional<QString> &text) {
        seen << text.value_or(QString());
        return ProcedureCatalog::withFee(text, QStringLiteral("D0140"), 60);
    });
    EXPECT_FALSE(test::run(std::move(failing)));
    EXPECT_TRUE(test::run(std::move(first)));
    EXPECT_TRUE(test::run(std::move(second)));
    EXPECT_EQ(seen, (QStringList{R"({"fees":{"D0150":100.0}})", R"({"fees":{"D0150":100.0,"D0120":40}})"}));
    EXPECT_EQ(w.d.storedCatalog(), QStringLiteral(R"({"fees":{"D0150":100.0,"D0120":40,"D0140":60}})"));
    EXPECT_EQ(w.d.catalogOps(), (QStringList{R"({"fees":{"D0120":40}})", R"({"fees":{"D0140":60}})"}));
    ASSERT_EQ(w.d.failures.size(), 1);
    EXPECT_EQ(w.d.state->state().catalog.feeFor(QStringLiteral("D0140")), 60.0);
}

TEST(ServicesFeesCubit, EditsQueuedWhenThePageClosesStillRunAndShowNothing)
{
    LocalServices w;
    w.d.seed(QStringLiteral("{}"));
    w.d.open();
    auto first = w.d.state->setFee(QStringLiteral("D0150"), 10);
    auto second = w.d.state->setFee(QStringLiteral("D0120"), 20);
    w.d.state.reset();
    EXPECT_TRUE(test::run(std::move(first)));
    EXPECT_TRUE(test::run(std::move(second)));
    EXPECT_EQ(w.d.storedCatalog(), QStringLiteral(R"({"fees":{"D0150":10,"D0120":20}})"));
    EXPECT_EQ(w.d.applied.size(), 2);
}

TEST(ServicesFeesCubit, WithoutASettingsRowAnEditFailsAsSettingsStillLoading)
{
    LocalServices w;
    w.d.open();
    // nothing read: the configuration's catalogue stays, without a message
    EXPECT_FALSE(w.d.state->state().loading);
    EXPECT_EQ(w.d.state->state().catalog, ProcedureCatalog::builtIn());
    EXPECT_TRUE(w.d.failures.isEmpty());

    EXPECT_FALSE(test::run(w.d.state->setFee(QStringLiteral("D0150"), 100)));
    ASSERT_EQ(w.d.failures.size(), 1);
    const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    EXPECT_EQ(appErrorMessage(*en, w.d.failures.front()),
              QStringLiteral("Settings are still loading \u2014 try again in a moment."));
    EXPECT_EQ(w.d.storedCatalog(), QStringLiteral("<no row>"));
    EXPECT_TRUE(w.d.catalogOps().isEmpty());
    EXPECT_EQ(w.d.state->state().catalog, ProcedureCatalog::builtIn());
}

TEST(ServicesFeesCubit, IntentsLeadToTheirStateValue)
{
    struct Row {
        const char *name;
        QStringList searches;
        bool loaded;
        ServicesFeesState expected; // the catalogue is the built-in one in every row
        int changes;
        QStringList firstBlock; // the codes of the first block shown
    };
    const Row rows[] = {
        {"before the first read: loading, nothing typed", {}, false, {.loading = true}, 0, {}},
        {"the first read ends the loading", {}, true, {.loading = false}, 1, {}},
        {"a code finds its one service", {"D7140"}, true, {.loading = false, .searchText = "D7140"}, 2, {"D7140"}},
        {"a text that matches nothing", {"D7140", "nothing like it"}, true,
         {.loading = false, .searchText = "nothing like it"}, 3, {}},
        {"the same text again tells nobody", {"nothing like it", "nothing like it"}, true,
         {.loading = false, .searchText = "nothing like it"}, 2, {}},
        {"a search while loading is kept", {"D7140"}, false, {.loading = true, .searchText = "D7140"}, 1, {"D7140"}},
    };
    // one stored row for every row: searches write nothing, and each row reads it through a cubit of its own
    LocalServices w;
    w.d.seed(QStringLiteral("{}"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ServicesFeesActions s;
        const QString clinic = w.d.clinicId();
        s.clinicId = [clinic] { return clinic; };
        s.settings = w.d.store;
        s.configuredCatalog = [] { return ProcedureCatalog::builtIn(); };
        ServicesFeesCubit cubit(s);
        int changes = 0;
        QObject::connect(&cubit, &ServicesFeesCubit::stateChanged, [&changes] { ++changes; });
        if (row.loaded)
            test::run(cubit.load());
        for (const QString &text : row.searches)
            cubit.search(text);
        ServicesFeesState expected = row.expected;
        expected.catalog = ProcedureCatalog::builtIn();
        EXPECT_EQ(cubit.state(), expected);
        EXPECT_EQ(changes, row.changes);
        const QList<ServiceBlock> blocks = serviceBlocks(cubit.state().catalog, cubit.state().searchText);
        if (row.firstBlock.isEmpty() && !cubit.state().searchText.isEmpty()) {
            EXPECT_TRUE(blocks.isEmpty());
        } else if (!row.firstBlock.isEmpty()) {
            ASSERT_EQ(blocks.size(), 1);
            QStringList codes;
            for (const DentalProcedure &p : blocks.front().procedures)
                codes << p.code;
            EXPECT_EQ(codes, row.firstBlock);
        }
    }
}
