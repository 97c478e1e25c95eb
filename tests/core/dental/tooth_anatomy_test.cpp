#include "core/dental/tooth_anatomy.h"
#include "core/errors/app_exception.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orvik;

namespace {

std::vector<int> allTeeth()
{
    std::vector<int> teeth;
    for (int q = 1; q <= 8; ++q)
        for (int p = 1; p <= (q <= 4 ? 8 : 5); ++p)
            teeth.push_back(q * 10 + p);
    return teeth;
}

} // namespace

TEST(ToothAnatomy, ArchSideAndKindByQuadrantAndPosition)
{
    struct Case {
        int fdi;
        ToothKind kind;
        bool upper, right, primary;
    };
    const Case cases[] = {
        {11, ToothKind::centralIncisor, true, true, false},  {14, ToothKind::firstPremolar, true, true, false},
        {21, ToothKind::centralIncisor, true, false, false}, {38, ToothKind::thirdMolar, false, false, false},
        {45, ToothKind::secondPremolar, false, true, false}, {53, ToothKind::canine, true, true, true},
        {54, ToothKind::firstMolar, true, true, true},       {55, ToothKind::secondMolar, true, true, true},
        {61, ToothKind::centralIncisor, true, false, true},  {72, ToothKind::lateralIncisor, false, false, true},
        {85, ToothKind::secondMolar, false, true, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ToothAnatomy::kind(c.fdi), c.kind) << c.fdi;
        EXPECT_EQ(ToothAnatomy::isUpper(c.fdi), c.upper) << c.fdi;
        EXPECT_EQ(ToothAnatomy::isRight(c.fdi), c.right) << c.fdi;
        EXPECT_EQ(ToothAnatomy::isPrimary(c.fdi), c.primary) << c.fdi;
    }
}

TEST(ToothAnatomy, EveryToothHasDimensionsRootsAndTilt)
{
    const auto teeth = allTeeth();
    ASSERT_EQ(teeth.size(), 52u);
    for (int fdi : teeth) {
        const ToothDims d = ToothAnatomy::dims(fdi);
        EXPECT_GT(d.crownHeight, 0) << fdi;
        EXPECT_GT(d.rootLength, 0) << fdi;
        EXPECT_GT(d.width, 0) << fdi;
        EXPECT_GT(d.depth, 0) << fdi;
        ASSERT_FALSE(d.roots.roots.isEmpty()) << fdi;
        if (d.roots.roots.size() == 1) {
            EXPECT_EQ(d.roots.trunk, 0) << fdi;
        }
        // mirror teeth of one arch share their anatomy
        const int mirror = (fdi / 10 % 2 == 1 ? fdi + 10 : fdi - 10);
        EXPECT_EQ(ToothAnatomy::dims(mirror).width, d.width) << fdi;
        EXPECT_EQ(ToothAnatomy::buccalTiltDeg(mirror), ToothAnatomy::buccalTiltDeg(fdi)) << fdi;
    }
}

