#include "domain/catalogs/device_catalog.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// The 1-based catalogue row a path names, 0 for none.
int rowFor(const QString &path)
{
    const DeviceProfile *profile = matchDeviceForPath(path);
    return profile ? static_cast<int>(profile - deviceCatalog().constData()) + 1 : 0;
}

} // namespace

TEST(DevicePathMatch, FirstRowWithAKeywordInTheLowerCasedPath)
{
    struct Case {
        const char *path;
        int row;
    } cases[] = {
        {R"(C:\ProgramData\Planmeca\Romexis\Export)", 16},
        {R"(D:\EzDent\romexis-bridge\out)", 1}, // both rows match; the earlier one wins
        {R"(C:\Images\DR730\today)", 7},
        {R"(C:\Program Files\CS Imaging\export)", 15},
        {R"(C:\Users\Public\CSImaging8)", 15},
        {R"(C:\Vista\images)", 0}, // the brand word alone is no path keyword
        {R"(C:\Users\dr\Pictures\VistaSoft)", 9},
        {R"(C:\Sidexis\Export)", 17},
        {R"(C:\DTX Studio\export)", 18},
        {R"(C:\Users\dr\Documents\scans)", 0},
        {"", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(rowFor(QString::fromUtf8(c.path)), c.row);
    }
}

TEST(DevicePathMatch, VendorLockedRowsHaveNoBrandKey)
{
    const QList<DeviceProfile> &catalog = deviceCatalog();
    ASSERT_EQ(catalog.size(), 18);
    for (int i = 0; i < 18; ++i) {
        SCOPED_TRACE(i + 1);
        const bool locked = i >= 16;
        EXPECT_EQ(catalog[i].vendorOnly, locked);
        EXPECT_EQ(catalog[i].twainHint.isEmpty(), locked);
    }
}
