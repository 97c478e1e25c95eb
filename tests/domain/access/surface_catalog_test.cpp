#include "access_fixture.h"
#include "surface_catalog_fixture.h"

#include "core/alerts/alert_catalog.h"
#include "domain/access/access.h"
#include "domain/access/app_surface.h"
#include "domain/access/surface_catalog.h"
#include "l10n/app_localizations.h"
#include "support/icon_glyphs.h"

#include <QLocale>
#include <QSet>

#include <gtest/gtest.h>

using namespace orvik;
using test::linkedAssistant;
using test::memberOf;

namespace {

QStringList listOf(std::initializer_list<const char *> words)
{
    QStringList out;
    for (const char *w : words)
        out << QString::fromUtf8(w);
    return out;
}

// The catalogue restores the non-joiners the written tables lost; compare without them.
QString plain(QString text)
{
    return text.remove(QChar(0x200C));
}
QStringList plain(QStringList texts)
{
    for (QString &t : texts)
        t = plain(t);
    return texts;
}

std::shared_ptr<const AppLocalizations> catalogue(const char *language)
{
    return lookupAppLocalizations(QLocale(QString::fromLatin1(language)));
}

// A member of a real clinic whose every capability is switched off.
MemberFacts withoutCapabilities()
{
    MemberFacts m = memberOf(UserRole::receptionist);
    for (Capability c : allCapabilities())
        m.overrides.insert(capabilityName(c), false);
    return m;
}

// A member who holds every capability, unscoped.
MemberFacts withEverything()
{
    MemberFacts m = memberOf(UserRole::owner, true, true);
    for (Capability c : allCapabilities())
        m.overrides.insert(capabilityName(c), true);
    return m;
}

QStringList idsOf(const QList<PaletteCommandData> &commands)
{
    QStringList ids;
    for (const auto &c : commands)
        ids << c.id;
    return ids;
}

QStringList tileLabels(const QList<ProfileTile> &tiles, const AppLocalizations &l10n)
{
    QStringList labels;
    for (const auto &t : tiles)
        labels << (l10n.*t.label)();
    return labels;
}

} // namespace

TEST(SurfaceCatalogue, SurfacesEqualTheWrittenCatalogueInOrder)
{
    const auto &all = SurfaceRegistry::all();
    ASSERT_EQ(all.size(), static_cast<qsizetype>(std::size(test::kSurfaceRows)));
    for (qsizetype i = 0; i < all.size(); ++i) {
        const auto &row = test::kSurfaceRows[i];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(all[i].id, QString::fromLatin1(row.id));
        EXPECT_EQ(all[i].path, QString::fromLatin1(row.route));
        EXPECT_EQ(all[i].isPublic, row.isPublic);
        EXPECT_EQ(all[i].capability, row.requires_);
        EXPECT_EQ(all[i].alsoCapability, row.alsoRequires);
    }
}

