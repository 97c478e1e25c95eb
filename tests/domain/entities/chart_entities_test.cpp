#include "domain/entities/clinical_record.h"
#include "domain/entities/perio.h"
#include "domain/entities/radiograph.h"

#include <gtest/gtest.h>

using namespace orvik;

TEST(MountSlots, DecodeKeepsIntegerSlotsWithFilmIds)
{
    const auto filled = RadiographMount::decodeSlots(QStringLiteral(R"({"1":"a","x":"b","2":"","3":7,"4":null})"));
    EXPECT_EQ(filled, (RadiographMount::Slots{{1, QStringLiteral("a")}}));
    for (const QString &bad : {QString(), QStringLiteral(" "), QStringLiteral("{"), QStringLiteral(R"(["a"])")})
        EXPECT_TRUE(RadiographMount::decodeSlots(bad).isEmpty()) << bad.toStdString();
    EXPECT_TRUE(RadiographMount::decodeSlots(std::optional<QString>()).isEmpty());
}

TEST(MountSlots, EncodeOrdersSlotsNumericallyAndRoundTrips)
{
    const RadiographMount::Slots filled{{10, QStringLiteral("r10")}, {2, QStringLiteral("r2")}};
    EXPECT_EQ(RadiographMount::encodeSlots(filled), QStringLiteral(R"({"2":"r2","10":"r10"})"));
    EXPECT_EQ(RadiographMount::encodeSlots({}), QStringLiteral("{}"));
    const QString stored = QStringLiteral(R"({"0":"6f1c","3":"9b2e","11":"فیلم"})");
    EXPECT_EQ(RadiographMount::encodeSlots(RadiographMount::decodeSlots(stored)), stored);
}

TEST(MountSlots, AFilmSitsInOneSlotOnly)
{
    RadiographMount m;
    m.name = QStringLiteral("FMX");
    m.filledSlots = {{1, QStringLiteral("r1")}, {2, QStringLiteral("r2")}};
    const RadiographMount moved = m.withSlot(4, QStringLiteral("r1"));
    EXPECT_EQ(moved.filledSlots, (RadiographMount::Slots{{2, QStringLiteral("r2")}, {4, QStringLiteral("r1")}}));
    EXPECT_EQ(moved.name, m.name);
    EXPECT_EQ(moved.withSlot(4, std::nullopt).filledSlots, (RadiographMount::Slots{{2, QStringLiteral("r2")}}));
    EXPECT_EQ(m.filledSlots.size(), 2); // the original is untouched
}

TEST(PerioMeasurement, DerivedValues)
{
    PerioMeasurement m;
    m.probingDepths = {3, 2, 0, 4, 5, 3};
    m.recessionSites = {1, 0, 2};
    m.bleedingSites = {true, false, true, false, false, false};
    m.suppurationSites = {false, false, false, false, false, true};
    EXPECT_EQ(m.clinicalAttachment(), (QList<int>{4, 2, 2, 4, 5, 3}));
    EXPECT_EQ(m.maxCal(), 5);
    EXPECT_EQ(m.maxDepth(), 5);
    EXPECT_EQ(m.bleedingCount(), 2);
    EXPECT_EQ(m.suppurationCount(), 1);
    EXPECT_TRUE(m.isProbed(0));
    EXPECT_FALSE(m.isProbed(2));
    EXPECT_FALSE(m.isProbed(6));
    EXPECT_FALSE(m.isProbed(-1));

    PerioMeasurement deepRecession;
    deepRecession.probingDepths = {1};
    deepRecession.recessionSites = {-3};
    EXPECT_EQ(deepRecession.clinicalAttachment(), (QList<int>{0}));
    EXPECT_EQ(PerioMeasurement().maxCal(), 0);
}

TEST(PerioMeasurement, HasEntry)
{
    PerioMeasurement empty;
    empty.probingDepths = {0, 0, 0, 0, 0, 0};
    empty.recessionSites = {0, 0, 0, 0, 0, 0};
    empty.bleedingSites = {false, false, false, false, false, false};
    empty.suppurationSites = empty.bleedingSites;
    EXPECT_FALSE(empty.hasEntry());
    empty.mobility = 0;
    EXPECT_FALSE(empty.hasEntry());

    PerioMeasurement recession = empty;
    recession.recessionSites[2] = -1;
    EXPECT_TRUE(recession.hasEntry());
    PerioMeasurement furcation = empty;
    furcation.furcation = 1;
    EXPECT_TRUE(furcation.hasEntry());
    PerioMeasurement bleeding = empty;
    bleeding.bleedingSites[5] = true;
    EXPECT_TRUE(bleeding.hasEntry());

    PerioMeasurement other = recession;
    other.id = QStringLiteral("other");
    other.examId = QStringLiteral("exam-2");
    EXPECT_TRUE(recession.sameValuesAs(other));
    other.bleedingSites.removeLast();
    EXPECT_FALSE(recession.sameValuesAs(other));
    EXPECT_FALSE(recession.sameValuesAs(furcation));
}

TEST(Radiograph, CopyWithKeepsWhatIsNotGiven)
{
    Radiograph r;
    r.type = RadiographType::bitewing;
    r.localPath = QStringLiteral("/a.png");
    r.pixelSpacingMm = 0.1;
    const Radiograph c = r.copyWith({.annotations = QStringLiteral("[]"), .type = RadiographType::periapical});
    EXPECT_EQ(c.annotations, QStringLiteral("[]"));
    EXPECT_EQ(c.type, RadiographType::periapical);
    EXPECT_EQ(c.localPath, r.localPath);
    EXPECT_EQ(c.pixelSpacingMm, 0.1);

    ClinicalRecord rec;
    rec.conditionCode = QStringLiteral("CARIES");
    rec.surfaceId = QStringLiteral("O");
    EXPECT_EQ(rec.copyWith(QStringLiteral("FILLING")).surfaceId, QStringLiteral("O"));
    EXPECT_EQ(rec.copyWith(QStringLiteral("CROWN"), QStringLiteral("WHOLE")).surfaceId, QStringLiteral("WHOLE"));
}
