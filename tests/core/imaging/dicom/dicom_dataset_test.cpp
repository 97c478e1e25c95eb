#include "core/imaging/dicom/dicom_dataset.h"

#include "core/imaging/dicom/dcmtk_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace orvik;
using namespace orvik::dicomtest;

namespace {

const QString kDump = imageDump(2, 3, 16, 16, 15, 0)
    + QStringLiteral("(0010,0010) PN [Doe^Jane]\n"
                     "(0010,0020) LO [ID-77]\n"
                     "(0018,1164) DS [0.1\\0.1]\n"
                     "(7fe0,0010) OW =pixels.raw\n");
const std::vector<quint16> kSamples = {0, 1, 4095, 4096, 32768, 65535};

std::vector<quint16> samplesOf(const DicomDataset &ds)
{
    std::vector<quint16> out;
    for (int i = 0;; ++i) {
        const auto w = ds.uint16At(dicom_tag::kPixelData, i);
        if (!w)
            break;
        out.push_back(*w);
    }
    return out;
}

std::vector<DicomTag> datasetTags(const DicomDataset &ds)
{
    std::vector<DicomTag> out;
    for (const auto &[tag, e] : ds.elements)
        if ((tag >> 16) != 0x0002)
            out.push_back(tag);
    return out;
}

} // namespace

TEST(DicomDatasetTest, TransferSyntaxVariantsGiveTheSameElementsAndSamples)
{
    if (!hasDcmtk())
        GTEST_SKIP() << "dcmtk not installed";
    DicomMaker maker;
    ASSERT_FALSE(maker.make(kDump, le16s(kSamples), {QStringLiteral("+te")}, QStringLiteral("src.dcm")).isEmpty());

    struct Row {
        const char *name;
        QString option;
        QString syntax;
        DicomEndian endian;
    } rows[] = {
        {"implicit", QStringLiteral("+ti"), QStringLiteral("1.2.840.10008.1.2"), DicomEndian::little},
        {"explicit little", QStringLiteral("+te"), QStringLiteral("1.2.840.10008.1.2.1"), DicomEndian::little},
        {"explicit big", QStringLiteral("+tb"), QStringLiteral("1.2.840.10008.1.2.2"), DicomEndian::big},
        {"deflated", QStringLiteral("+td"), QStringLiteral("1.2.840.10008.1.2.1.99"), DicomEndian::little},
    };
    std::vector<DicomTag> first;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray bytes =
            maker.convert(QStringLiteral("dcmconv"), {row.option}, QStringLiteral("src.dcm"), QStringLiteral("v.dcm"));
        const auto ds = DicomDataset::parse(bytes);
        ASSERT_TRUE(ds);
        EXPECT_EQ(ds->transferSyntax, row.syntax);
        EXPECT_EQ(samplesOf(*ds), kSamples);
        EXPECT_EQ(ds->element(dicom_tag::kPixelData)->endian, row.endian);
        EXPECT_EQ(ds->string(dicom_tag::kPatientName), QStringLiteral("Doe^Jane"));
        EXPECT_EQ(ds->integer(dicom_tag::kColumns), 3);
        EXPECT_EQ(ds->string(dicom_tag::kImagerPixelSpacing), QStringLiteral("0.1\\0.1"));
        const auto tags = datasetTags(*ds);
        EXPECT_GE(tags.size(), 15u);
        if (first.empty())
            first = tags;
        else
            EXPECT_EQ(tags, first);
    }
}

