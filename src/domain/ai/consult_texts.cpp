#include "domain/ai/consult_texts.h"

#include <QStringList>

namespace orvik {

namespace {

QString joinLines(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

} // namespace

const QString &pathologyInstructionFa()
{
    static const QString text = joinLines({
        QStringLiteral(
            "شما یک مشاور پاتولوژی دهان و دندان هستید. تصاویر پیوست را همراه با اطلاعات بالینی ارزیابی کنید."),
        QStringLiteral("پاسخ را فقط به صورت یک شیء JSON با فیلدهای زیر بدهید (بدون متن اضافه). نام فیلدها و مقدار "
                       "\"confidence\" انگلیسی بمانند؛ سایر مقادیر متنی فارسی باشند:"),
        QStringLiteral("Respond ONLY with a single JSON object (no prose, no markdown fences) with these fields:"),
        QStringLiteral("Any chart lines given above (existing work, charted findings, planned treatment) are "
                       "BACKGROUND ONLY — they are never a list of things to find. Report a feature only if it is "
                       "present in the image or history itself."),
        QStringLiteral(
            "\"findings\": string — fill this FIRST and derive every other field from it. Describe ONLY what is "
            "visible in THIS image: site, how many lesions, size, shape, colour, surface and border. State the COUNT "
            "explicitly — an ulcer is a single break in the epithelium; vesicles are multiple fluid-filled blisters. "
            "Never name vesicles, blisters, induration or a crust you did not actually see, and write \"not "
            "assessable\" for anything the image does not resolve rather than inferring it from the history."),
        QStringLiteral("\"diagnosis\": string — one line: the single most likely diagnosis."),
        QStringLiteral("\"confidence\": string — exactly one of \"likely\", \"possible\", \"uncertain\"."),
        QStringLiteral(
            "\"differential\": array of strings — ranked; append \"(potentially malignant)\" to any entry that is."),
        QStringLiteral("\"redFlags\": array of strings — features suggesting malignancy or urgency; [] when none."),
        QStringLiteral("\"recommendations\": array of strings — specific next steps."),
        QStringLiteral("\"biopsyRecommended\": boolean — true when a biopsy is among the recommendations."),
        QStringLiteral("\"refer\": boolean — true when timely specialist referral is warranted."),
        QStringLiteral("\"limitations\": string — what limits this assessment."),
        QStringLiteral("برای هر ضایعهٔ مشکوک به بدخیمی، سفت، ترمیم\u200Cنشده یا پایدار، صراحتاً بیوپسی و ارجاع "
                       "به\u200Cموقع به متخصص را در \"recommendations\" بیاورید؛ برای ضایعهٔ آشکارا "
                       "خوش\u200Cخیم/واکنشی، اطمینان\u200Cبخشی کنید و از درمان بیش از حد بپرهیزید."),
    });
    return text;
}

const QString &etiologyInstructionFa()
{
    static const QString text = joinLines({
        QStringLiteral("شما یک کلینیسین باتجربهٔ طب دهان هستید. از اطلاعات (و تصاویر در صورت وجود) یک ارزیابی "
                       "سبب\u200Cشناختی متمرکز ارائه دهید. گسترده فکر کنید: علل ادنتوژنیک (پالپی، پری\u200Cاپیکال، "
                       "پریودنتال، ترک دندان) و در صورت تناسب، علل غیرادنتوژنیک/سیستمیک — درد ارجاعی (از جمله قلبی)، "
                       "نورالژی\u200Cها (مانند تریژمینال)، سینوسی/فکی، TMD، غدد بزاقی، مخاطی و نوروپاتیک."),
        QStringLiteral("پاسخ را فقط به صورت یک شیء JSON با فیلدهای زیر بدهید (بدون متن اضافه). نام فیلدها و مقدار "
                       "\"confidence\" انگلیسی بمانند؛ سایر مقادیر متنی فارسی باشند:"),
        QStringLiteral("Respond ONLY with a single JSON object (no prose, no markdown fences) with these fields:"),
        QStringLiteral("Any chart lines given above (existing work, charted findings, planned treatment) are "
                       "BACKGROUND ONLY — they are never a list of things to find. Report a feature only if it is "
                       "present in the image or history itself."),
        QStringLiteral("\"findings\": string — fill this FIRST and derive every other field from it. What you observe "
                       "in the history/images that drives your reasoning."),
        QStringLiteral("\"diagnosis\": string — one line: the single best explanation of the cause."),
        QStringLiteral("\"confidence\": string — exactly one of \"likely\", \"possible\", \"uncertain\"."),
        QStringLiteral("\"differential\": array of strings — ranked, each with a one-line rationale."),
        QStringLiteral(
            "\"redFlags\": array of strings — anything needing urgent care or a medical referral; [] when none."),
        QStringLiteral("\"recommendations\": array of strings — specific next steps."),
        QStringLiteral("\"biopsyRecommended\": boolean — true when a biopsy is among the recommendations."),
        QStringLiteral("\"refer\": boolean — true when the cause is likely non-dental or needs a specialist."),
        QStringLiteral("\"limitations\": string — what limits this assessment."),
        QStringLiteral("برای دندان\u200Cهای سالم و زنده هرگز درمان برگشت\u200Cناپذیر توصیه نکنید."),
    });
    return text;
}

QString consultToothSystemLineFa(ToothNumberingSystem system)
{
    if (system == ToothNumberingSystem::universal)
        return QStringLiteral("شماره دندان\u200Cها به سیستم Universal است (۱ تا ۳۲ برای دندان\u200Cهای دائمی و A تا T "
                              "برای دندان\u200Cهای شیری)؛ همین سیستم را حفظ کنید.");
    return QStringLiteral("شماره دندان\u200Cها به سیستم FDI است (دو رقم: ربع فک و سپس دندان، مثلاً ۱۶ مولر اول بالا سمت "
                          "راست)؛ همین سیستم را حفظ کنید.");
}

QString toothSystemPromptLine(ToothNumberingSystem system)
{
    if (system == ToothNumberingSystem::universal)
        return QStringLiteral(
            "Tooth numbers use the Universal system (1-32 for permanent teeth, A-T for primary teeth: "
            "3 is the upper right first molar); keep that system.");
    return QStringLiteral("Tooth numbers use the FDI system (two digits, quadrant then tooth: 16 is the upper right "
                          "first molar); keep that system.");
}

namespace consult_labels {
const QString kChiefComplaint = QStringLiteral("شکایت اصلی");
const QString kAge = QStringLiteral("سن بیمار");
const QString kSex = QStringLiteral("جنسیت بیمار");
const QString kOnset = QStringLiteral("شروع");
const QString kDuration = QStringLiteral("مدت");
const QString kSeverity = QStringLiteral("شدت");
const QString kCharacter = QStringLiteral("ماهیت");
const QString kExistingWork = QStringLiteral("کارهای دندان\u200Cپزشکی موجود");
const QString kActiveFindings = QStringLiteral("یافته\u200Cهای فعال ثبت\u200Cشده در پرونده");
const QString kChartComplaintDiffers = QStringLiteral("شکایت ثبت\u200Cشده در پرونده (در صورت تفاوت)");
const QString kPlannedTreatment = QStringLiteral("درمان\u200Cهای برنامه\u200Cریزی\u200Cشده (انجام\u200Cنشده)");
const QString kMedicalHistory = QStringLiteral("سابقه پزشکی");
const QString kMedications = QStringLiteral("داروهای مصرفی");
const QString kAllergies = QStringLiteral("حساسیت\u200Cها و هشدارهای پزشکی");
const QString kSupplementaryNotes = QStringLiteral("یادداشت\u200Cهای تکمیلی");
const QString kReasonForStudy = QStringLiteral("علت درخواست بررسی");
const QString kChartChiefComplaint = QStringLiteral("شکایت اصلی ثبت\u200Cشده در پرونده");
const QString kClinicalNote = QStringLiteral("اطلاعات بالینی تکمیلی");
const QString kImageWord = QStringLiteral("تصویر ");
const QString kAttached = QStringLiteral("]: (پیوست)");
} // namespace consult_labels

} // namespace orvik
