#include "core/imaging/image_annotations.h"
#include "core/imaging/image_geometry.h"
#include "core/imaging/pixel_calibration.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

void expectNear(NPoint a, NPoint b, const std::string &what)
{
    EXPECT_NEAR(a.x, b.x, 1e-12) << what;
    EXPECT_NEAR(a.y, b.y, 1e-12) << what;
}

TEST(ViewGeometry, ViewAndSourceAreInversesForEveryOrientation)
{
    const NPoint p{0.25, 0.1};
    for (int r = 0; r < 4; ++r)
        for (int f = 0; f < 4; ++f) {
            const ViewGeometry g{ImageRotation(r), bool(f & 1), bool(f & 2)};
            expectNear(g.toSource(g.toView(p)), p, "rotation " + std::to_string(r) + " flips " + std::to_string(f));
            expectNear(g.toView(g.toSource(p)), p, "back, rotation " + std::to_string(r));
        }
    expectNear(ViewGeometry{ImageRotation::r90}.toView(p), {0.9, 0.25}, "r90");
    expectNear(ViewGeometry{ImageRotation::r270}.toView(p), {0.1, 0.75}, "r270");
    expectNear(ViewGeometry{ImageRotation::r0, true, false}.toView(p), {0.75, 0.1}, "flipH");
    expectNear(ViewGeometry{ImageRotation::r90, true, false}.toView(p), {0.9, 0.75}, "flipH then r90");

    const NRect box = ViewGeometry{ImageRotation::r180}.rectToView({0.1, 0.2, 0.3, 0.4});
    EXPECT_NEAR(box.x, 0.6, 1e-12);
    EXPECT_NEAR(box.y, 0.4, 1e-12);
    EXPECT_NEAR(box.w, 0.3, 1e-12);
    EXPECT_NEAR(box.h, 0.4, 1e-12);
    EXPECT_EQ(ViewGeometry{ImageRotation::r90}.viewSize(40, 30), std::make_pair(30.0, 40.0));
}

TEST(ViewGeometry, FindingsMoveWithTheirBoxes)
{
    AiFinding boxed;
    boxed.tooth = 16;
    boxed.condition = QStringLiteral("CARIES");
    boxed.box = AiBox{0.1, 0.2, 0.3, 0.4};
    AiFinding loose;
    loose.tooth = 21;
    const QList<AiFinding> findings{boxed, loose};

    const QList<AiFinding> same = findingsToView(findings, ViewGeometry{});
    EXPECT_TRUE(same.isSharedWith(findings));

    const QList<AiFinding> turned = findingsToView(findings, ViewGeometry{ImageRotation::r180});
    ASSERT_EQ(turned.size(), 2);
    EXPECT_EQ(turned[0].tooth, 16);
    EXPECT_EQ(turned[0].condition, QStringLiteral("CARIES"));
    EXPECT_NEAR(turned[0].box->x, 0.6, 1e-12);
    EXPECT_NEAR(turned[0].box->y, 0.4, 1e-12);
    EXPECT_EQ(turned[1], loose);
    const QList<AiFinding> back = findingsToSource(turned, ViewGeometry{ImageRotation::r180});
    EXPECT_NEAR(back[0].box->x, 0.1, 1e-12);
    EXPECT_NEAR(back[0].box->h, 0.4, 1e-12);
}

