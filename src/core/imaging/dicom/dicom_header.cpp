#include "core/imaging/dicom/dicom_header.h"

#include "core/imaging/dicom/dicom_dataset.h"
#include "core/imaging/dicom/dicom_image.h"
#include "core/utils/digits.h"

#include <QRegularExpression>
#include <QSet>

#include <exception>

namespace orvik {

namespace {

std::optional<QString> decodeText(const DicomDataset &ds, DicomTag tag, bool utf8)
{
    const auto raw = ds.bytes(tag);
    if (!raw)
        return std::nullopt;
    const QByteArrayView trimmed = dicomTrimTrailing(*raw);
    const QString text = (utf8 ? QString::fromUtf8(trimmed) : QString::fromLatin1(trimmed)).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

DicomPixelSupport pixelSupportOf(const DicomDataset &ds)
{
    const DicomElement *pixels = ds.element(dicom_tag::kPixelData);
    if (!pixels)
        return DicomPixelSupport::noImage;
    const auto rows = ds.integer(dicom_tag::kRows);
    const auto columns = ds.integer(dicom_tag::kColumns);
    if (!rows || !columns || *rows <= 0 || *columns <= 0)
        return DicomPixelSupport::noImage;
    const auto bits = ds.integer(dicom_tag::kBitsAllocated);
    if (bits && *bits != 8 && *bits != 16)
        return DicomPixelSupport::unsupported;
    if (!pixels->fragments)
        return isCompressedTransferSyntax(ds.transferSyntax) ? DicomPixelSupport::unsupported
                                                             : DicomPixelSupport::supported;
    if (pixels->fragments->empty())
        return DicomPixelSupport::noImage;
    const QString &ts = ds.transferSyntax;
    if (ts == dicom_uid::kRle || ts == u"1.2.840.10008.1.2.4.50" || ts == u"1.2.840.10008.1.2.4.51")
        return DicomPixelSupport::supported;
    return DicomPixelSupport::unsupported;
}

std::optional<QDateTime> capturedAtOf(const DicomDataset &ds)
{
    if (const auto dt = ds.string(dicom_tag::kAcquisitionDateTime))
        if (auto parsed = parseDicomDateTime(*dt))
            return parsed;
    const std::pair<DicomTag, DicomTag> pairs[] = {
        {dicom_tag::kAcquisitionDate, dicom_tag::kAcquisitionTime},
        {dicom_tag::kContentDate, dicom_tag::kContentTime},
        {dicom_tag::kSeriesDate, dicom_tag::kSeriesTime},
        {dicom_tag::kStudyDate, dicom_tag::kStudyTime},
    };
    for (const auto &[dateTag, timeTag] : pairs) {
        const auto date = ds.string(dateTag);
        if (!date)
            continue;
        if (auto parsed = parseDicomDateTime(*date, ds.string(timeTag)))
            return parsed;
    }
    return std::nullopt;
}

bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}

QTime parseTime(const QString &text)
{
    QString t = latinDigits(text.trimmed());
    t.remove(u':');
    t = t.section(u'.', 0, 0);
    if (!allDigits(t))
        return QTime(0, 0, 0);
    const int h = t.size() >= 2 ? t.mid(0, 2).toInt() : 0;
    const int m = t.size() >= 4 ? t.mid(2, 2).toInt() : 0;
    int s = t.size() >= 6 ? t.mid(4, 2).toInt() : 0;
    if (h > 23 || m > 59 || s > 60)
        return QTime(0, 0, 0);
    if (s == 60)
        s = 59;
    return QTime(h, m, s);
}

QString foldName(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text.toLower()) {
        const char16_t c = ch.unicode();
        if ((c >= 0x064B && c <= 0x065F) || c == 0x0670 || c == 0x0640 || c == 0x200C || c == 0x200D)
            continue;
        switch (c) {
        case 0x064A:
        case 0x0649: out += QChar(0x06CC); break;
        case 0x0643: out += QChar(0x06A9); break;
        case 0x0629: out += QChar(0x0647); break;
        case 0x0623:
        case 0x0625:
        case 0x0622: out += QChar(0x0627); break;
        default: out += ch;
        }
    }
    return out;
}

QList<uint> codePoints(const QString &s)
{
    return s.toUcs4();
}

bool isArabicScript(const QString &token)
{
    for (uint c : codePoints(token))
        if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
            return true;
    return false;
}

QString idKey(const std::optional<QString> &value)
{
    if (!value)
        return {};
    QString out;
    for (QChar c : latinDigits(*value).toLower())
        if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z'))
            out += c;
    return out;
}

bool editDistanceAtMostOne(const QList<uint> &a, const QList<uint> &b)
{
    const qsizetype m = a.size();
    const qsizetype n = b.size();
    qsizetype i = 0;
    qsizetype j = 0;
    int mismatches = 0;
    while (i < m && j < n) {
        if (a[i] == b[j]) {
            ++i;
            ++j;
            continue;
        }
        if (++mismatches > 1)
            return false;
        if (m == n) {
            ++i;
            ++j;
        } else if (n > m) {
            ++j;
        } else {
            ++i;
        }
    }
    return mismatches + (m - i) + (n - j) <= 1;
}

bool isClose(const QString &token, const QString &known)
{
    if (token == known)
        return true;
    const QList<uint> a = codePoints(token);
    const QList<uint> b = codePoints(known);
    if (a.size() < 5 || b.size() < 5 || std::abs(a.size() - b.size()) > 1)
        return false;
    return editDistanceAtMostOne(a, b);
}

} // namespace

