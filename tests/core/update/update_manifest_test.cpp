#include "core/errors/format_exception.h"
#include "core/update/update_manifest.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QString q(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(UpdateManifest, ReadsEachKeyByItsRuleAndRefusesWhatIsNoManifest)
{
    const UpdateManifest m = UpdateManifest::parse(q(R"({
        "version": "1.3.0", "minSupportedVersion": "1.2.5", "extra": 1,
        "notes": {"en": "Fixes", "fa": "", "de": 7},
        "platforms": {
            "windows": {"url": "https://d/setup.exe", "sha256": "AB", "sizeBytes": 1200, "storeUrl": ""},
            "macos": "not an object",
            "linux": {"sizeBytes": 12.5},
            "android": {"sizeBytes": "1200", "url": ""}
        }})"));
    EXPECT_EQ(m.version, q("1.3.0"));
    EXPECT_EQ(m.minSupportedVersion, q("1.2.5"));
    EXPECT_EQ(m.notes, (std::vector<std::pair<QString, QString>>{{q("en"), q("Fixes")}}));
    ASSERT_EQ(m.platforms.size(), 3u);
    EXPECT_EQ(m.platforms[0].first, q("windows"));
    EXPECT_EQ(m.platforms[0].second, (UpdateArtifact{q("https://d/setup.exe"), q("AB"), 1200, std::nullopt}));
    EXPECT_EQ(m.platforms[1].first, q("linux"));
    EXPECT_EQ(m.platforms[1].second, UpdateArtifact{}); // a fractional size is absent
    EXPECT_EQ(m.platforms[2].second, UpdateArtifact{}); // a size written as text, an empty url
    EXPECT_EQ(m.notesFor(q("fa")), q("Fixes")); // the empty Persian notes fall back to English
    EXPECT_EQ(m.notesFor(q("en")), q("Fixes"));

    const UpdateManifest bare = UpdateManifest::parse(q(R"({"version":"2.0.0","notes":[],"platforms":3})"));
    EXPECT_EQ(bare.minSupportedVersion, q("0.0.0"));
    EXPECT_TRUE(bare.notes.empty());
    EXPECT_TRUE(bare.platforms.empty());
    EXPECT_EQ(bare.notesFor(q("fa")), QString());
    for (const char *running : {"1.0.0", "2.0.0", "3.0.0"})
        EXPECT_EQ(evaluateUpdate(q(running), bare), UpdateStatus::none);

    const struct {
        const char *text;
        const char *message;
    } refused[] = {
        {"[1,2]", "update manifest is not a JSON object"},
        {R"({"version":""})", "update manifest has no version"},
        {R"({"version":3})", "update manifest has no version"},
        {R"({"minSupportedVersion":"1.0.0"})", "update manifest has no version"},
        {"{not json", nullptr},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.text);
        try {
            UpdateManifest::parse(q(r.text));
            ADD_FAILURE() << "accepted";
        } catch (const FormatException &e) {
            if (r.message) {
                EXPECT_EQ(e.message(), q(r.message));
            }
        }
    }
}

TEST(UpdateManifest, VersionsParseAndCompareAsNumbers)
{
    using Triple = std::array<qint64, 3>;
    EXPECT_EQ(tryParseSemver(q("1.4.0-beta.2")), (Triple{1, 4, 0}));
    EXPECT_EQ(tryParseSemver(q("  v1.4.0+17")), (Triple{1, 4, 0}));
    for (const char *bad : {"1.4", "V1.4.0", "x1.4.0", "1..4", "", "1.4.99999999999999999999"})
        EXPECT_FALSE(tryParseSemver(q(bad))) << bad;

    const struct {
        const char *a;
        const char *b;
        bool below;
    } cases[] = {
        {"1.9.9", "1.10.0", true}, {"1.10.0", "1.9.9", false}, {"1.4.0-beta", "1.4.0", false},
        {"1.4.0", "v1.4.0", false}, {"1.4", "9.9.9", false}, {"0.0.1", "1.4", false},
        {"1.2.3", "1.2.4", true},  {"1.2.3", "1.2.3", false}, {"2.0.0", "99999999999999999999.0.0", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(semverIsBelow(q(c.a), q(c.b)), c.below) << c.a << " < " << c.b;
}

TEST(UpdateManifest, TheVerdictNeedsAWindowsArtifactWithAnAddress)
{
    const auto manifest = [](const char *min, const char *artifact) {
        return UpdateManifest::parse(
            QStringLiteral(R"({"version":"1.3.0","minSupportedVersion":"%1","platforms":{"windows":%2}})")
                .arg(q(min), q(artifact)));
    };
    const struct {
        const char *what;
        const char *running;
        const char *min;
        const char *artifact;
        UpdateStatus status;
    } cases[] = {
        {"below the minimum", "1.2.0", "1.2.5", R"({"url":"https://d/s.exe"})", UpdateStatus::required},
        {"at the minimum", "1.2.0", "1.2.0", R"({"url":"https://d/s.exe"})", UpdateStatus::available},
        {"store address alone", "1.2.0", "1.2.0", R"({"storeUrl":"https://store/p"})", UpdateStatus::available},
        {"no address", "1.2.0", "1.2.5", R"({"sha256":"ab"})", UpdateStatus::none},
        {"already at the latest, minimum above it", "1.3.0", "1.4.0", R"({"url":"https://d/s.exe"})",
         UpdateStatus::none},
        {"running version unparseable", "dev", "1.2.5", R"({"url":"https://d/s.exe"})", UpdateStatus::none},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(evaluateUpdate(q(c.running), manifest(c.min, c.artifact)), c.status);
    }
    EXPECT_EQ(evaluateUpdate(q("1.0.0"), std::nullopt), UpdateStatus::none);
    const UpdateManifest mac = UpdateManifest::parse(q(R"({"version":"9.0.0","platforms":{"macos":{"url":"https://d"}}})"));
    EXPECT_EQ(evaluateUpdate(q("1.0.0"), mac), UpdateStatus::none);
}

TEST(UpdateManifest, ASnoozeHoldsForItsVersionForLessThanThreeDays)
{
    const QDateTime at(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    const auto v = [](const char *s) { return std::optional<QString>(q(s)); };
    EXPECT_TRUE(isUpdateSnoozed(at.addSecs(72 * 3600 - 1), at, v("1.3.0"), q("1.3.0")));
    EXPECT_FALSE(isUpdateSnoozed(at.addSecs(72 * 3600), at, v("1.3.0"), q("1.3.0"))); // exactly 3 days ends it
    EXPECT_TRUE(isUpdateSnoozed(at.addSecs(-3600), at, v("1.3.0"), q("1.3.0"))); // a clock set back
    EXPECT_FALSE(isUpdateSnoozed(at.addSecs(60), at, v("1.3.0"), q("1.3.1")));
    EXPECT_FALSE(isUpdateSnoozed(at.addSecs(60), std::nullopt, v("1.3.0"), q("1.3.0")));
    EXPECT_FALSE(isUpdateSnoozed(at.addSecs(60), at, std::nullopt, q("1.3.0")));
}
