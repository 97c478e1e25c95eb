#include "core/dental/dental_constants.h"
#include "l10n/app_localizations.h"
#include "l10n/dental_labels.h"
#include "l10n/duration_label.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const AppLocalizations &catalogue(const char *language)
{
    static const auto en = lookupAppLocalizations(QLocale(QLocale::English));
    static const auto fa = lookupAppLocalizations(QLocale(QLocale::Persian));
    return QByteArray(language) == "fa" ? *fa : *en;
}

} // namespace

TEST(DentalLabels, EveryConditionInBothLanguages)
{
    const struct {
        const char *code;
        const char16_t *en;
        const char16_t *fa;
    } rows[] = {
        {"CARIES", u"Caries", u"پوسیدگی"},
        {"COMPOSITE", u"Composite", u"کامپوزیت"},
        {"AMALGAM", u"Amalgam", u"آمالگام"},
        {"SEALANT", u"Sealant", u"فیشورسیلانت"},
        {"FRACTURE", u"Fracture", u"شکستگی"},
        {"CROWN", u"Crown", u"روکش"},
        {"VENEER", u"Veneer", u"لمینت"},
        {"RCT", u"Root canal", u"عصب\u200Cکشی"},
        {"IMPLANT", u"Implant", u"ایمپلنت"},
        {"BRIDGE", u"Bridge", u"بریج"},
        {"MISSING", u"Missing", u"غایب"},
        {"EXTRACT", u"To extract", u"نیاز به کشیدن"},
        {"BONE_LOSS", u"Bone loss", u"تحلیل استخوان"},
        {"PERIAPICAL", u"Periapical lesion", u"ضایعه پری\u200Cاپیکال"},
        // not a code of the table (the match is exact): the code comes back as it was passed
        {"caries", u"caries", u"caries"},
        {" RCT", u" RCT", u" RCT"},
        {"", u"", u""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.code);
        const QString code = QString::fromLatin1(row.code);
        EXPECT_EQ(conditionLabel(catalogue("en"), code), QString::fromUtf16(row.en));
        EXPECT_EQ(conditionLabel(catalogue("fa"), code), QString::fromUtf16(row.fa));
    }
    // every condition of the chart has its label
    for (const ToothConditionDef &def : DentalConstants::conditions()) {
        SCOPED_TRACE(def.code.toStdString());
        EXPECT_NE(conditionLabel(catalogue("en"), def.code), def.code);
        EXPECT_NE(conditionLabel(catalogue("fa"), def.code), def.code);
    }
}

TEST(DentalLabels, SurfacesOfBackAndFrontTeeth)
{
    const struct {
        const char *name;
        int fdi;
        const char *surface;
        const char16_t *en;
        const char16_t *fa;
    } rows[] = {
        {"mesial", 46, "M", u"Mesial", u"مزیال"},
        {"distal", 46, "D", u"Distal", u"دیستال"},
        {"occlusal", 46, "O", u"Occlusal", u"اکلوزال"},
        {"buccal", 16, "b", u"Buccal", u"باکال"},
        {"lingual", 11, "l", u"Lingual", u"لینگوال"},
        {"incisal on a front tooth, trimmed", 21, " o ", u"Incisal", u"اینسایزال"},
        {"facial on a front tooth", 13, "b", u"Facial", u"فاسیال"},
        {"position 4 is a back tooth", 14, "B", u"Buccal", u"باکال"},
        {"primary front tooth", 53, "O", u"Incisal", u"اینسایزال"},
        {"mesial on a front tooth", 11, "M", u"Mesial", u"مزیال"},
        {"whole tooth in any case", 46, " whole", u"Whole tooth", u"کل دندان"},
        {"unknown code as passed", 46, " x", u" x", u" x"},
        {"empty code", 46, "", u"", u""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString surface = QString::fromLatin1(row.surface);
        EXPECT_EQ(surfaceLabel(catalogue("en"), row.fdi, surface), QString::fromUtf16(row.en));
        EXPECT_EQ(surfaceLabel(catalogue("fa"), row.fdi, surface), QString::fromUtf16(row.fa));
    }
}

TEST(DurationLabel, HoursAndMinutesInBothLanguages)
{
    const struct {
        const char *name;
        int minutes;
        const char16_t *en;
        const char16_t *fa;
    } rows[] = {
        {"hours and minutes", 90, u"1 h 30 min", u"۱ ساعت و ۳۰ دقیقه"},
        {"whole hours", 120, u"2 h", u"۲ ساعت"},
        {"minutes only", 45, u"45 min", u"۴۵ دقیقه"},
        {"zero", 0, u"0 min", u"۰ دقیقه"},
        {"negative counts as zero", -5, u"0 min", u"۰ دقیقه"},
        {"one minute", 1, u"1 min", u"۱ دقیقه"},
        {"grouped hours", 74101, u"1,235 h 1 min", u"۱٬۲۳۵ ساعت و ۱ دقیقه"},
        {"grouped whole hours", 60000, u"1,000 h", u"۱٬۰۰۰ ساعت"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(durationLabel(catalogue("en"), row.minutes), QString::fromUtf16(row.en));
        EXPECT_EQ(durationLabel(catalogue("fa"), row.minutes), QString::fromUtf16(row.fa));
    }
}