TEST(DicomDatasetTest, BareDataSetsReadLittleEndianOnly)
{
    if (!hasDcmtk())
        GTEST_SKIP() << "dcmtk not installed";
    DicomMaker maker;
    ASSERT_FALSE(maker.make(kDump, le16s(kSamples), {QStringLiteral("+te")}, QStringLiteral("src.dcm")).isEmpty());

    const QByteArray bareExplicit =
        maker.convert(QStringLiteral("dcmconv"), {QStringLiteral("-F")}, QStringLiteral("src.dcm"), QStringLiteral("a"));
    const auto ds = DicomDataset::parse(bareExplicit);
    ASSERT_TRUE(ds);
    EXPECT_EQ(ds->transferSyntax, QStringLiteral("1.2.840.10008.1.2.1")); // guessed from the VR bytes
    EXPECT_EQ(samplesOf(*ds), kSamples);
    EXPECT_EQ(ds->element(0x00020010), nullptr);

    const QByteArray bareImplicit =
        maker.convert(QStringLiteral("dcmconv"), {QStringLiteral("-F"), QStringLiteral("+ti")},
                      QStringLiteral("src.dcm"), QStringLiteral("b"));
    const auto implicitDs = DicomDataset::parse(bareImplicit);
    ASSERT_TRUE(implicitDs);
    EXPECT_EQ(implicitDs->transferSyntax, QStringLiteral("1.2.840.10008.1.2"));
    EXPECT_EQ(samplesOf(*implicitDs), kSamples);
    EXPECT_EQ(implicitDs->element(dicom_tag::kRows)->vr, QStringLiteral("US"));
    EXPECT_EQ(implicitDs->element(dicom_tag::kPatientName)->vr, QStringLiteral("UN"));

    const QByteArray bareBig = maker.convert(QStringLiteral("dcmconv"), {QStringLiteral("-F"), QStringLiteral("+tb")},
                                             QStringLiteral("src.dcm"), QStringLiteral("c"));
    ASSERT_FALSE(bareBig.isEmpty());
    EXPECT_FALSE(DicomDataset::parse(bareBig));
}

TEST(DicomDatasetTest, UndefinedLengthSequencesAreSteppedOver)
{
    if (!hasDcmtk())
        GTEST_SKIP() << "dcmtk not installed";
    DicomMaker maker;
    const QString dump = QStringLiteral("(0008,0016) UI =CTImageStorage\n"
                                        "(0008,0018) UI [1.2.3.4]\n"
                                        "(0008,1115) SQ (Sequence with explicit length #=1)\n"
                                        "  (fffe,e000) na (Item with explicit length #=2)\n"
                                        "    (0008,1150) UI =CTImageStorage\n"
                                        "    (0008,1140) SQ (Sequence with explicit length #=1)\n"
                                        "      (fffe,e000) na (Item with explicit length #=1)\n"
                                        "        (0008,1155) UI [1.2.3.9]\n"
                                        "      (fffe,e00d) na (ItemDelimitationItem for re-encoding)\n"
                                        "    (fffe,e0dd) na (SequenceDelimitationItem for re-enc.)\n"
                                        "  (fffe,e00d) na (ItemDelimitationItem for re-encoding)\n"
                                        "(fffe,e0dd) na (SequenceDelimitationItem for re-encod.)\n"
                                        "(0010,0010) PN [After^Sequence]\n");
    ASSERT_FALSE(maker.make(dump, {}, {QStringLiteral("+te")}, QStringLiteral("src.dcm")).isEmpty());
    for (const QString &ts : {QStringLiteral("+te"), QStringLiteral("+ti"), QStringLiteral("+tb")}) {
        SCOPED_TRACE(ts.toStdString());
        const QByteArray bytes = maker.convert(QStringLiteral("dcmconv"), {QStringLiteral("-e"), ts},
                                               QStringLiteral("src.dcm"), QStringLiteral("u.dcm"));
        ASSERT_TRUE(bytes.contains(QByteArray::fromHex(ts == u"+tb" ? "fffee0dd" : "feffdde0")));
        const auto ds = DicomDataset::parse(bytes);
        ASSERT_TRUE(ds);
        const DicomElement *seq = ds->element(0x00081115);
        ASSERT_NE(seq, nullptr);
        EXPECT_EQ(seq->vr, QStringLiteral("SQ"));
        EXPECT_TRUE(seq->value.isEmpty());
        EXPECT_EQ(ds->element(0x00081150), nullptr);
        EXPECT_EQ(ds->element(0x00081155), nullptr);
        EXPECT_EQ(ds->string(dicom_tag::kPatientName), QStringLiteral("After^Sequence"));
    }
}

