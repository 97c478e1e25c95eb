#include "core/imaging/dicom/dicom_header.h"

#include "core/imaging/dicom/dcmtk_fixture.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::dicomtest;

namespace {

QByteArray grey8(int w, int h)
{
    QByteArray out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.append(char((x * 16 + y * 5) & 0xFF));
    return out;
}

QString jpegFile(const QString &path)
{
    QImage image(16, 16, QImage::Format_RGB888);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixelColor(x, y, QColor(x * 16, y * 16, 128));
    EXPECT_TRUE(image.save(path, "JPEG", 90));
    return path;
}

} // namespace

TEST(DicomHeaderTest, PixelSupportAndCompressionLabel)
{
    if (!hasDcmtk())
        GTEST_SKIP() << "dcmtk not installed";
    DicomMaker maker;
    const QString grey = imageDump(8, 8, 8, 8, 7, 0) + QStringLiteral("(7fe0,0010) OB =pixels.raw\n");
    ASSERT_FALSE(maker.make(grey, grey8(8, 8), {QStringLiteral("+te")}, QStringLiteral("g.dcm")).isEmpty());

    struct Row {
        const char *name;
        QByteArray bytes;
        DicomPixelSupport support;
        QString label;
    };
    std::vector<Row> rows = {
        {"native 8-bit", maker.convert(QStringLiteral("dcmconv"), {}, QStringLiteral("g.dcm"), QStringLiteral("n.dcm")),
         DicomPixelSupport::supported, QStringLiteral("1.2.840.10008.1.2.1")},
        {"rows 0", maker.make(imageDump(0, 8, 8, 8, 7, 0) + QStringLiteral("(7fe0,0010) OB =pixels.raw\n"), grey8(8, 8)),
         DicomPixelSupport::noImage, QStringLiteral("1.2.840.10008.1.2.1")},
        {"no pixel data", maker.make(imageDump(8, 8, 8, 8, 7, 0)), DicomPixelSupport::noImage,
         QStringLiteral("1.2.840.10008.1.2.1")},
        {"12 bits allocated",
         maker.make(imageDump(2, 2, 12, 12, 11, 0) + QStringLiteral("(7fe0,0010) OW =pixels.raw\n"), le16s({1, 2, 3, 4})),
         DicomPixelSupport::unsupported, QStringLiteral("1.2.840.10008.1.2.1")},
        {"RLE", maker.convert(QStringLiteral("dcmcrle"), {}, QStringLiteral("g.dcm"), QStringLiteral("r.dcm")),
         DicomPixelSupport::supported, QStringLiteral("RLE")},
        {"JPEG-LS", maker.convert(QStringLiteral("dcmcjpls"), {}, QStringLiteral("g.dcm"), QStringLiteral("l.dcm")),
         DicomPixelSupport::unsupported, QStringLiteral("JPEG-LS")},
        {"JPEG lossless +el",
         maker.convert(QStringLiteral("dcmcjpeg"), {QStringLiteral("+el")}, QStringLiteral("g.dcm"),
                       QStringLiteral("e.dcm")),
         DicomPixelSupport::unsupported, QStringLiteral("JPEG Lossless")},
        {"JPEG lossless +e1",
         maker.convert(QStringLiteral("dcmcjpeg"), {QStringLiteral("+e1")}, QStringLiteral("g.dcm"),
                       QStringLiteral("f.dcm")),
         DicomPixelSupport::unsupported, QStringLiteral("JPEG Lossless")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.bytes.isEmpty());
        const auto h = readDicomHeader(row.bytes);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->pixelSupport, row.support);
        EXPECT_EQ(h->compressionLabel(), row.label);
    }

    // native data under a JPEG syntax
    const QByteArray nativeUnderJpeg = RawWriter::part10(RawWriter::meta("1.2.840.10008.1.2.4.50"),
                                                         RawWriter()
                                                             .element(0x0028, 0x0010, "US", le16s({1}))
                                                             .element(0x0028, 0x0011, "US", le16s({2}))
                                                             .element(0x7FE0, 0x0010, "OW", le16s({1, 2}))
                                                             .bytes());
    EXPECT_EQ(readDicomHeader(nativeUnderJpeg)->pixelSupport, DicomPixelSupport::unsupported);

    const QString jpeg = jpegFile(maker.path(QStringLiteral("in.jpg")));
    ASSERT_TRUE(
        runTool(QStringLiteral("img2dcm"),
                {QStringLiteral("-k"), QStringLiteral("0008,0060=OT"), jpeg, maker.path(QStringLiteral("i.dcm"))}));
    const auto fromJpeg = readDicomHeader(readFile(maker.path(QStringLiteral("i.dcm"))));
    ASSERT_TRUE(fromJpeg);
    EXPECT_EQ(fromJpeg->transferSyntaxUid, QStringLiteral("1.2.840.10008.1.2.4.50"));
    EXPECT_EQ(fromJpeg->pixelSupport, DicomPixelSupport::supported);
    EXPECT_EQ(fromJpeg->modality, QStringLiteral("OT"));
    EXPECT_FALSE(fromJpeg->radiographType());

    EXPECT_FALSE(readDicomHeader(QByteArray(128, '\0') + "DICM"));
    EXPECT_FALSE(readDicomHeader("not dicom at all"));
}