TEST(SurfaceCatalogue, RailPaletteAndTilesEqualTheWrittenTablesInBothLanguages)
{
    const auto en = catalogue("en");
    const auto fa = catalogue("fa");

    const auto &rail = SurfaceCatalogue::rail();
    ASSERT_EQ(rail.size(), static_cast<qsizetype>(std::size(test::kRailRows)));
    for (qsizetype i = 0; i < rail.size(); ++i) {
        const auto &row = test::kRailRows[i];
        SCOPED_TRACE(row.en);
        EXPECT_STREQ(rail[i].surfaceId, row.surfaceId);
        EXPECT_EQ(((*en).*rail[i].label)(), QString::fromUtf8(row.en));
        EXPECT_EQ(plain(((*fa).*rail[i].label)()), QString::fromUtf8(row.fa));
    }

    const auto &palette = SurfaceCatalogue::palette();
    ASSERT_EQ(palette.size(), static_cast<qsizetype>(std::size(test::kPaletteRows)));
    for (qsizetype i = 0; i < palette.size(); ++i) {
        const auto &row = test::kPaletteRows[i];
        const auto &entry = palette[i];
        SCOPED_TRACE(row.id);
        EXPECT_STREQ(entry.id, row.id);
        EXPECT_STREQ(entry.surfaceId, row.surfaceId);
        EXPECT_EQ(((*en).*entry.label)(), QString::fromUtf8(row.en));
        EXPECT_EQ(plain(((*fa).*entry.label)()), QString::fromUtf8(row.fa));
        EXPECT_EQ(plain(entry.keywords ? entry.keywords(*en) : QStringList()), listOf(row.keywordsEn));
        EXPECT_EQ(plain(entry.keywords ? entry.keywords(*fa) : QStringList()), listOf(row.keywordsFa));
        EXPECT_EQ(entry.setupEntry, row.setupEntry);
        EXPECT_EQ(entry.aiTool, row.aiTool);
    }

    const auto &tiles = SurfaceCatalogue::profileTiles();
    ASSERT_EQ(tiles.size(), static_cast<qsizetype>(std::size(test::kTileRows)));
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        const auto &row = test::kTileRows[i];
        const auto &tile = tiles[i];
        SCOPED_TRACE(row.en);
        EXPECT_EQ(tile.section, row.section);
        EXPECT_STREQ(tile.surfaceId, row.surfaceId);
        EXPECT_EQ(((*en).*tile.label)(), QString::fromUtf8(row.en));
        EXPECT_EQ(plain(((*fa).*tile.label)()), QString::fromUtf8(row.fa));
        EXPECT_EQ(tile.action, row.action);
        EXPECT_EQ(tile.aiTool, row.aiTool);
        EXPECT_EQ(tile.capability, row.capability);
        EXPECT_EQ(tile.query ? QString::fromLatin1(tile.query) : QString(),
                  row.query ? QString::fromLatin1(row.query) : QString());
    }
    // only the intake form's clipboard is mirrored in right-to-left text
    for (const auto &tile : tiles)
        EXPECT_EQ(tile.icon.mirrored, QString::fromLatin1(tile.surfaceId) == QLatin1String("patients.intake"))
            << tile.surfaceId;
}

TEST(SurfaceCatalogue, EveryEntryNamesASurfaceOfTheRegistry)
{
    QStringList named;
    for (const auto &e : SurfaceCatalogue::rail())
        named << QString::fromLatin1(e.surfaceId);
    for (const auto &e : SurfaceCatalogue::palette())
        named << QString::fromLatin1(e.surfaceId);
    for (const auto &e : SurfaceCatalogue::profileTiles())
        named << QString::fromLatin1(e.surfaceId);
    for (const QString &id : named)
        EXPECT_TRUE(SurfaceRegistry::byId(id)) << id.toStdString();
}

TEST(SurfaceCatalogue, SurfaceRouteFillsOnlyThePatientId)
{
    const struct {
        const char *surface;
        std::optional<const char *> patient;
        const char *route;
    } cases[] = {
        {"patients.chart", "p1", "/patients/p1/chart"},
        {"patients.treatmentPlan", "p1", "/patients/p1/treatment-plans/:planId"},
        {"patients.chart", std::nullopt, "/patients/:id/chart"},
        {"schedule", std::nullopt, "/schedule"},
        {"schedule", "p1", "/schedule"},
        {"no.such.surface", std::nullopt, "/home"},
        {"no.such.surface", "p1", "/home"},
    };
    for (const auto &c : cases) {
        const auto patient = c.patient ? std::optional<QString>(QString::fromLatin1(*c.patient)) : std::nullopt;
        EXPECT_EQ(surfaceRoute(QString::fromLatin1(c.surface), patient), QString::fromLatin1(c.route)) << c.surface;
    }
}

TEST(SurfaceCatalogue, UnknownIdIsNeverShown)
{
    test::SignedInFixture signedIn;
    *signedIn.member = withEverything();
    EXPECT_EQ(SurfaceRegistry::byId(QStringLiteral("no.such.surface")), std::nullopt);
    EXPECT_FALSE(Access::canSee(QStringLiteral("no.such.surface")));
    EXPECT_FALSE(Access::canSeeAnyScope(QStringLiteral("no.such.surface")));
}

