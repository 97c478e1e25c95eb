#include "domain/entities/device_file.h"
#include "domain/entities/inventory.h"
#include "domain/entities/medication.h"
#include "domain/entities/prescription.h"
#include "domain/entities/rx_image.h"
#include "domain/entities/treatment_plan.h"

#include "support/test_env.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace orvik;

TEST(Medications, EncodesRequiredKeysAndOnlyFilledOptionalOnes)
{
    Medication m;
    m.name = QStringLiteral("Amoxicillin");
    m.frequency = QStringLiteral("q8h");
    m.code = QStringLiteral("AMX500");
    EXPECT_EQ(encodeMedications({m}),
              QStringLiteral(R"([{"name":"Amoxicillin","dosage":"","frequency":"q8h","duration":"","code":"AMX500"}])"));

    const QString full = QStringLiteral(
        R"([{"name":"ایبوپروفن","dosage":"400 mg","frequency":"هر ۸ ساعت","duration":"3 days","dose":"1","quantity":"10","form":"tablet","code":"IBU"}])");
    EXPECT_EQ(encodeMedications(decodeMedications(full)), full);
}

TEST(Medications, DecodingIsLenient)
{
    const QList<Medication> meds = decodeMedications(
        QStringLiteral(R"([{"name":"A","quantity":10,"dose":2.5,"form":null},"skip",7,{"dosage":"5 mg"}])"));
    ASSERT_EQ(meds.size(), 2);
    EXPECT_EQ(meds[0].quantity, QStringLiteral("10"));
    EXPECT_EQ(meds[0].dose, QStringLiteral("2.5"));
    EXPECT_TRUE(meds[0].form.isEmpty());
    EXPECT_TRUE(meds[1].name.isEmpty());
    // Re-encoding writes the quantity as text.
    EXPECT_TRUE(encodeMedications({meds[0]}).contains(QStringLiteral(R"("quantity":"10")")));

    for (const QString &bad : {QString(), QStringLiteral("  "), QStringLiteral("[{"), QStringLiteral(R"({"name":"A"})")})
        EXPECT_TRUE(decodeMedications(bad).isEmpty()) << bad.toStdString();

    const Medication changed = meds[0].copyWith(QStringLiteral("200 mg"));
    EXPECT_EQ(changed.dosage, QStringLiteral("200 mg"));
    EXPECT_EQ(changed.dose, QStringLiteral("2.5"));
    EXPECT_EQ(meds[0].copyWith(QStringLiteral("x"), QString()).dose, QString());
}

