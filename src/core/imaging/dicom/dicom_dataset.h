#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace orvik {

// A tag is group × 65536 + element: (0028,0010) is 0x00280010.
using DicomTag = quint32;

namespace dicom_tag {
inline constexpr DicomTag kTransferSyntaxUid = 0x00020010;
inline constexpr DicomTag kSpecificCharacterSet = 0x00080005;
inline constexpr DicomTag kStudyDate = 0x00080020;
inline constexpr DicomTag kSeriesDate = 0x00080021;
inline constexpr DicomTag kAcquisitionDate = 0x00080022;
inline constexpr DicomTag kContentDate = 0x00080023;
inline constexpr DicomTag kAcquisitionDateTime = 0x0008002A;
inline constexpr DicomTag kStudyTime = 0x00080030;
inline constexpr DicomTag kSeriesTime = 0x00080031;
inline constexpr DicomTag kAcquisitionTime = 0x00080032;
inline constexpr DicomTag kContentTime = 0x00080033;
inline constexpr DicomTag kModality = 0x00080060;
inline constexpr DicomTag kPatientName = 0x00100010;
inline constexpr DicomTag kPatientId = 0x00100020;
inline constexpr DicomTag kPatientBirthDate = 0x00100030;
inline constexpr DicomTag kImagerPixelSpacing = 0x00181164;
inline constexpr DicomTag kSamplesPerPixel = 0x00280002;
inline constexpr DicomTag kPhotometric = 0x00280004;
inline constexpr DicomTag kPlanarConfiguration = 0x00280006;
inline constexpr DicomTag kNumberOfFrames = 0x00280008;
inline constexpr DicomTag kRows = 0x00280010;
inline constexpr DicomTag kColumns = 0x00280011;
inline constexpr DicomTag kPixelSpacing = 0x00280030;
inline constexpr DicomTag kBitsAllocated = 0x00280100;
inline constexpr DicomTag kBitsStored = 0x00280101;
inline constexpr DicomTag kHighBit = 0x00280102;
inline constexpr DicomTag kPixelRepresentation = 0x00280103;
inline constexpr DicomTag kRedDescriptor = 0x00281101;
inline constexpr DicomTag kGreenDescriptor = 0x00281102;
inline constexpr DicomTag kBlueDescriptor = 0x00281103;
inline constexpr DicomTag kRedData = 0x00281201;
inline constexpr DicomTag kGreenData = 0x00281202;
inline constexpr DicomTag kBlueData = 0x00281203;
inline constexpr DicomTag kPixelData = 0x7FE00010;
} // namespace dicom_tag

namespace dicom_uid {
inline const QString kImplicitLittle = QStringLiteral("1.2.840.10008.1.2");
inline const QString kExplicitLittle = QStringLiteral("1.2.840.10008.1.2.1");
inline const QString kDeflatedExplicitLittle = QStringLiteral("1.2.840.10008.1.2.1.99");
inline const QString kExplicitBig = QStringLiteral("1.2.840.10008.1.2.2");
inline const QString kRle = QStringLiteral("1.2.840.10008.1.2.5");
} // namespace dicom_uid

enum class DicomEndian { little, big };

// One top-level element. `value` and `fragments` are views into the buffer the data set holds.
struct DicomElement {
    QString vr;
    QByteArrayView value;
    std::optional<std::vector<QByteArrayView>> fragments; // encapsulated pixel data only
    DicomEndian endian = DicomEndian::little;
};

// The top-level elements of one DICOM object in memory (a Part 10 file or a bare data set). Parsing
// never fails on malformed input: it stops at the first element it cannot read and keeps the rest.
class DicomDataset {
public:
    // Raw DEFLATE inflation gives up past this size: a small input may claim any amount.
    static constexpr qsizetype kMaxInflatedBytes = 512LL * 1024 * 1024;

    // None when the bytes are not a DICOM object, or a deflated data set cannot be inflated. The data set
    // shares the bytes (no copy), so its views stay valid whatever the caller does with its own copy.
    static std::optional<DicomDataset> parse(const QByteArray &bytes);

    QString transferSyntax;
    std::map<DicomTag, DicomElement> elements;

    int length() const { return static_cast<int>(elements.size()); }
    const DicomElement *element(DicomTag tag) const;
    std::optional<QByteArrayView> bytes(DicomTag tag) const;
    // Trailing NULs and spaces dropped, Latin-1, trimmed; none when missing or empty.
    std::optional<QString> string(DicomTag tag) const;
    // The first value by VR; a non-finite or out-of-range FL or FD is none.
    std::optional<qint64> integer(DicomTag tag) const;
    std::optional<quint16> uint16At(DicomTag tag, int index) const;

private:
    QByteArray buffer_;
    QByteArray inflated_;
};

// Raw DEFLATE (no zlib header) inflated, or none when the stream is broken or passes `limit` bytes.
std::optional<QByteArray> inflateRawDeflate(QByteArrayView input, qsizetype limit);

// Drops trailing 0x00 and 0x20 bytes.
QByteArrayView dicomTrimTrailing(QByteArrayView value);

// Rounds to the nearest integer, halves away from zero; none for a non-finite or out-of-range value.
std::optional<qint64> dicomRoundedInteger(double value);

} // namespace orvik
