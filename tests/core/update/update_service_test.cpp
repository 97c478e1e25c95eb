#include "core/update/update_service.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

UpdateManifest manifest(const char *version, const char *minimum, const char *url = "https://x/setup.exe",
                        const char *storeUrl = "")
{
    UpdateManifest m;
    m.version = QString::fromLatin1(version);
    m.minSupportedVersion = QString::fromLatin1(minimum);
    m.platforms.insert(QStringLiteral("windows"),
                       UpdateArtifact{QString::fromLatin1(url), {}, 0, QString::fromLatin1(storeUrl)});
    return m;
}

} // namespace

TEST(UpdateService, VersionsCompareAsMajorMinorPatch)
{
    const struct {
        const char *a;
        const char *b;
        int sign;
    } cases[] = {
        {"1.0.0", "1.0.0", 0}, {"1.2", "1.2.0", 0},     {"1.10.0", "1.9.9", 1},     {"0.9.9", "1.0.0", -1},
        {"2", "10", -1},       {"1.0.0+7", "1.0.0", 0}, {"1.0.1-beta", "1.0.0", 1}, {"x.y", "0.0.0", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const int got = compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        EXPECT_EQ((got > 0) - (got < 0), c.sign);
    }
}

TEST(UpdateService, AnUpdateIsRequiredOnlyBelowBothVersionsWithAWindowsArtifact)
{
    const struct {
        const char *what;
        UpdateManifest manifest;
        bool required;
    } cases[] = {
        {"below both", manifest("2.0.0", "1.5.0"), true},
        {"below the version only", manifest("2.0.0", "0.0.0"), false},
        {"at the minimum", manifest("2.0.0", "1.0.0"), false},
        {"only a store address", manifest("2.0.0", "1.5.0", "", "ms-windows-store://pdp"), true},
        {"no address at all", manifest("2.0.0", "1.5.0", " ", ""), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(manifestRequiresUpdate(c.manifest, QStringLiteral("1.0.0")), c.required);
    }
    UpdateManifest otherPlatform = manifest("2.0.0", "1.5.0");
    otherPlatform.platforms = {{QStringLiteral("macos"), UpdateArtifact{QStringLiteral("https://x/a.dmg"), {}, 0, {}}}};
    EXPECT_FALSE(manifestRequiresUpdate(otherPlatform, QStringLiteral("1.0.0")));
}

TEST(UpdateService, NothingIsRequiredUntilAManifestIsKeptAndEveryChangeIsCounted)
{
    UpdateService service(PreferencesStore::inMemory(), QStringLiteral("1.0.0"));
    service.start();
    EXPECT_FALSE(service.isUpdateRequired());
    const int start = service.changeCounter().value();

    service.keepManifest(manifest("2.0.0", "1.5.0"));
    EXPECT_TRUE(service.isUpdateRequired());
    service.keepManifest(std::nullopt);
    EXPECT_FALSE(service.isUpdateRequired());
    EXPECT_EQ(service.changeCounter().value(), start + 2);
}