TEST(PixelCalibration, Constructors)
{
    using PC = PixelCalibration;
    EXPECT_EQ(PC::fromDicomPixelSpacing(QStringLiteral("0.1\\0.1")), (PC{0.1, CalibrationSource::dicom}));
    EXPECT_EQ(PC::fromDicomPixelSpacing(QStringLiteral(" 0.05 , 0.05")), (PC{0.05, CalibrationSource::dicom}));
    for (const char *bad : {"abc", "0", "-0.1\\0.1", "", "nan"})
        EXPECT_EQ(PC::fromDicomPixelSpacing(QString::fromLatin1(bad)), std::nullopt) << bad;
    EXPECT_EQ(PC::fromDicomPixelSpacing(std::nullopt), std::nullopt);

    EXPECT_EQ(PC::fromPixelPitchMicrons(18.5), (PC{0.0185, CalibrationSource::sensor}));
    EXPECT_EQ(PC::fromPixelPitchMicrons(0), PC::none());
    EXPECT_EQ(PC::fromReference(10, 200), (PC{0.05, CalibrationSource::manual}));
    EXPECT_EQ(PC::fromReference(10, 0), PC::none());

    EXPECT_EQ(PC::stored(0.1, QStringLiteral("manual")), (PC{0.1, CalibrationSource::manual}));
    EXPECT_EQ(PC::stored(0.1, QStringLiteral("ruler")), PC::none());
    EXPECT_EQ(PC::stored(0.1, std::nullopt), PC::none());
    EXPECT_EQ(PC::stored(0.1, QStringLiteral("none")), PC::none());
    EXPECT_EQ(PC::stored(-1, QStringLiteral("dicom")), PC::none());
    EXPECT_EQ(calibrationSourceFromCode(QStringLiteral("Dicom")), CalibrationSource::none);
}

TEST(PixelCalibration, LabelsInBothLanguages)
{
    const PixelCalibration tenth{0.1, CalibrationSource::dicom};
    const PixelCalibration half{0.5, CalibrationSource::manual};
    EXPECT_EQ(formatLength(tenth, false, 250), QStringLiteral("25.0 mm"));
    EXPECT_EQ(formatLength(half, false, 250), QStringLiteral("125 mm"));
    EXPECT_EQ(formatLength(PixelCalibration::none(), false, 250), QStringLiteral("250 px"));
    EXPECT_EQ(formatLength(PixelCalibration::none(), false, 249.5), QStringLiteral("250 px"));
    EXPECT_EQ(formatLength(tenth, true, 250), QStringLiteral("۲۵٫۰ میلی\u200Cمتر"));
    EXPECT_EQ(formatLength(PixelCalibration::none(), true, 250), QStringLiteral("۲۵۰ پیکسل"));
    EXPECT_EQ(formatAngle(false, 90), QStringLiteral("90.0°"));
    EXPECT_EQ(formatAngle(true, 45.26), QStringLiteral("۴۵٫۳°"));
}

TEST(ImageAnnotations, MeasuresInSourcePixels)
{
    const LengthMeasurement len{QStringLiteral("l"), {0, 0}, {0.3, 0.4}};
    EXPECT_DOUBLE_EQ(len.lengthPx(100, 100), 50);
    const AngleMeasurement right{QStringLiteral("a"), {0, 0.5}, {0.5, 0.5}, {0.5, 0}};
    EXPECT_NEAR(right.degrees(100, 100), 90, 1e-9);
    EXPECT_EQ(annotationLabel(right, PixelCalibration::none(), false, 100, 100), QStringLiteral("90.0°"));
    // normalised points on a non-square image give a different angle
    const AngleMeasurement diag{QStringLiteral("d"), {1, 0.5}, {0.5, 0.5}, {1, 0}};
    EXPECT_NEAR(diag.degrees(100, 100), 45, 1e-9);
    EXPECT_NEAR(diag.degrees(100, 200), 63.43494882292201, 1e-9);
    EXPECT_EQ(AngleMeasurement({QStringLiteral("z"), {0.5, 0.5}, {0.5, 0.5}, {1, 1}}).degrees(10, 10), 0);
    EXPECT_EQ(annotationLabel(len, PixelCalibration{0.1, CalibrationSource::sensor}, false, 100, 100),
              QStringLiteral("5.0 mm"));
}

