// On demand: one keystroke in the patient sheet over 100,000 patients against the same search over a bare
// list of the same patients.

#include "presentation/features/calendar/widgets/booking_patient_picker.h"

#include "support/page_world.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

using namespace orvik;

TEST(BookingPatientSheetBenchmark, DISABLED_OneKeystrokeAgainstABareSearch)
{
    const QStringList first{"Sara", "Reza", "Mina", "Omid", QStringLiteral("مریم"), QStringLiteral("علی"),
                            "Nima", "Leila"};
    const QStringList last{"Ahmadi", "Karimi", "Rahimi", QStringLiteral("رضایی"), "Jafari", "Moradi", "Kamali"};
    QList<Patient> patients;
    patients.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        Patient p;
        p.id = QStringLiteral("p%1").arg(i);
        p.firstName = first.at(i % first.size());
        p.lastName = last.at((i / first.size()) % last.size()) + QString::number(i);
        p.phoneNumber = QStringLiteral("0912%1").arg(i, 7, 10, QLatin1Char('0'));
        patients << p;
    }
    test::PageHost host(QStringLiteral("en"), QSize(700, 900));
    host.show();
    BookingPatientSheet sheet(BookingPatientSheet::Start{patients, std::nullopt, std::nullopt, std::nullopt, {}}, &host);
    sheet.resize(680, 700);
    sheet.show();
    test::drainEvents();

    QList<KeyedPatient> bare;
    bare.reserve(patients.size());
    for (const Patient &p : patients)
        bare << PatientSearch::keyed(p);

    const QStringList queries{"K", "Ka", "Kar", "Kari", "Karim", "Karimi1"};
    qint64 sheetNs = 0;
    qint64 bareNs = 0;
    int shown = 0;
    int found = 0;
    for (const QString &q : queries) {
        // the text up to the last letter, then that letter typed
        sheet.search()->lineEdit()->setText(q.chopped(1));
        test::drainEvents();
        QElapsedTimer t;
        t.start();
        QTest::keyClick(sheet.search()->lineEdit(), q.back().toLatin1());
        test::drainEvents();
        sheetNs += t.nsecsElapsed();
        shown = sheet.filter().rowCount();
        t.restart();
        found = int(PatientSearch::filter(bare, q).size());
        bareNs += t.nsecsElapsed();
    }
    EXPECT_EQ(shown, found);
    std::printf("patient sheet, 100000 patients: %.2f ms a keystroke, bare search %.2f ms, ratio %.2f\n",
                double(sheetNs) / queries.size() / 1e6, double(bareNs) / queries.size() / 1e6,
                double(sheetNs) / double(bareNs));
}