TEST(SurfaceCatalogue, WithoutRightsOnlyHomeAndSettingsRemain)
{
    const auto en = catalogue("en");
    test::SignedInFixture signedIn;
    for (const MemberFacts &member : {withoutCapabilities(), MemberFacts(), [] {
                                          MemberFacts pending = withEverything();
                                          pending.clinicId = QStringLiteral("pending:abc");
                                          return pending;
                                      }()}) {
        *signedIn.member = member;
        SCOPED_TRACE(member.clinicId.toStdString());
        const auto rail = railFor();
        ASSERT_EQ(rail.size(), 1);
        EXPECT_EQ(((*en).*rail[0].label)(), QStringLiteral("Home"));
        EXPECT_EQ(rail[0].route, QStringLiteral("/home"));
        EXPECT_EQ(idsOf(visiblePalette(*en)), (QStringList{"nav:/home", "nav:/admin/clinic"}));
        for (ProfileSection s :
             {ProfileSection::primary, ProfileSection::clinical, ProfileSection::ai, ProfileSection::administrative})
            EXPECT_TRUE(visibleProfileTiles(s).isEmpty());
        EXPECT_TRUE(Access::canSee(QStringLiteral("auth.login")));
    }
}

TEST(SurfaceCatalogue, FullRightsListEverythingButTheToolsNotOffered)
{
    const auto en = catalogue("en");
    test::SignedInFixture signedIn;
    *signedIn.member = withEverything();

    EXPECT_EQ(railFor().size(), 8);
    const auto palette = visiblePalette(*en);
    QStringList expected;
    for (const auto &row : test::kPaletteRows)
        if (!row.aiTool || *row.aiTool == AiTool::pathology || *row.aiTool == AiTool::etiology)
            expected << QString::fromLatin1(row.id);
    EXPECT_EQ(idsOf(palette), expected);
    EXPECT_FALSE(idsOf(palette).contains(QStringLiteral("nav:/ai/radiograph")));
    EXPECT_FALSE(idsOf(paletteFor(*en, false)).contains(QStringLiteral("nav:/radiology-setup")));
    EXPECT_TRUE(idsOf(palette).contains(QStringLiteral("nav:/radiology-setup")));
    // each command opens its surface's route, whatever its id says
    for (const auto &c : palette) {
        if (c.id == QLatin1String("nav:/reports/mine")) {
            EXPECT_EQ(c.route, QStringLiteral("/reports/mine"));
        }
    }

    EXPECT_EQ(tileLabels(visibleProfileTiles(ProfileSection::ai), *en),
              (QStringList{"Investigate cause", "Analyze pathology"}));
    EXPECT_EQ(tileLabels(visibleProfileTiles(ProfileSection::primary), *en),
              (QStringList{"Book Appointment", "Tooth chart", "Take payment", "Start treatment"}));
    EXPECT_EQ(visibleProfileTiles(ProfileSection::administrative).size(), 10);
}

