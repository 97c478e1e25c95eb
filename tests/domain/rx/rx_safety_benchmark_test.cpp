#include "domain/rx/rx_patient_safety.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdio>

using namespace orvik;

// Run with --gtest_also_run_disabled_tests --gtest_filter='*RxSafetyBenchmark*'.
TEST(RxSafetyBenchmark, DISABLED_SixLinesAgainstFortyClauses)
{
    RxPatientSafety facts;
    const char *allergies[] = {
        "penicillin (rash)", "sulfa",        "latex",         "codeine - nausea", "حساسیت به آسپرین", "NKDA",
        "cephalexin hives",  "erythromycin", "metronidazole", "clindamycin"};
    const char *medications[] = {
        "warfarin 5 mg daily", "aspirin 81", "simvastatin 20 mg",   "sertraline 50 mg", "lithium",
        "methotrexate weekly", "وارفارین",   "diazepam 5 mg nocte", "atorvastatin",     "fluoxetine"};
    for (int round = 0; round < 2; ++round) {
        for (const char *a : allergies)
            facts.allergies.append(QString::fromUtf8(a) + QString::number(round));
        for (const char *m : medications)
            facts.medications.append(QString::fromUtf8(m) + QStringLiteral(" #") + QString::number(round));
    }
    facts.conditions = {QStringLiteral("asthma"), QStringLiteral("kidney"), QStringLiteral("liver")};
    facts.ageYears = 34;
    const QList<Medication> lines{
        {QStringLiteral("Amoxicillin 500 mg"),
         {},
         QStringLiteral("tds"),
         QStringLiteral("7 days"),
         QStringLiteral("1"),
         {},
         {},
         {}},
        {QStringLiteral("Ibuprofen"),
         QStringLiteral("400 mg"),
         QStringLiteral("Every 4 hours"),
         QStringLiteral("5 days"),
         QStringLiteral("2"),
         {},
         {},
         {}},
        {QStringLiteral("Acetaminophen/codeine"),
         QStringLiteral("500/30 mg"),
         QStringLiteral("q6h"),
         QStringLiteral("3 days"),
         QStringLiteral("2"),
         {},
         {},
         {}},
        {QStringLiteral("Clarithromycin 500 mg"),
         {},
         QStringLiteral("bd"),
         QStringLiteral("7 days"),
         QStringLiteral("1"),
         {},
         {},
         {}},
        {QStringLiteral("Tramadol 50 mg"), {}, QStringLiteral("q8h"), QStringLiteral("3 days"), QStringLiteral("1"), {}, {}, {}},
        {QStringLiteral("کتورولاک ۱۰ میلی\u200Cگرم"),
         {},
         QStringLiteral("هر ۶ ساعت"),
         QStringLiteral("۷ روز"),
         QStringLiteral("۱"),
         {},
         {},
         {}},
    };
    evaluateRxSafety(facts, lines); // the tables and patterns are built once, before timing
    constexpr int runs = 20;
    // Fresh texts each run: nothing the checks remember from an earlier run helps.
    double freshMs = 0;
    for (int i = 0; i < runs; ++i) {
        const QString mark = QStringLiteral(" r") + QString::number(i);
        RxPatientSafety f = facts;
        for (QString &a : f.allergies)
            a += mark;
        for (QString &m : f.medications)
            m += mark;
        QList<Medication> l = lines;
        for (Medication &m : l)
            m.name += mark;
        QElapsedTimer timer;
        timer.start();
        evaluateRxSafety(f, l);
        freshMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    freshMs /= runs;
    // The same prescription checked again, as the editor does after each change.
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        evaluateRxSafety(facts, lines);
    const double againMs = static_cast<double>(timer.nsecsElapsed()) / 1e6 / runs;
    std::printf("evaluateRxSafety, 6 lines against 40 clauses: new texts %.2f ms (%.2f of a 16 ms frame), "
                "checked again %.2f ms (%.2f of a frame)\n",
                freshMs, freshMs / 16.0, againMs, againMs / 16.0);
}