TEST(ToothAnatomy, DimensionsAndRootsFollowTheTables)
{
    const ToothDims upperCentral = ToothAnatomy::dims(11);
    EXPECT_EQ(upperCentral.crownHeight, 10.5);
    EXPECT_EQ(upperCentral.rootLength, 13.0);
    EXPECT_EQ(upperCentral.width, 8.5);
    EXPECT_EQ(upperCentral.depth, 7.0);
    EXPECT_EQ(upperCentral.roots.roots.first().widthScale, 0.8);

    const ToothDims lowerFirstMolar = ToothAnatomy::dims(46);
    EXPECT_EQ(lowerFirstMolar.roots.roots.size(), 2);
    EXPECT_EQ(lowerFirstMolar.roots.trunk, 2.5);
    EXPECT_EQ(lowerFirstMolar.roots.roots[1].dx, -0.45);
    EXPECT_EQ(lowerFirstMolar.roots.roots[1].depthScale, 0.78);
    EXPECT_EQ(lowerFirstMolar.width, 11.0);

    const ToothDims upperFirstMolar = ToothAnatomy::dims(16);
    EXPECT_EQ(upperFirstMolar.roots.roots.size(), 3);
    EXPECT_EQ(upperFirstMolar.roots.roots[2].dz, -0.5);
    EXPECT_EQ(ToothAnatomy::dims(44).roots.roots.size(), 1);

    const ToothDims upperFirstPremolar = ToothAnatomy::dims(24);
    EXPECT_EQ(upperFirstPremolar.roots.roots.size(), 2);
    EXPECT_EQ(upperFirstPremolar.roots.trunk, 3.0);
    EXPECT_EQ(upperFirstPremolar.roots.roots[0].dz, 0.38);

    const ToothDims primaryLowerSecondMolar = ToothAnatomy::dims(75);
    EXPECT_EQ(primaryLowerSecondMolar.crownHeight, 5.5);
    EXPECT_EQ(primaryLowerSecondMolar.width, 10.0);
    EXPECT_EQ(primaryLowerSecondMolar.roots.roots.size(), 2);
    EXPECT_EQ(ToothAnatomy::dims(63).rootLength, 13.5);
}

TEST(ToothAnatomy, CuspsByKindScaledForThirdMolarsAndPrimaryTeeth)
{
    auto heights = [](int fdi) {
        std::vector<double> h;
        for (const Cusp &c : ToothAnatomy::cusps(fdi))
            h.push_back(c.height);
        return h;
    };
    const struct {
        int fdi;
        std::vector<double> heights;
    } cases[] = {
        {11, {}},
        {22, {}},
        {13, {2.4}},
        {14, {1.9, 1.5}},
        {44, {1.9, 0.7}},
        {35, {1.7, 1.4}},
        {26, {1.6, 1.3, 1.8, 1.0}},
        {36, {1.5, 1.3, 1.0, 1.7, 1.5}},
        {47, {1.5, 1.2, 1.6, 1.1}},
        {18, {1.2, 0.96, 1.28, 0.88}},
        {85, {1.125, 0.9, 1.2, 0.825}},
        {64, {1.2, 0.975, 1.35, 0.75}},
        {83, {1.8}},
    };
    for (const auto &c : cases) {
        const auto got = heights(c.fdi);
        ASSERT_EQ(got.size(), c.heights.size()) << c.fdi;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_DOUBLE_EQ(got[i], c.heights[i]) << c.fdi << " cusp " << i;
    }
    const QList<Cusp> lowerFirst = ToothAnatomy::cusps(46);
    EXPECT_EQ(lowerFirst[2].x, -0.6);
    EXPECT_EQ(lowerFirst[2].z, 0.15);

    // each call hands out its own list
    QList<Cusp> mine = ToothAnatomy::cusps(17);
    mine[0].height = 99;
    EXPECT_EQ(ToothAnatomy::cusps(17)[0].height, 1.5);
}

TEST(ToothAnatomy, BuccalTiltByKindAndArch)
{
    const struct {
        int fdi;
        double tilt;
    } cases[] = {{11, 14}, {31, 5}, {13, 9}, {43, 3}, {15, 4}, {34, 0}, {16, 5}, {36, -6}, {48, -6}, {55, 5}, {84, -6}};
    for (const auto &c : cases)
        EXPECT_EQ(ToothAnatomy::buccalTiltDeg(c.fdi), c.tilt) << c.fdi;
}

TEST(ToothAnatomy, NumbersOutsideTheDentitionAreRefused)
{
    for (int fdi : {0, 10, 19, 49, 56, 86, 90, -11, 100})
        EXPECT_THROW(ToothAnatomy::kind(fdi), AppException) << fdi;
    EXPECT_THROW(ToothAnatomy::dims(59), AppException);
    EXPECT_THROW(ToothAnatomy::cusps(9), AppException);
}