std::optional<QDateTime> parseDicomDateTime(const QString &text, const std::optional<QString> &time)
{
    QString t = latinDigits(text.trimmed());
    t.remove(u'.');
    t.remove(u'-');
    const qsizetype cut = t.indexOf(QRegularExpression(QStringLiteral("[+&]")));
    if (cut >= 0)
        t.truncate(cut);
    if (t.size() < 8 || !allDigits(t.left(8)))
        return std::nullopt;
    const int year = t.mid(0, 4).toInt();
    const int month = t.mid(4, 2).toInt();
    const int day = t.mid(6, 2).toInt();
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    QTime clock(0, 0, 0);
    if (t.size() > 8)
        clock = parseTime(t.mid(8));
    else if (time)
        clock = parseTime(*time);
    return QDateTime(date, clock, Qt::LocalTime);
}

QString dicomTransferSyntaxLabel(const QString &uid)
{
    if (uid == u"1.2.840.10008.1.2.4.90" || uid == u"1.2.840.10008.1.2.4.91")
        return QStringLiteral("JPEG 2000");
    if (uid == u"1.2.840.10008.1.2.4.80" || uid == u"1.2.840.10008.1.2.4.81")
        return QStringLiteral("JPEG-LS");
    if (uid == u"1.2.840.10008.1.2.4.57" || uid == u"1.2.840.10008.1.2.4.70")
        return QStringLiteral("JPEG Lossless");
    if (uid == u"1.2.840.10008.1.2.4.50" || uid == u"1.2.840.10008.1.2.4.51")
        return QStringLiteral("JPEG");
    if (uid == dicom_uid::kRle)
        return QStringLiteral("RLE");
    return uid;
}

std::optional<RadiographType> radiographTypeForModality(const std::optional<QString> &modality)
{
    if (!modality)
        return std::nullopt;
    const QString m = modality->trimmed().toUpper();
    if (m == u"PX")
        return RadiographType::panoramic;
    if (m == u"IO")
        return RadiographType::periapical;
    if (m == u"CT")
        return RadiographType::cbct;
    if (m == u"XC")
        return RadiographType::intraoralPhoto;
    return std::nullopt;
}

std::optional<QString> dicomDisplayName(const QString &personName)
{
    for (const QString &group : personName.split(u'=')) {
        QStringList parts;
        for (const QString &part : group.split(u'^')) {
            const QString trimmed = part.trimmed();
            if (!trimmed.isEmpty())
                parts << trimmed;
        }
        if (parts.size() == 1)
            return parts[0];
        if (parts.size() >= 2)
            return parts[1] + u' ' + parts[0];
    }
    return std::nullopt;
}

std::optional<QString> DicomHeader::displayPatientName() const
{
    return patientName ? dicomDisplayName(*patientName) : std::nullopt;
}

