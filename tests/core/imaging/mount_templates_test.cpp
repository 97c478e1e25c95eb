#include "core/imaging/mount_templates.h"
#include "core/imaging/tooth_list.h"
#include "support/test_env.h"

#include <QFile>

#include <gtest/gtest.h>

namespace orvik {
namespace {

QString typeName(RadiographType t)
{
    switch (t) {
    case RadiographType::periapical: return QStringLiteral("periapical");
    case RadiographType::bitewing: return QStringLiteral("bitewing");
    case RadiographType::panoramic: return QStringLiteral("panoramic");
    case RadiographType::cbct: return QStringLiteral("cbct");
    case RadiographType::intraoralPhoto: return QStringLiteral("intraoralPhoto");
    case RadiographType::other: break;
    }
    return QStringLiteral("other");
}

Radiograph film(const char *id, RadiographType type, const char *teeth, int day)
{
    Radiograph r;
    r.id = QString::fromLatin1(id);
    r.type = type;
    if (teeth)
        r.toothNumbers = QString::fromUtf8(teeth);
    r.captureDate = QDateTime(QDate(2025, 1, day), QTime(10, 0), Qt::UTC);
    return r;
}

TEST(MountTemplates, CatalogueMatchesTheGoldenFile)
{
    QStringList lines;
    for (const MountTemplate &t : mountTemplates()) {
        lines << QStringLiteral("template %1 | %2 | %3 | %4x%5")
                     .arg(t.id, t.name(false), t.name(true))
                     .arg(t.columns)
                     .arg(t.rows);
        for (const MountSlot &s : t.slotList)
            lines << QStringLiteral("  slot %1 | %2,%3 | %4 | %5 | %6 | %7")
                         .arg(s.index)
                         .arg(s.col)
                         .arg(s.row)
                         .arg(typeName(s.type), s.teethText(), s.labelEn, s.labelFa);
    }
    QFile golden(test::sourcePath(QStringLiteral("core/imaging/fixtures/mount_templates.txt")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QStringList expected = QString::fromUtf8(golden.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;

    EXPECT_EQ(mountTemplateById(QStringLiteral("FMX18")), std::nullopt);
    EXPECT_EQ(mountTemplateById(QStringLiteral("nope")), std::nullopt);
    EXPECT_EQ(mountTemplateById(QStringLiteral("fmx18"))->slotAt(18), std::nullopt);
    EXPECT_EQ(mountTemplateById(QStringLiteral("fmx18"))->slotAt(3)->teethText(), QStringLiteral("12,11,21,22"));
}

TEST(MountTemplates, LayoutHeightsAndFilmRectangles)
{
    struct Case {
        const char *id;
        std::optional<double> aspect;
        double width;
        double height;
    } cases[] = {
        {"fmx18", std::nullopt, 7, 4.0 / 3 + 0.75 + 4.0 / 3},
        {"bw4", std::nullopt, 4, 0.75},
        {"pano", std::nullopt, 1, 0.5},
        {"ant6", std::nullopt, 3, 8.0 / 3},
        {"free4", std::nullopt, 2, 1.5},
        {"free6 at 1.5", 1.5, 3, 2.0},
        {"free6 at 10: the minimum", 10.0, 3, 1.0},
        {"free6 at NaN", std::numeric_limits<double>::quiet_NaN(), 3, 1.5},
    };
    for (const Case &c : cases) {
        const QString id = QString::fromLatin1(c.id).section(QLatin1Char(' '), 0, 0);
        const MountLayout l = layoutMount(*mountTemplateById(id), c.aspect);
        EXPECT_DOUBLE_EQ(l.width, c.width) << c.id;
        EXPECT_NEAR(l.height, c.height, 1e-12) << c.id;
    }
    EXPECT_NEAR(layoutMount(*mountTemplateById(QStringLiteral("fmx18"))).height, 3.417, 0.001);
    const MountLayout fmx = layoutMount(*mountTemplateById(QStringLiteral("fmx18")));
    EXPECT_NEAR(fmx.cells[7].y, 4.0 / 3, 1e-12);
    EXPECT_NEAR(fmx.cells[7].h, 0.75, 1e-12);

    MountCell cell;
    cell.slot = mountTemplateById(QStringLiteral("fmx18"))->slotList[0];
    cell.w = 1;
    cell.h = 4.0 / 3;
    MountRect f = cell.film();
    EXPECT_NEAR(f.x, 0, 1e-12);
    EXPECT_NEAR(f.w, 1, 1e-12);
    EXPECT_NEAR(f.h, 4.0 / 3, 1e-12);
    cell.x = 2;
    cell.h = 1;
    f = cell.film();
    EXPECT_NEAR(f.w, 0.75, 1e-12);
    EXPECT_NEAR(f.h, 1, 1e-12);
    EXPECT_NEAR(f.x, 2.125, 1e-12);
}

TEST(MountTemplates, AutoFillByTeethTypeAndOrder)
{
    const MountTemplate bw4 = *mountTemplateById(QStringLiteral("bw4"));
    EXPECT_EQ(autoFillMount(bw4, {}, {film("b", RadiographType::bitewing, "16, 46", 1)}),
              (MountSlots{{0, QStringLiteral("b")}}));
    EXPECT_TRUE(autoFillMount(bw4, {}, {film("p", RadiographType::periapical, "16, 46", 1)}).isEmpty());

    struct Case {
        const char *name;
        QList<Radiograph> films;
        QString winner; // of slot 0 of bw4 (teeth 18 17 16 48 47 46)
    } cases[] = {
        // equal score 2/6: the one whose teeth all lie in the slot wins
        {"full beats partial",
         {film("partial", RadiographType::bitewing, "18 17 15", 9), film("full", RadiographType::bitewing, "18 17", 1)},
         QStringLiteral("full")},
        // both partial at 2/7: more matches first
        {"more matches",
         {film("two", RadiographType::bitewing, "18 17 11", 9),
          film("three", RadiographType::bitewing, "18 17 16 11 12 13 14", 1)},
         QStringLiteral("three")},
        {"newer film",
         {film("old", RadiographType::bitewing, "18 17", 1), film("new", RadiographType::bitewing, "47 46", 5)},
         QStringLiteral("new")},
        {"same date: lower id",
         {film("zz", RadiographType::bitewing, "18 17", 3), film("aa", RadiographType::bitewing, "47 46", 3)},
         QStringLiteral("aa")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(autoFillMount(bw4, {}, c.films).value(0), c.winner) << c.name;

    // the better score wins over the lower slot
    EXPECT_EQ(autoFillMount(bw4, {}, {film("wide", RadiographType::bitewing, "16 46 15 45", 1)}),
              (MountSlots{{1, QStringLiteral("wide")}})); // 2/6 in slot 1 beats 2/8 in slot 0

    // free slots take the newest unplaced film of any type; the panoramic slot only a panoramic film
    const MountTemplate free4 = *mountTemplateById(QStringLiteral("free4"));
    EXPECT_EQ(autoFillMount(free4, {{0, QStringLiteral("x")}},
                            {film("x", RadiographType::cbct, nullptr, 1),
                             film("y", RadiographType::intraoralPhoto, nullptr, 2),
                             film("z", RadiographType::periapical, "11", 3)}),
              (MountSlots{{1, QStringLiteral("z")}, {2, QStringLiteral("y")}}));
    const MountTemplate pano = *mountTemplateById(QStringLiteral("pano"));
    EXPECT_TRUE(autoFillMount(pano, {}, {film("p", RadiographType::periapical, nullptr, 1)}).isEmpty());
    EXPECT_EQ(autoFillMount(pano, {}, {film("q", RadiographType::panoramic, nullptr, 1)}),
              (MountSlots{{0, QStringLiteral("q")}}));

    // a film placed elsewhere is not placed twice; a deleted film no longer holds its slot
    const QList<Radiograph> live{film("b", RadiographType::bitewing, "16, 46", 1)};
    EXPECT_TRUE(autoFillMount(bw4, {{3, QStringLiteral("b")}}, live).isEmpty());
    EXPECT_EQ(autoFillMount(bw4, {{0, QStringLiteral("deleted")}}, live), (MountSlots{{0, QStringLiteral("b")}}));
}

TEST(MountTemplates, CaptureSequenceWalksEmptySlots)
{
    const MountTemplate bw2 = *mountTemplateById(QStringLiteral("bw2"));
    CaptureSequence seq{QStringLiteral("m"),
                        QStringLiteral("Bitewings (2)"),
                        bw2,
                        {{0, QStringLiteral("gone")}},
                        {},
                        QSet<QString>{QStringLiteral("kept")}};
    EXPECT_EQ(seq.total(), 2);
    EXPECT_EQ(seq.filled(), 0); // the deleted film does not count
    EXPECT_EQ(seq.next()->index, 0);
    const CaptureSequence skipped = seq.skipCurrent();
    EXPECT_EQ(skipped.next()->index, 1);
    const CaptureSequence both = skipped.skipCurrent();
    EXPECT_EQ(both.next(), std::nullopt);
    EXPECT_EQ(both.skipCurrent().skipped, both.skipped);
    const CaptureSequence filled = seq.copyWith(MountSlots{{0, QStringLiteral("kept")}}, std::nullopt, std::nullopt);
    EXPECT_EQ(filled.filled(), 1);
    EXPECT_EQ(filled.next()->index, 1);
    EXPECT_EQ(nextEmptySlot(bw2, {{0, QStringLiteral("a")}}, std::nullopt, {1}), std::nullopt);
}

TEST(ToothList, ParsesInEitherSystem)
{
    using S = ToothNumberingSystem;
    EXPECT_EQ(parseToothList(QStringLiteral("۱۶،17;#18 16")), (QList<int>{16, 17, 18}));
    EXPECT_EQ(parseToothList(QStringLiteral("3 a"), S::universal), (QList<int>{16, 55}));
    EXPECT_EQ(parseToothList(QStringLiteral("32؛ T"), S::universal), (QList<int>{48, 85}));
    EXPECT_TRUE(parseToothList(QStringLiteral("99 x")).isEmpty());
    EXPECT_EQ(invalidToothTokens(QStringLiteral("99 x 11 99")),
              (QStringList{QStringLiteral("99"), QStringLiteral("x"), QStringLiteral("99")}));
    EXPECT_EQ(toothTokenToFdi(QStringLiteral(" #21 ")), 21);
    EXPECT_EQ(toothTokenToFdi(QStringLiteral("33"), S::universal), std::nullopt);
    EXPECT_EQ(normalizeToothList(QStringLiteral("17,16 17")), QStringLiteral("17, 16"));
    EXPECT_EQ(normalizeToothList(QStringLiteral("")), std::nullopt);
    EXPECT_EQ(normalizeToothList(QStringLiteral("x")), std::nullopt);
    EXPECT_TRUE(parseToothList(std::nullopt).isEmpty());
}

} // namespace
} // namespace orvik