TEST(ImageAnnotations, JsonFormAndLenientReading)
{
    EXPECT_EQ(encodeAnnotations({}), std::nullopt);
    const QList<ImageAnnotation> list{
        ArrowAnnotation{QStringLiteral("a1"), {0.1, 0.2}, {0.3, 0.4}, QString()},
        TextAnnotation{QStringLiteral("t1"), {0.5, 0.5}, QString()},
        LengthMeasurement{QStringLiteral("l1"), {0, 0}, {1, 1}},
    };
    const QString text =
        QStringLiteral("{\"v\":1,\"items\":[{\"id\":\"a1\",\"kind\":\"arrow\",\"from\":{\"x\":0.1,\"y\":0.2},\"to\":{"
                       "\"x\":0.3,\"y\":0.4}},"
                       "{\"id\":\"t1\",\"kind\":\"text\",\"at\":{\"x\":0.5,\"y\":0.5},\"text\":\"\"},"
                       "{\"id\":\"l1\",\"kind\":\"length\",\"a\":{\"x\":0.0,\"y\":0.0},\"b\":{\"x\":1.0,\"y\":1.0}}]}");
    EXPECT_EQ(encodeAnnotations(list), text);
    const QList<ImageAnnotation> back = decodeAnnotations(text);
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(std::get<TextAnnotation>(back[1]).text, QString());
    EXPECT_EQ(std::get<ArrowAnnotation>(back[0]).text, std::nullopt);

    struct Case {
        const char *name;
        QString text;
        QStringList ids;
    } cases[] = {
        {"another version",
         QStringLiteral(
             "{\"v\":2,\"items\":[{\"id\":\"x\",\"kind\":\"text\",\"at\":{\"x\":0,\"y\":0},\"text\":\"hi\"}]}"),
         {QStringLiteral("x")}},
        {"unknown kind dropped alone",
         QStringLiteral("{\"items\":[{\"id\":\"p\",\"kind\":\"circle\"},{\"id\":\"q\",\"kind\":\"arrow\",\"from\":{"
                        "\"x\":0,\"y\":0},\"to\":{\"x\":1,\"y\":1},\"text\":5}]}"),
         {QStringLiteral("q")}},
        {"bad point",
         QStringLiteral(
             "{\"items\":[{\"id\":\"p\",\"kind\":\"length\",\"a\":{\"x\":\"0\",\"y\":0},\"b\":{\"x\":0,\"y\":0}}]}"),
         {}},
        {"empty id",
         QStringLiteral("{\"items\":[{\"id\":\"\",\"kind\":\"text\",\"at\":{\"x\":0,\"y\":0},\"text\":\"\"}]}"),
         {}},
        {"text note needs text",
         QStringLiteral("{\"items\":[{\"id\":\"t\",\"kind\":\"text\",\"at\":{\"x\":0,\"y\":0}}]}"),
         {}},
        {"a list", QStringLiteral("[1,2]"), {}},
        {"items not a list", QStringLiteral("{\"items\":{}}"), {}},
        {"broken", QStringLiteral("{\"items\":["), {}},
    };
    for (const Case &c : cases) {
        QStringList ids;
        for (const ImageAnnotation &a : decodeAnnotations(c.text))
            ids.append(annotationId(a));
        EXPECT_EQ(ids, c.ids) << c.name;
    }
    EXPECT_TRUE(decodeAnnotations(std::nullopt).isEmpty());
}

TEST(ImageAnnotations, MovePointKeepsIdAndText)
{
    const ArrowAnnotation arrow{QStringLiteral("a"), {0, 0}, {1, 1}, QStringLiteral("look")};
    const auto moved = std::get<ArrowAnnotation>(movePoint(arrow, 1, {0.5, 0.5}));
    EXPECT_EQ(moved.to, (NPoint{0.5, 0.5}));
    EXPECT_EQ(moved.text, QStringLiteral("look"));
    EXPECT_EQ(std::get<ArrowAnnotation>(movePoint(arrow, 2, {0.5, 0.5})), arrow);
    const TextAnnotation note{QStringLiteral("t"), {0, 0}, QStringLiteral("x")};
    EXPECT_EQ(std::get<TextAnnotation>(movePoint(note, 7, {0.2, 0.3})).at, (NPoint{0.2, 0.3}));
    const AngleMeasurement angle{QStringLiteral("g"), {0, 0}, {1, 1}, {2, 2}};
    EXPECT_EQ(annotationPoints(movePoint(angle, 1, {9, 9})), (QList<NPoint>{{0, 0}, {9, 9}, {2, 2}}));
}

} // namespace
} // namespace orvik