std::optional<RadiographType> DicomHeader::radiographType() const
{
    return radiographTypeForModality(modality);
}

QString DicomHeader::compressionLabel() const
{
    return dicomTransferSyntaxLabel(transferSyntaxUid);
}

std::optional<DicomHeader> readDicomHeader(const QByteArray &bytes)
{
    try {
        const auto ds = DicomDataset::parse(bytes);
        if (!ds || ds->length() == 0)
            return std::nullopt;
        const bool utf8 =
            ds->string(dicom_tag::kSpecificCharacterSet).value_or(QString()).toUpper().contains(u"ISO_IR 192");
        DicomHeader h;
        h.transferSyntaxUid = ds->transferSyntax;
        h.pixelSupport = pixelSupportOf(*ds);
        h.patientName = decodeText(*ds, dicom_tag::kPatientName, utf8);
        h.patientId = decodeText(*ds, dicom_tag::kPatientId, utf8);
        if (const auto birth = ds->string(dicom_tag::kPatientBirthDate))
            h.birthDate = parseDicomDateTime(*birth);
        if (const auto modality = ds->string(dicom_tag::kModality))
            h.modality = modality->toUpper();
        h.capturedAt = capturedAtOf(*ds);
        h.pixelSpacing = ds->string(dicom_tag::kPixelSpacing);
        if (!h.pixelSpacing)
            h.pixelSpacing = ds->string(dicom_tag::kImagerPixelSpacing);
        return h;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QStringList nameTokens(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s\\^,.;:'\u2019\\-_/()]+"));
    QStringList out;
    for (const QString &piece : foldName(text).split(separators, Qt::SkipEmptyParts)) {
        const QString t = piece.trimmed();
        if (codePoints(t).size() >= 2)
            out << t;
    }
    return out;
}

DicomPatientMatch matchDicomPatient(const DicomObjectPatient &object, const DicomPatientRecord &record)
{
    const QString objectKey = idKey(object.patientId);
    if (!objectKey.isEmpty() && (objectKey == idKey(record.recordId) || objectKey == idKey(record.nationalId)))
        return DicomPatientMatch::same;

    bool birthMatched = false;
    if (object.birthDate && record.birthDate) {
        const QDate a = object.birthDate->date();
        const QDate b = record.birthDate->date();
        if (a.year() != b.year() || a.month() != b.month() || a.day() != b.day())
            return DicomPatientMatch::different;
        birthMatched = true;
    }

    QStringList recordTokens = nameTokens(record.firstName) + nameTokens(record.lastName);
    if (record.preferredName)
        recordTokens += nameTokens(*record.preferredName);
    QStringList known = recordTokens;
    for (qsizetype i = 0; i + 1 < recordTokens.size(); ++i)
        known << recordTokens[i] + recordTokens[i + 1];
    QSet<bool> knownScripts;
    for (const QString &k : known)
        knownScripts.insert(isArabicScript(k));

    QStringList family;
    QStringList given;
    for (const QString &group : object.patientName.value_or(QString()).split(u'=')) {
        const QStringList components = group.split(u'^');
        family += nameTokens(components.value(0));
        if (components.size() > 1)
            given += nameTokens(components[1]);
    }
    auto compared = [&](const QStringList &tokens) {
        QStringList out;
        for (const QString &t : tokens)
            if (knownScripts.contains(isArabicScript(t)))
                out << t;
        return out;
    };
    const QStringList comparedFamily = compared(family);
    const QStringList comparedGiven = compared(given);
    if (comparedFamily.isEmpty() && comparedGiven.isEmpty())
        return birthMatched ? DicomPatientMatch::same : DicomPatientMatch::unknown;

    auto isKnown = [&](const QString &token) {
        for (const QString &k : known)
            if (isClose(token, k))
                return true;
        return false;
    };
    for (const QString &t : comparedFamily)
        if (!isKnown(t))
            return DicomPatientMatch::different;
    if (!comparedGiven.isEmpty()) {
        bool anyGiven = false;
        for (const QString &t : comparedGiven)
            anyGiven = anyGiven || isKnown(t);
        if (!anyGiven)
            return DicomPatientMatch::different;
    }
    return DicomPatientMatch::same;
}

} // namespace orvik