TEST(DicomDatasetTest, EdgeInputs)
{
    const QByteArray implicitSet = RawWriter(false).element(0x0008, 0x0060, "CS", "PX").bytes();
    const QByteArray explicitSet = RawWriter().element(0x0008, 0x0060, "CS", "PX").bytes();
    const QByteArray fragmentsNoDelimiter = RawWriter()
                                                .element(0x0008, 0x0060, "CS", "PX")
                                                .header(0x7FE0, 0x0010, "OB", 0xFFFFFFFF)
                                                .header(0xFFFE, 0xE000, "", 4)
                                                .raw(QByteArray(4, '\0'))
                                                .header(0xFFFE, 0xE000, "", 2)
                                                .raw("ab")
                                                .header(0xFFFE, 0xE000, "", 4)
                                                .raw("cdef")
                                                .bytes();
    struct Row {
        const char *name;
        QByteArray bytes;
        bool parses;
        int elements;
        QString syntax;
    } rows[] = {
        {"132 bytes ending in DICM", QByteArray(128, '\0') + "DICM", true, 0, QStringLiteral("1.2.840.10008.1.2")},
        {"131 bytes of a bare set", RawWriter().element(0x0008, 0x0060, "CS", QByteArray(123, 'A')).bytes(), true, 1,
         QStringLiteral("1.2.840.10008.1.2.1")},
        {"bare set starting with group 0x0010", RawWriter().element(0x0010, 0x0010, "PN", "A^B").bytes(), false, 0, {}},
        {"bare set under 8 bytes", QByteArray::fromHex("08000000"), false, 0, {}},
        {"empty", QByteArray(), false, 0, {}},
        {"Part 10 without meta, implicit", RawWriter::part10({}, implicitSet), true, 1,
         QStringLiteral("1.2.840.10008.1.2")},
        {"Part 10 without meta, explicit", RawWriter::part10({}, explicitSet), true, 1,
         QStringLiteral("1.2.840.10008.1.2.1")},
        {"fragments without delimiter", RawWriter::part10(RawWriter::meta("1.2.840.10008.1.2.4.50"), fragmentsNoDelimiter),
         true, 3, QStringLiteral("1.2.840.10008.1.2.4.50")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto ds = DicomDataset::parse(row.bytes);
        ASSERT_EQ(ds.has_value(), row.parses);
        if (!ds)
            continue;
        EXPECT_EQ(ds->length(), row.elements);
        EXPECT_EQ(ds->transferSyntax, row.syntax);
    }
    const auto withFragments = DicomDataset::parse(rows[7].bytes);
    const auto &fragments = *withFragments->element(dicom_tag::kPixelData)->fragments;
    ASSERT_EQ(fragments.size(), 2u);
    EXPECT_EQ(fragments[0], QByteArrayView("ab"));
    EXPECT_EQ(fragments[1], QByteArrayView("cdef"));
}

TEST(DicomDatasetTest, PixelDataEdges)
{
    const QByteArray meta50 = RawWriter::meta("1.2.840.10008.1.2.4.50");
    // delimiter right after the offset table: an empty list, and the walk goes on
    const auto emptyList = DicomDataset::parse(RawWriter::part10(meta50,
                                                                 RawWriter()
                                                                     .header(0x7FE0, 0x0010, "OB", 0xFFFFFFFF)
                                                                     .header(0xFFFE, 0xE000, "", 0)
                                                                     .header(0xFFFE, 0xE0DD, "", 0)
                                                                     .element(0x7FE1, 0x0001, "LO", "ok")
                                                                     .bytes()));
    ASSERT_TRUE(emptyList);
    ASSERT_NE(emptyList->element(dicom_tag::kPixelData), nullptr);
    EXPECT_TRUE(emptyList->element(dicom_tag::kPixelData)->fragments->empty());
    EXPECT_EQ(emptyList->string(0x7FE10001), QStringLiteral("ok"));

    // only the offset table and no delimiter: nothing to keep
    const auto onlyTable = DicomDataset::parse(RawWriter::part10(
        meta50, RawWriter().header(0x7FE0, 0x0010, "OB", 0xFFFFFFFF).header(0xFFFE, 0xE000, "", 0).bytes()));
    ASSERT_TRUE(onlyTable);
    EXPECT_EQ(onlyTable->element(dicom_tag::kPixelData), nullptr);

    // native pixel data longer than the file keeps what is there
    const auto truncated = DicomDataset::parse(
        RawWriter().element(0x0008, 0x0060, "CS", "PX").header(0x7FE0, 0x0010, "OW", 100).raw("0123456789").bytes());
    ASSERT_TRUE(truncated);
    EXPECT_EQ(truncated->bytes(dicom_tag::kPixelData), QByteArrayView("0123456789"));

    // an unknown VR ends the walk; what came before stays
    const auto badVr = DicomDataset::parse(RawWriter()
                                               .element(0x0008, 0x0060, "CS", "PX")
                                               .element(0x0010, 0x0010, "ZZ", "AB")
                                               .element(0x0010, 0x0020, "LO", "ID")
                                               .bytes());
    ASSERT_TRUE(badVr);
    EXPECT_EQ(badVr->length(), 1);
}

TEST(DicomDatasetTest, Lookups)
{
    auto fl = [](float f) {
        QByteArray b(4, '\0');
        std::memcpy(b.data(), &f, 4);
        return b;
    };
    auto fd = [](double d) {
        QByteArray b(8, '\0');
        std::memcpy(b.data(), &d, 8);
        return b;
    };
    const QByteArray set = RawWriter()
                               .element(0x0008, 0x0001, "IS", "12\\15 ")
                               .element(0x0008, 0x0002, "DS", "3.5 ")
                               .element(0x0008, 0x0003, "DS", "-2.5")
                               .element(0x0008, 0x0004, "LO", QByteArray("  \0 \0", 6))
                               .element(0x0008, 0x0005, "FL", fl(std::numeric_limits<float>::quiet_NaN()))
                               .element(0x0008, 0x0006, "FD", fd(std::numeric_limits<double>::infinity()))
                               .element(0x0008, 0x0007, "FD", fd(1e300))
                               .element(0x0008, 0x0008, "FL", fl(-2.5f))
                               .element(0x0008, 0x0009, "SS", le16s({0xFFFE}))
                               .element(0x0008, 0x000A, "SL", QByteArray::fromHex("feffffff"))
                               .element(0x0008, 0x000B, "UL", QByteArray::fromHex("01000080"))
                               .element(0x0008, 0x000C, "OB", QByteArray::fromHex("0201"))
                               .element(0x0008, 0x000D, "OB", QByteArray::fromHex("020103"))
                               .element(0x0008, 0x000E, "US", QByteArray::fromHex("0a00"))
                               .element(0x0008, 0x000F, "US", QByteArray::fromHex("0a"))
                               .element(0x0008, 0x0010, "IS", "x12")
                               .element(0x0008, 0x0011, "SH", " Ab c\0")
                               .bytes();
    const auto ds = DicomDataset::parse(set);
    ASSERT_TRUE(ds);
    struct Row {
        const char *name;
        DicomTag tag;
        std::optional<qint64> expected;
    } rows[] = {
        {"IS with two values", 0x00080001, 12},
        {"DS 3.5", 0x00080002, 4},
        {"DS -2.5", 0x00080003, -3},
        {"spaces and NULs", 0x00080004, std::nullopt},
        {"FL NaN", 0x00080005, std::nullopt},
        {"FD infinity", 0x00080006, std::nullopt},
        {"FD out of range", 0x00080007, std::nullopt},
        {"FL -2.5", 0x00080008, -3},
        {"SS", 0x00080009, -2},
        {"SL", 0x0008000A, -2},
        {"UL", 0x0008000B, 2147483649LL},
        {"OB of 2 bytes", 0x0008000C, 0x0102},
        {"OB of 3 bytes", 0x0008000D, std::nullopt},
        {"US", 0x0008000E, 10},
        {"US of 1 byte", 0x0008000F, std::nullopt},
        {"IS not a number", 0x00080010, std::nullopt},
        {"missing", 0x00090001, std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ds->integer(row.tag), row.expected) << row.name;

    EXPECT_FALSE(ds->string(0x00080004));
    EXPECT_EQ(ds->string(0x00080011), QStringLiteral("Ab c"));
    EXPECT_EQ(ds->uint16At(0x0008000B, 1), 0x8000);
    EXPECT_FALSE(ds->uint16At(0x0008000B, 2));

    const auto big = DicomDataset::parse(
        RawWriter::part10(RawWriter::meta("1.2.840.10008.1.2.2"),
                          RawWriter(true, true).element(0x0028, 0x0010, "US", QByteArray::fromHex("0102")).bytes()));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->integer(dicom_tag::kRows), 0x0102);
    EXPECT_EQ(big->uint16At(dicom_tag::kRows, 0), 0x0102);
}