TEST(RxImages, DecodeIsAllOrNothingAndDropsUnusableImages)
{
    struct Case {
        const char *name;
        std::optional<QString> text;
        int images;
    };
    const Case cases[] = {
        {"absent", std::nullopt, 0},
        {"blank", QStringLiteral(" "), 0},
        {"not json", QStringLiteral("[{"), 0},
        {"object", QStringLiteral(R"({"url":"u"})"), 0},
        {"usable and not", QStringLiteral(R"([{"url":"u1"},{"caption":"nothing"},{"path":"/p"},5,{"url":""}])"), 2},
        {"url as number", QStringLiteral(R"([{"url":"u1"},{"url":7}])"), 0},
        {"caption as bool", QStringLiteral(R"([{"url":"u1","caption":true}])"), 0},
        {"nulls", QStringLiteral(R"([{"url":"u1","path":null,"caption":null}])"), 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeRxImages(c.text).size(), c.images) << c.name;

    const QString stored =
        QStringLiteral(R"([{"url":"https://s/a.jpg","path":"/x/a.jpg","caption":"نمای جلو"},{"path":"/x/b.jpg"}])");
    EXPECT_EQ(encodeRxImages(decodeRxImages(stored)), stored);
}

TEST(RxImages, SyncCopyNeverCarriesDevicePaths)
{
    const QList<RxImage> images{{QStringLiteral("https://s/a.jpg"), QStringLiteral("/x/a.jpg"), QStringLiteral("front")},
                                {std::nullopt, QStringLiteral("/x/b.jpg"), QString()}};
    EXPECT_EQ(encodeRxImagesForSync(images), QStringLiteral(R"([{"url":"https://s/a.jpg","caption":"front"}])"));
    EXPECT_EQ(encodeRxImagesForSync({images[1]}), QStringLiteral("[]"));
}

TEST(RxImages, MergeKeepsThisDevicesCopies)
{
    const QString incoming = QStringLiteral(R"([{"url":"A"},{"url":"B","caption":"c"},{"caption":"none"}])");
    const QString local = QStringLiteral(R"([{"url":"A","path":"/p/a.jpg"},{"path":"/p/b.jpg"}])");
    EXPECT_EQ(mergeRxImagePaths(incoming, local),
              QStringLiteral(R"([{"url":"A","path":"/p/a.jpg"},{"url":"B","caption":"c"}])"));
    EXPECT_EQ(mergeRxImagePaths(incoming, std::nullopt), QStringLiteral(R"([{"url":"A"},{"url":"B","caption":"c"}])"));
    // An incoming image that names a path keeps its own.
    EXPECT_EQ(mergeRxImagePaths(QStringLiteral(R"([{"url":"A","path":"/other"}])"), local),
              QStringLiteral(R"([{"url":"A","path":"/other"}])"));
}

TEST(DeviceFiles, OnlyPathsInsideTheApplicationSupportFolderAreRead)
{
    const QString root = test::testAppSupportDir();
    QDir().mkpath(root + QStringLiteral("/radiographs"));
    QFile own(root + QStringLiteral("/radiographs/a.jpg"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();

    struct Case {
        QString path;
        bool ours;
    };
    const Case cases[] = {
        {root + QStringLiteral("/radiographs/a.jpg"), true},
        {root + QStringLiteral("/documents/not-yet-there.pdf"), true},
        {root + QStringLiteral("/radiographs/../../../../etc/passwd"), false},
        {root + QStringLiteral("/.."), false},
        {root, false},
        {root + QStringLiteral("-evil/a.jpg"), false},
        {QStringLiteral("/etc/passwd"), false},
        {QStringLiteral("radiographs/a.jpg"), false},
        {QStringLiteral("//server/share/a.jpg"), false},
        {QString(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isOwnDeviceFile(c.path, root), c.ours) << c.path.toStdString();

    // A link inside the folder that points outside it is not ours either.
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), root + QStringLiteral("/radiographs/link.jpg")));
    EXPECT_FALSE(isOwnDeviceFile(root + QStringLiteral("/radiographs/link.jpg"), root));

    const RxImage pulled{QStringLiteral("https://s/a.jpg"), QStringLiteral("/etc/passwd"), QString()};
    EXPECT_FALSE(pulled.localFileToRead(root));
    const RxImage mine{std::nullopt, root + QStringLiteral("/radiographs/a.jpg"), QString()};
    EXPECT_EQ(mine.localFileToRead(root), mine.path);
}

TEST(Prescription, SigningCopyAndStatus)
{
    Prescription p;
    p.status = QStringLiteral(" Draft ");
    p.medicationsJson = QStringLiteral(R"([{"name":"A","dosage":"","frequency":"","duration":""}])");
    p.imagesJson = QStringLiteral(R"([{"url":"u"},{"caption":"x"}])");
    EXPECT_FALSE(p.isSigned());
    EXPECT_EQ(p.images().size(), 1);
    const QDateTime when(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    const Prescription kept = p.copyWith(QStringLiteral("Dr. Rahimi"), when);
    EXPECT_TRUE(kept.isSigned());
    EXPECT_EQ(kept.status, QStringLiteral("signed"));
    EXPECT_EQ(kept.doctorName, QStringLiteral("Dr. Rahimi"));
    EXPECT_EQ(kept.signedAt, when);
    EXPECT_EQ(kept.medicationsJson, p.medicationsJson);
    EXPECT_EQ(p.copyWith(QStringLiteral("Dr. R"), when, QStringLiteral("[]")).medicationsJson, QStringLiteral("[]"));
    p.status = QStringLiteral("SIGNED");
    EXPECT_TRUE(p.isSigned());
}

TEST(InventoryItem, CopyWithNeverTouchesQuantityAndClearWins)
{
    InventoryItem item{QStringLiteral("i1"),  QStringLiteral("Gloves"), 40, 10,
                       QStringLiteral("box"), QStringLiteral("n")};
    const InventoryItem cleared = item.copyWith({.note = QStringLiteral("new"), .clearNote = true});
    EXPECT_FALSE(cleared.note);
    const InventoryItem renamed = item.copyWith({.name = QStringLiteral("Nitrile gloves"), .reorderLevel = 5});
    EXPECT_EQ(renamed.name, QStringLiteral("Nitrile gloves"));
    EXPECT_EQ(renamed.reorderLevel, 5);
    EXPECT_EQ(renamed.quantity, 40);
    EXPECT_EQ(renamed.note, QStringLiteral("n"));
    EXPECT_EQ(InventoryTxnReason::baselineId(QStringLiteral("i1")), QStringLiteral("baseline-i1"));
}

TEST(TreatmentPlanItem, AcceptanceReadsExactDecisionsOnly)
{
    for (const auto &[stored, key] : {std::pair{"Accepted", "Accepted"},
                                      {"Declined", "Declined"},
                                      {"accepted", "Undecided"},
                                      {"", "Undecided"},
                                      {"Undecided", "Undecided"}}) {
        TreatmentPlanItem item;
        item.acceptance = QString::fromLatin1(stored);
        EXPECT_EQ(item.acceptanceKey(), QString::fromLatin1(key)) << stored;
    }
}