TEST(SurfaceCatalogue, AiToolsOnlyPathologyAndEtiologyAreOffered)
{
    const struct {
        AiTool tool;
        bool offered;
    } cases[] = {
        {AiTool::radiograph, false}, {AiTool::scribe, false},  {AiTool::summary, false},
        {AiTool::pathology, true},   {AiTool::etiology, true}, {AiTool::outreach, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(aiToolAvailable(c.tool), c.offered) << static_cast<int>(c.tool);
    EXPECT_TRUE(aiAvailable());
}

TEST(SurfaceCatalogue, DraftNoteTileOpensNewNoteWhenItsToolIsOffered)
{
    // the tile itself stays hidden while the scribe is not offered; its route is what it would open
    const auto &tiles = SurfaceCatalogue::profileTiles();
    const auto draft =
        std::find_if(tiles.begin(), tiles.end(), [](const ProfileTile &t) { return t.aiTool == AiTool::scribe; });
    ASSERT_NE(draft, tiles.end());
    EXPECT_EQ(profileTileRoute(*draft, QStringLiteral("p1")), QStringLiteral("/patients/p1/notes?new=1"));
    EXPECT_EQ(profileTileRoute(tiles[1], QStringLiteral("p1")), QStringLiteral("/patients/p1/chart"));
}

TEST(SurfaceCatalogue, TileCapabilityTestDecidesCapabilityBoundTiles)
{
    test::SignedInFixture signedIn;
    *signedIn.member = withEverything();
    // with the scribe not offered, the capability test never brings "Draft note" back
    EXPECT_EQ(profileTilesFor(ProfileSection::ai, [](Capability) { return true; }).size(), 2);
    EXPECT_EQ(profileTilesFor(ProfileSection::ai, [](Capability) { return false; }).size(), 2);
}

TEST(SurfaceCatalogue, ScopedAssistantKeepsTilesTheScopeWouldHide)
{
    const auto en = catalogue("en");
    test::SignedInFixture signedIn;
    MemberFacts unscoped = memberOf(UserRole::assistant);
    *signedIn.member = unscoped;
    QList<QStringList> before;
    for (ProfileSection s : {ProfileSection::primary, ProfileSection::clinical, ProfileSection::administrative})
        before << tileLabels(visibleProfileTiles(s), *en);

    *signedIn.member = linkedAssistant();
    // chart writing is narrowed to the assigned doctors' patients: the screen that needs it is hidden ...
    EXPECT_FALSE(Access::canSee(QStringLiteral("ai.pick.scribe")));
    EXPECT_TRUE(Access::canSeeAnyScope(QStringLiteral("ai.pick.scribe")));
    // ... while the tiles, which ignore the scope, stay as they were
    QList<QStringList> after;
    for (ProfileSection s : {ProfileSection::primary, ProfileSection::clinical, ProfileSection::administrative})
        after << tileLabels(visibleProfileTiles(s), *en);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(after[0].contains(QStringLiteral("Tooth chart")));
}

TEST(SurfaceCatalogue, PersianPaletteKeepsIdsAndRoutesWithPersianTexts)
{
    test::SignedInFixture signedIn;
    *signedIn.member = withEverything();
    const auto en = visiblePalette(*catalogue("en"));
    const auto fa = visiblePalette(*catalogue("fa"));
    ASSERT_EQ(en.size(), fa.size());
    for (qsizetype i = 0; i < en.size(); ++i) {
        EXPECT_EQ(en[i].id, fa[i].id);
        EXPECT_EQ(en[i].route, fa[i].route);
    }
    const auto mounts = std::find_if(fa.begin(), fa.end(), [](const auto &c) { return c.id == "nav:/radiology/mounts"; });
    ASSERT_NE(mounts, fa.end());
    EXPECT_EQ(mounts->label, QStringLiteral("مونتاژ فیلم\u200Cها"));
    EXPECT_EQ(mounts->keywords.last(), QStringLiteral("رادیولوژی"));
    EXPECT_EQ(mounts->route, QStringLiteral("/radiology/mounts"));
}

TEST(SurfaceCatalogue, AlertRoutesComeFromTheCatalogue)
{
    EXPECT_EQ(alertRoute(AlertKind::overdueBalance, {}, std::nullopt, QStringLiteral("p1")),
              QStringLiteral("/patients/p1/ledger"));
    EXPECT_EQ(alertRoute(AlertKind::lowStock, {}, QStringLiteral("i1"), std::nullopt),
              QStringLiteral("/inventory?item=i1"));
}

TEST(SurfaceCatalogue, EveryIconShapesToAGlyphOfItsFont)
{
    ASSERT_TRUE(AppFonts::ensureRegistered());
    QList<CatalogueIcon> icons;
    for (const auto &e : SurfaceCatalogue::rail())
        icons << e.icon;
    for (const auto &e : SurfaceCatalogue::palette())
        icons << e.icon;
    for (const auto &e : SurfaceCatalogue::profileTiles())
        icons << e.icon;
    for (const CatalogueIcon &icon : icons)
        test::expectIconGlyph(QString::fromLatin1(icon.name), icon.style);
}
