#include "domain/repositories/clinic_settings_write.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {
ClinicSettings base()
{
    ClinicSettings s(QStringLiteral("c1"));
    s.workingDays = {1, 2, 3, 6};
    s.toothStatusColors = {{QStringLiteral("caries"), QStringLiteral("#f00")},
                           {QStringLiteral("filled"), QStringLiteral("#00f")}};
    s.procedureCatalogJson =
        QStringLiteral(R"({"fees":{"D1":100},"custom":[{"code":"X1","name":"One"},{"code":"X2","name":"Two"}]})");
    return s;
}
QString text(const json::Object &o)
{
    return json::Value(o).toJson();
}
} // namespace

TEST(ClinicSettingsWrite, SendsOnlyWhatChangedAsAPlainFieldOrAnOperation)
{
    struct Case {
        const char *name;
        std::function<void(ClinicSettings &)> edit;
        QString write;
    };
    const std::vector<Case> cases{
        {"nothing", [](ClinicSettings &) {}, QStringLiteral("{}")},
        {"break end hour sends all four hours", [](ClinicSettings &s) { s.breakEndHour = 14; },
         QStringLiteral(R"({"day_start_hour":8,"day_end_hour":19,"break_start_hour":0,"break_end_hour":14})")},
        {"reordered operatories are a plain change",
         [](ClinicSettings &s) {
             s.operatories = {QStringLiteral("B"), QStringLiteral("A")};
         },
         QStringLiteral(R"({"operatories_csv":"B,A"})")},
        {"reordered working days send nothing",
         [](ClinicSettings &s) {
             s.workingDays = {6, 3, 2, 1};
         },
         QStringLiteral("{}")},
        {"working days add and remove",
         [](ClinicSettings &s) {
             s.workingDays = {1, 2, 3, 4};
         },
         QStringLiteral(R"({"merge_patch":{"working_days_csv":{"add":["4"],"remove":["6"]}}})")},
        {"a removed colour is null", [](ClinicSettings &s) { s.toothStatusColors.remove(QStringLiteral("filled")); },
         QStringLiteral(R"({"merge_patch":{"tooth_status_colors":{"filled":null}}})")},
        {"fee 100 to 100.0 is no change",
         [](ClinicSettings &s) {
             s.procedureCatalogJson = QStringLiteral(
                 R"({"fees":{"D1":100.0},"custom":[{"code":"X1","name":"One"},{"code":"X2","name":"Two"}]})");
         },
         QStringLiteral("{}")},
        {"fee 0 removes it, reordered customs send nothing",
         [](ClinicSettings &s) {
             s.procedureCatalogJson =
                 QStringLiteral(R"({"fees":{"D1":0},"custom":[{"code":"X2","name":"Two"},{"code":"X1","name":"One"}]})");
         },
         QStringLiteral(R"({"merge_patch":{"procedure_catalog":{"fees":{"D1":null}}}})")},
        {"slug and name",
         [](ClinicSettings &s) {
             s.clinicName = QStringLiteral("Daro");
             s.publicBookingSlug = QStringLiteral("daro");
         },
         QStringLiteral(R"({"clinic_name":"Daro","public_booking_slug":"daro"})")},
    };
    for (const auto &c : cases) {
        ClinicSettings next = base();
        c.edit(next);
        EXPECT_EQ(text(clinicSettingsWrite(base(), next)), c.write) << c.name;
    }
}

TEST(ClinicSettingsWrite, ConcurrentEditsOfDifferentEntriesBothSurvive)
{
    const json::Object stored = clinicSettingsWireMap(base());
    // Device A adds day 4; device B removes day 6 and edits X1 while A adds X3.
    ClinicSettings a = base();
    a.workingDays = {1, 2, 3, 4, 6};
    a.procedureCatalogJson = QStringLiteral(
        R"({"fees":{"D1":100},"custom":[{"code":"X1","name":"One"},{"code":"X2","name":"Two"},{"code":"X3","name":"Three"}]})");
    ClinicSettings b = base();
    b.workingDays = {1, 2, 3};
    b.procedureCatalogJson =
        QStringLiteral(R"({"fees":{"D1":100},"custom":[{"code":"X1","name":"Uno"},{"code":"X2","name":"Two"}]})");
    const auto merged =
        applySettingsPatch(applySettingsPatch(stored, clinicSettingsWrite(base(), a)), clinicSettingsWrite(base(), b));
    EXPECT_EQ(merged.value(QStringLiteral("working_days_csv")).toString(), QStringLiteral("1,2,3,4"));
    EXPECT_EQ(
        merged.value(QStringLiteral("procedure_catalog")).toString(),
        QStringLiteral(
            R"({"fees":{"D1":100},"custom":[{"code":"X1","name":"Uno"},{"code":"X2","name":"Two"},{"code":"X3","name":"Three"}]})"));
}

TEST(ClinicSettingsWrite, MergeRepairsBadTextsAndNeverLosesProgressOrAllWorkingDays)
{
    json::Object stored = clinicSettingsWireMap(base());
    stored.insert(QStringLiteral("visit_status_colors"), QStringLiteral("not json"));
    stored.insert(QStringLiteral("onboarding_json"), QStringLiteral(R"({"wizard":true,"done":["a","b"]})"));
    stored.insert(QStringLiteral("reminder_email_json"), QStringLiteral(R"({"greeting":"Hi","x":"keep"})"));

    json::Object write{
        {QStringLiteral("onboarding_json"), QStringLiteral(R"({"done":["c"]})")},
        {QStringLiteral("merge_patch"),
         json::Object{
             {QStringLiteral("visit_status_colors"), json::Object{{QStringLiteral("done"), QStringLiteral("#0f0")}}},
             {QStringLiteral("reminder_email_json"), json::Object{{QStringLiteral("greeting"), nullptr}}},
             {QStringLiteral("working_days_csv"),
              json::Object{{QStringLiteral("add"), json::Array{}},
                           {QStringLiteral("remove"), json::Value::fromStrings({"1", "2", "3", "6"})}}}}}};
    const auto out = applySettingsPatch(stored, write);
    EXPECT_EQ(out.value(QStringLiteral("visit_status_colors")).toString(), QStringLiteral(R"({"done":"#0f0"})"));
    EXPECT_EQ(out.value(QStringLiteral("reminder_email_json")).toString(), QStringLiteral(R"({"x":"keep"})"));
    EXPECT_EQ(out.value(QStringLiteral("working_days_csv")).toString(), QStringLiteral("1,2,3,6"));
    EXPECT_EQ(out.value(QStringLiteral("onboarding_json")).toString(),
              QStringLiteral(R"({"done":["a","b","c"],"wizard":true})"));
    EXPECT_EQ(diffClinicSettings(std::nullopt, base()).size(), 32);
}