TEST(DicomHeaderTest, FieldsAndCharacterSets)
{
    const QByteArray persianName = QStringLiteral("رضایی^علی").toUtf8();
    const QByteArray utf8 = RawWriter()
                                .element(0x0008, 0x0005, "CS", "ISO_IR 192")
                                .element(0x0008, 0x0020, "DA", "20200101")
                                .element(0x0008, 0x0021, "DA", "2021.03.07")
                                .element(0x0008, 0x0022, "DA", "20210230")
                                .element(0x0008, 0x0031, "TM", "101500")
                                .element(0x0008, 0x0060, "CS", "px ")
                                .element(0x0010, 0x0010, "PN", persianName + ' ')
                                .element(0x0010, 0x0020, "LO", QStringLiteral("۱۲۳").toUtf8())
                                .element(0x0010, 0x0030, "DA", "19850412")
                                .element(0x0018, 0x1164, "DS", "0.2\\0.2")
                                .element(0x0028, 0x0030, "DS", "0.1\\0.1 ")
                                .bytes();
    const auto h = readDicomHeader(utf8);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->patientName, QStringLiteral("رضایی^علی"));
    EXPECT_EQ(h->displayPatientName(), QStringLiteral("علی رضایی"));
    EXPECT_EQ(h->patientId, QStringLiteral("۱۲۳"));
    EXPECT_EQ(h->modality, QStringLiteral("PX"));
    EXPECT_EQ(h->radiographType(), RadiographType::panoramic);
    EXPECT_EQ(h->pixelSpacing, QStringLiteral("0.1\\0.1"));
    EXPECT_EQ(h->birthDate, QDateTime(QDate(1985, 4, 12), QTime(0, 0), Qt::LocalTime));
    // acquisition date 30 February does not parse; content has none; the series pair is next
    EXPECT_EQ(h->capturedAt, QDateTime(QDate(2021, 3, 7), QTime(10, 15), Qt::LocalTime));
    EXPECT_EQ(h->pixelSupport, DicomPixelSupport::noImage);

    const QByteArray latin = RawWriter()
                                 .element(0x0008, 0x002A, "DT", "20190102030405+0330")
                                 .element(0x0008, 0x0022, "DA", "20200101")
                                 .element(0x0010, 0x0010, "PN", "M\xFCller^J\xF6rg")
                                 .element(0x0018, 0x1164, "DS", "0.2\\0.2")
                                 .bytes();
    const auto l = readDicomHeader(latin);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->patientName, QStringLiteral("Müller^Jörg"));
    EXPECT_EQ(l->capturedAt, QDateTime(QDate(2019, 1, 2), QTime(3, 4, 5), Qt::LocalTime));
    EXPECT_EQ(l->pixelSpacing, QStringLiteral("0.2\\0.2"));
    EXPECT_FALSE(l->modality);
}

