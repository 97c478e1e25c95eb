#include "domain/forms/intake_constants.h"

namespace orvik {

namespace {

struct ConditionRow {
    const char16_t *code;
    const char16_t *labelEn;
    const char16_t *labelFa;
};

constexpr ConditionRow kConditions[] = {
    {u"diabetes", u"Diabetes", u"دیابت"},
    {u"hypertension", u"High blood pressure", u"فشار خون بالا"},
    {u"heart_disease", u"Heart disease", u"بیماری قلبی"},
    {u"asthma", u"Asthma", u"آسم"},
    {u"bleeding", u"Bleeding disorder", u"اختلال انعقاد خون"},
    {u"anticoagulants", u"Blood thinners", u"داروهای رقیق\u200Cکننده خون"},
    {u"epilepsy", u"Epilepsy / seizures", u"صرع / تشنج"},
    {u"thyroid", u"Thyroid disorder", u"اختلال تیروئید"},
    {u"kidney", u"Kidney disease", u"بیماری کلیه"},
    {u"liver", u"Liver disease / hepatitis", u"بیماری کبد / هپاتیت"},
    {u"hiv", u"HIV / immune disorder", u"HIV / نقص ایمنی"},
    {u"cancer", u"Cancer / chemotherapy", u"سرطان / شیمی\u200Cدرمانی"},
    {u"osteoporosis", u"Osteoporosis / bisphosphonates", u"پوکی استخوان / بیس\u200Cفسفونات"},
    {u"latex_allergy", u"Latex allergy", u"حساسیت به لاتکس"},
    {u"anesthetic_reaction", u"Reaction to anesthetic", u"واکنش به بی\u200Cحسی"},
};

} // namespace
const QList<MedicalCondition> &IntakeConstants::conditions()
{
    static const QList<MedicalCondition> all = [] {
        QList<MedicalCondition> list;
        for (const ConditionRow &row : kConditions)
            list.append({QString::fromUtf16(row.code), QString::fromUtf16(row.labelEn), QString::fromUtf16(row.labelFa)});
        return list;
    }();
    return all;
}

std::optional<MedicalCondition> IntakeConstants::byCode(const QString &code)
{
    for (const MedicalCondition &c : conditions()) {
        if (c.code == code)
            return c;
    }
    return std::nullopt;
}

QString IntakeConstants::label(const QString &code, bool isFa)
{
    const auto condition = byCode(code);
    if (!condition)
        return code;
    return isFa ? condition->labelFa : condition->labelEn;
}

} // namespace orvik