TEST(DicomHeaderTest, DatesAndTimes)
{
    struct Row {
        const char *name;
        QString text;
        std::optional<QString> time;
        std::optional<QDateTime> expected;
    } rows[] = {
        {"dotted", QStringLiteral("2021.03.07"), std::nullopt, QDateTime(QDate(2021, 3, 7), QTime(0, 0), Qt::LocalTime)},
        {"dashed", QStringLiteral("2021-03-07"), std::nullopt, QDateTime(QDate(2021, 3, 7), QTime(0, 0), Qt::LocalTime)},
        {"30 February", QStringLiteral("20210230"), std::nullopt, std::nullopt},
        {"1899", QStringLiteral("18991231"), std::nullopt, std::nullopt},
        {"month 13", QStringLiteral("20211301"), std::nullopt, std::nullopt},
        {"short", QStringLiteral("2021030"), std::nullopt, std::nullopt},
        {"letters", QStringLiteral("2021O307"), std::nullopt, std::nullopt},
        {"Persian digits", QStringLiteral("۲۰۲۱۰۳۰۷"), std::nullopt,
         QDateTime(QDate(2021, 3, 7), QTime(0, 0), Qt::LocalTime)},
        {"time 1230", QStringLiteral("20210307"), QStringLiteral("1230"),
         QDateTime(QDate(2021, 3, 7), QTime(12, 30, 0), Qt::LocalTime)},
        {"time 123060", QStringLiteral("20210307"), QStringLiteral("123060"),
         QDateTime(QDate(2021, 3, 7), QTime(12, 30, 59), Qt::LocalTime)},
        {"time 2460", QStringLiteral("20210307"), QStringLiteral("2460"),
         QDateTime(QDate(2021, 3, 7), QTime(0, 0, 0), Qt::LocalTime)},
        {"time with colons and fraction", QStringLiteral("20210307"), QStringLiteral("08:05:09.123"),
         QDateTime(QDate(2021, 3, 7), QTime(8, 5, 9), Qt::LocalTime)},
        {"malformed time", QStringLiteral("20210307"), QStringLiteral("ab"),
         QDateTime(QDate(2021, 3, 7), QTime(0, 0), Qt::LocalTime)},
        {"offset dropped", QStringLiteral("202103071230+0330"), std::nullopt,
         QDateTime(QDate(2021, 3, 7), QTime(12, 30), Qt::LocalTime)},
        {"date-time ignores the time argument", QStringLiteral("2021030706"), QStringLiteral("1230"),
         QDateTime(QDate(2021, 3, 7), QTime(6, 0), Qt::LocalTime)},
    };
    for (const Row &row : rows)
        EXPECT_EQ(parseDicomDateTime(row.text, row.time), row.expected) << row.name;
}

TEST(DicomHeaderTest, DisplayNamesAndFilmTypes)
{
    struct Row {
        QString name;
        std::optional<QString> expected;
    } rows[] = {
        {QStringLiteral("Vezize^Ali^M"), QStringLiteral("Ali Vezize")},
        {QStringLiteral("^Ali"), QStringLiteral("Ali")},
        {QStringLiteral("Vezize"), QStringLiteral("Vezize")},
        {QStringLiteral("^^^=Rezaei^Ali"), QStringLiteral("Ali Rezaei")},
        {QStringLiteral(" ^ = "), std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(dicomDisplayName(row.name), row.expected) << row.name.toStdString();

    EXPECT_EQ(radiographTypeForModality(QStringLiteral(" io")), RadiographType::periapical);
    EXPECT_EQ(radiographTypeForModality(QStringLiteral("CT")), RadiographType::cbct);
    EXPECT_EQ(radiographTypeForModality(QStringLiteral("XC")), RadiographType::intraoralPhoto);
    EXPECT_FALSE(radiographTypeForModality(QStringLiteral("DX")));
    EXPECT_FALSE(radiographTypeForModality(std::nullopt));
}

TEST(DicomHeaderTest, NameTokensFoldArabicForms)
{
    // Arabic yeh and kaf fold to Persian, diacritics and joiners go, one-letter pieces are dropped
    EXPECT_EQ(
        nameTokens(QStringLiteral("علي\u064E كاظمي-زاده A. O'Neil")),
        (QStringList{QStringLiteral("علی"), QStringLiteral("کاظمی"), QStringLiteral("زاده"), QStringLiteral("neil")}));
    EXPECT_EQ(nameTokens(QStringLiteral("فاطمة أحمدی\u200Cنژاد")),
              (QStringList{QStringLiteral("فاطمه"), QStringLiteral("احمدینژاد")}));
}

TEST(DicomHeaderTest, PatientMatching)
{
    const QDateTime born(QDate(1990, 5, 1), QTime(0, 0), Qt::LocalTime);
    const QDateTime other(QDate(1991, 5, 1), QTime(0, 0), Qt::LocalTime);
    const DicomPatientRecord aliRezaee{QStringLiteral("rec-1"), QStringLiteral("12345"),  born,
                                       QStringLiteral("Ali"),   QStringLiteral("Rezaee"), std::nullopt};
    const DicomPatientRecord persian{QStringLiteral("rec-2"), std::nullopt, born, QStringLiteral("علی"),
                                     QStringLiteral("رضایی"), std::nullopt};
    const DicomPatientRecord persianNoBirth{QStringLiteral("rec-3"), std::nullopt, std::nullopt, QStringLiteral("علی"),
                                            QStringLiteral("رضایی"), std::nullopt};
    struct Row {
        const char *name;
        DicomObjectPatient object;
        DicomPatientRecord record;
        DicomPatientMatch expected;
    } rows[] = {
        {"Persian-digit id matches the national id before anything else",
         {QStringLiteral("۱۲۳-۴۵"), QStringLiteral("OTHER^NAME"), other},
         aliRezaee,
         DicomPatientMatch::same},
        {"id matches the record id", {QStringLiteral("REC 1"), std::nullopt, other}, aliRezaee, DicomPatientMatch::same},
        {"differing birth dates",
         {std::nullopt, QStringLiteral("REZAEE^ALI"), other},
         aliRezaee,
         DicomPatientMatch::different},
        {"LEE^AN against Li Lee",
         {std::nullopt, QStringLiteral("LEE^AN"), std::nullopt},
         {QStringLiteral("r"), std::nullopt, std::nullopt, QStringLiteral("Li"), QStringLiteral("Lee"), std::nullopt},
         DicomPatientMatch::different},
        {"ALIREZA^ against Ali Reza",
         {std::nullopt, QStringLiteral("ALIREZA^"), std::nullopt},
         {QStringLiteral("r"), std::nullopt, std::nullopt, QStringLiteral("Ali"), QStringLiteral("Reza"), std::nullopt},
         DicomPatientMatch::same},
        {"REZAIE^ALI, one substitution",
         {std::nullopt, QStringLiteral("REZAIE^ALI"), std::nullopt},
         aliRezaee,
         DicomPatientMatch::same},
        {"VEZIZE^ALI, three substitutions",
         {std::nullopt, QStringLiteral("VEZIZE^ALI"), std::nullopt},
         aliRezaee,
         DicomPatientMatch::different},
        {"family known but no given token known",
         {std::nullopt, QStringLiteral("REZAEE^HASSAN"), std::nullopt},
         aliRezaee,
         DicomPatientMatch::different},
        {"preferred name counts",
         {std::nullopt, QStringLiteral("SMITH^BOB"), std::nullopt},
         {QStringLiteral("r"), std::nullopt, std::nullopt, QStringLiteral("Robert"), QStringLiteral("Smith"),
          QStringLiteral("Bob")},
         DicomPatientMatch::same},
        {"Latin name, Persian record, same birth date",
         {std::nullopt, QStringLiteral("REZAEE^ALI"), born},
         persian,
         DicomPatientMatch::same},
        {"Latin name, Persian record, no birth date",
         {std::nullopt, QStringLiteral("REZAEE^ALI"), std::nullopt},
         persianNoBirth,
         DicomPatientMatch::unknown},
        {"Arabic spelling of a Persian record",
         {std::nullopt, QStringLiteral("رضايي^علي"), std::nullopt},
         persianNoBirth,
         DicomPatientMatch::same},
        {"Persian group beside a Latin group",
         {std::nullopt, QStringLiteral("SMITH^JOHN=رضایی^علی"), std::nullopt},
         persianNoBirth,
         DicomPatientMatch::same},
    };
    for (const Row &row : rows)
        EXPECT_EQ(matchDicomPatient(row.object, row.record), row.expected) << row.name;
}
