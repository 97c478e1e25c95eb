#include "domain/catalogs/procedure_catalog.h"

#include "core/json/ordered_json.h"
#include "core/json/same_structure.h"
#include "core/text/text_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvik {

namespace {

const QString kFees = QStringLiteral("fees");
const QString kCustom = QStringLiteral("custom");
const QString kCode = QStringLiteral("code");
const QString kName = QStringLiteral("name");
const QString kTooth = QStringLiteral("tooth");
const QString kMinutes = QStringLiteral("minutes");
constexpr int kDefaultMinutes = 30;

struct CategoryRow {
    ProcedureCategory category;
    const char16_t *name;
    const char16_t *en;
    const char16_t *fa;
};

// clang-format off
const CategoryRow kCategories[] = {
        {ProcedureCategory::exam, u"exam", u"Exam & diagnosis", u"معاینه و تشخیص"},
        {ProcedureCategory::xray, u"xray", u"Radiographs", u"رادیوگرافی"},
        {ProcedureCategory::preventive, u"preventive", u"Preventive", u"پیشگیری"},
        {ProcedureCategory::restorative, u"restorative", u"Restorative", u"ترمیمی"},
        {ProcedureCategory::endo, u"endo", u"Endodontics", u"درمان ریشه"},
        {ProcedureCategory::perio, u"perio", u"Periodontics", u"لثه (پریو)"},
        {ProcedureCategory::surgery, u"surgery", u"Surgery & extraction", u"جراحی و کشیدن"},
        {ProcedureCategory::fixedProstho, u"fixedProstho", u"Crowns & fixed prostho", u"پروتز ثابت (روکش)"},
        {ProcedureCategory::removableProstho, u"removableProstho", u"Removable prostho", u"پروتز متحرک"},
        {ProcedureCategory::implant, u"implant", u"Implant", u"ایمپلنت"},
        {ProcedureCategory::ortho, u"ortho", u"Orthodontics", u"ارتودنسی"},
        {ProcedureCategory::pediatric, u"pediatric", u"Pediatric", u"اطفال"},
        {ProcedureCategory::cosmetic, u"cosmetic", u"Cosmetic", u"زیبایی"},
        {ProcedureCategory::adjunct, u"adjunct", u"Other services", u"سایر خدمات"},
};

struct ProcedureRow {
    const char16_t *code;
    ProcedureCategory category;
    const char16_t *en;
    const char16_t *fa;
    bool perTooth;
    int minutes;
};

const ProcedureRow kBuiltIns[] = {
        {u"D0150", ProcedureCategory::exam, u"Comprehensive oral exam", u"معاینه کامل دهان و دندان", false, 30},
        {u"D0120", ProcedureCategory::exam, u"Periodic check-up exam", u"معاینه دوره\u200Cای", false, 15},
        {u"D0140", ProcedureCategory::exam, u"Emergency / limited exam", u"معاینه اورژانس", false, 20},
        {u"D9310", ProcedureCategory::exam, u"Specialist consultation", u"مشاوره تخصصی", false, 20},
        {u"D0220", ProcedureCategory::xray, u"Periapical X-ray", u"رادیوگرافی پری\u200Cاپیکال", true, 10},
        {u"D0274", ProcedureCategory::xray, u"Bitewing X-rays", u"رادیوگرافی بایت\u200Cوینگ", false, 15},
        {u"D0330", ProcedureCategory::xray, u"Panoramic X-ray (OPG)", u"رادیوگرافی پانورامیک (OPG)", false, 15},
        {u"D0367", ProcedureCategory::xray, u"CBCT scan", u"سی\u200Cبی\u200Cسی\u200Cتی (CBCT)", false, 20},
        {u"D1110", ProcedureCategory::preventive, u"Scaling & polishing", u"جرم\u200Cگیری و بروساژ", false, 45},
        {u"D1206", ProcedureCategory::preventive, u"Fluoride therapy", u"فلورایدتراپی", false, 15},
        {u"D1351", ProcedureCategory::preventive, u"Fissure sealant", u"فیشورسیلانت", true, 20},
        {u"D2391", ProcedureCategory::restorative, u"Composite filling — one surface", u"ترمیم کامپوزیت (یک سطح)", true, 30},
        {u"D2392", ProcedureCategory::restorative, u"Composite filling — two surfaces", u"ترمیم کامپوزیت (دو سطح)", true, 45},
        {u"D2393", ProcedureCategory::restorative, u"Composite filling — three+ surfaces", u"ترمیم کامپوزیت (سه سطح یا بیشتر)", true, 60},
        {u"D2140", ProcedureCategory::restorative, u"Amalgam filling — one surface", u"ترمیم آمالگام (یک سطح)", true, 30},
        {u"D2150", ProcedureCategory::restorative, u"Amalgam filling — two surfaces", u"ترمیم آمالگام (دو سطح)", true, 40},
        {u"D2940", ProcedureCategory::restorative, u"Temporary filling (dressing)", u"پانسمان (ترمیم موقت)", true, 20},
        {u"D2950", ProcedureCategory::restorative, u"Core build-up", u"بازسازی تاج (کور بیلداپ)", true, 40},
        {u"D2954", ProcedureCategory::restorative, u"Post & core", u"پست و کور", true, 45},
        {u"D3110", ProcedureCategory::endo, u"Pulp cap", u"پالپ\u200Cکپ", true, 20},
        {u"D3220", ProcedureCategory::endo, u"Pulpotomy", u"پالپوتومی", true, 30},
        {u"D3310", ProcedureCategory::endo, u"Root canal — anterior tooth", u"عصب\u200Cکشی دندان قدامی", true, 60},
        {u"D3320", ProcedureCategory::endo, u"Root canal — premolar", u"عصب\u200Cکشی دندان پرمولر", true, 75},
        {u"D3330", ProcedureCategory::endo, u"Root canal — molar", u"عصب\u200Cکشی دندان مولر", true, 90},
        {u"D3346", ProcedureCategory::endo, u"Root canal retreatment", u"درمان مجدد ریشه", true, 90},
        {u"D3410", ProcedureCategory::endo, u"Apicoectomy (root-end surgery)", u"جراحی انتهای ریشه (اپیکو)", true, 60},
        {u"D4341", ProcedureCategory::perio, u"Deep scaling (SRP) — per quadrant", u"جرم\u200Cگیری عمقی (هر ربع فک)", false, 45},
        {u"D4210", ProcedureCategory::perio, u"Gingivectomy", u"ژنژیوکتومی (جراحی لثه)", false, 45},
        {u"D4249", ProcedureCategory::perio, u"Crown lengthening", u"افزایش طول تاج", true, 60},
        {u"D4910", ProcedureCategory::perio, u"Periodontal maintenance", u"نگه\u200Cداری و کنترل لثه", false, 45},
        {u"D7140", ProcedureCategory::surgery, u"Tooth extraction", u"کشیدن دندان", true, 30},
        {u"D7210", ProcedureCategory::surgery, u"Surgical extraction", u"کشیدن دندان با جراحی", true, 45},
        {u"D7240", ProcedureCategory::surgery, u"Impacted wisdom tooth surgery", u"جراحی دندان عقل نهفته", true, 75},
        {u"D7510", ProcedureCategory::surgery, u"Abscess drainage", u"تخلیه آبسه", true, 30},
        {u"D7960", ProcedureCategory::surgery, u"Frenectomy", u"فرنکتومی", false, 30},
        {u"D2740", ProcedureCategory::fixedProstho, u"Full-ceramic / zirconia crown", u"روکش تمام\u200Cسرامیک (زیرکونیا)", true, 60},
        {u"D2750", ProcedureCategory::fixedProstho, u"Metal-ceramic (PFM) crown", u"روکش فلز-سرامیک (PFM)", true, 60},
        {u"D2962", ProcedureCategory::fixedProstho, u"Ceramic laminate veneer", u"لمینت سرامیکی", true, 60},
        {u"D2960", ProcedureCategory::fixedProstho, u"Composite veneer", u"کامپوزیت ونیر", true, 45},
        {u"D6240", ProcedureCategory::fixedProstho, u"Bridge — per unit", u"بریج (هر واحد)", true, 60},
        {u"D2920", ProcedureCategory::fixedProstho, u"Re-cement crown", u"چسباندن مجدد روکش", true, 20},
        {u"D5110", ProcedureCategory::removableProstho, u"Complete denture — upper", u"دست دندان کامل (فک بالا)", false, 60},
        {u"D5120", ProcedureCategory::removableProstho, u"Complete denture — lower", u"دست دندان کامل (فک پایین)", false, 60},
        {u"D5213", ProcedureCategory::removableProstho, u"Partial denture — metal frame", u"پروتز پارسیل فلزی (کروم\u200Cکبالت)", false, 60},
        {u"D5211", ProcedureCategory::removableProstho, u"Partial denture — acrylic", u"پروتز پارسیل آکریلی", false, 45},
        {u"D5410", ProcedureCategory::removableProstho, u"Denture adjustment", u"تنظیم پروتز", false, 20},
        {u"D5750", ProcedureCategory::removableProstho, u"Denture reline", u"ریلاین پروتز", false, 30},
        {u"D6010", ProcedureCategory::implant, u"Implant fixture placement", u"کاشت فیکسچر ایمپلنت", true, 90},
        {u"D6058", ProcedureCategory::implant, u"Implant crown", u"روکش روی ایمپلنت", true, 60},
        {u"D6104", ProcedureCategory::implant, u"Bone graft", u"پیوند استخوان", true, 60},
        {u"D7951", ProcedureCategory::implant, u"Sinus lift", u"سینوس لیفت", false, 90},
        {u"D8080", ProcedureCategory::ortho, u"Fixed orthodontics (braces)", u"ارتودنسی ثابت", false, 60},
        {u"D8090", ProcedureCategory::ortho, u"Clear aligner treatment", u"ارتودنسی با الاینر شفاف", false, 45},
        {u"D8210", ProcedureCategory::ortho, u"Removable orthodontic appliance", u"پلاک متحرک ارتودنسی", false, 30},
        {u"D8680", ProcedureCategory::ortho, u"Retainer", u"ریتینر", false, 30},
        {u"D2930", ProcedureCategory::pediatric, u"Stainless steel crown (SSC)", u"روکش استیل اطفال (SSC)", true, 30},
        {u"D1510", ProcedureCategory::pediatric, u"Space maintainer", u"فضانگه\u200Cدارنده", true, 30},
        {u"D9972", ProcedureCategory::cosmetic, u"In-office bleaching", u"بلیچینگ در مطب", false, 60},
        {u"D9975", ProcedureCategory::cosmetic, u"Home bleaching (custom trays)", u"بلیچینگ خانگی (با قالب اختصاصی)", false, 30},
        {u"D9110", ProcedureCategory::adjunct, u"Emergency pain relief", u"درمان اورژانس درد", false, 30},
        {u"D9944", ProcedureCategory::adjunct, u"Night guard", u"نایت\u200Cگارد", false, 30},
        {u"D9430", ProcedureCategory::adjunct, u"Follow-up visit", u"ویزیت پیگیری", false, 15},
};
// clang-format on

const CategoryRow &rowOf(ProcedureCategory category)
{
    for (const CategoryRow &row : kCategories)
        if (row.category == category)
            return row;
    return kCategories[std::size(kCategories) - 1];
}

// A member as text: a missing or null value is empty, another non-text value its JSON text.
QString textOf(const json::Value &v)
{
    if (v.isNull())
        return {};
    return v.isString() ? v.toString() : v.textForm();
}

// Chair minutes of a custom entry: a JSON number to the nearest integer (halves away from zero); 30 for
// anything else, a number too large for an integer included.
int minutesOf(const json::Value &v)
{
    if (!v.isNumber())
        return kDefaultMinutes;
    const double rounded = std::round(v.toDouble());
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return kDefaultMinutes;
    return static_cast<int>(rounded);
}

std::optional<double> feeOf(const json::Value &v)
{
    double fee = 0;
    if (v.isNumber()) {
        fee = v.toDouble();
    } else {
        bool ok = false;
        fee = textOf(v).toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (!std::isfinite(fee) || !(fee > 0))
        return std::nullopt;
    return fee;
}

// A fee as the settings text writes it: a whole amount below 10^15 as an integer.
json::Value feeValue(double fee)
{
    if (std::trunc(fee) == fee && std::fabs(fee) < 1e15)
        return json::Value(static_cast<long long>(fee));
    return json::Value(fee);
}

json::Object settingsObject(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return {};
    const std::optional<json::Value> parsed = json::parse(*text);
    return parsed && parsed->isObject() ? parsed->toObject() : json::Object{};
}

bool isEntryOf(const json::Value &element, const QString &code)
{
    return element.isObject() && textOf(element.toObject().value(kCode)) == code;
}

} // namespace

const QList<ProcedureCategory> &procedureCategories()
{
    static const QList<ProcedureCategory> all = [] {
        QList<ProcedureCategory> list;
        for (const CategoryRow &row : kCategories)
            list.append(row.category);
        return list;
    }();
    return all;
}

QString procedureCategoryName(ProcedureCategory category)
{
    return QString::fromUtf16(rowOf(category).name);
}

QString procedureCategoryLabel(ProcedureCategory category, bool persian)
{
    const CategoryRow &row = rowOf(category);
    return QString::fromUtf16(persian ? row.fa : row.en);
}

QList<ProcedureCategory> procedureCategoriesByName(const QStringList &names)
{
    QList<ProcedureCategory> found;
    for (const QString &name : names)
        for (const CategoryRow &row : kCategories)
            if (name == QStringView(row.name) && !found.contains(row.category))
                found.append(row.category);
    return found;
}

const QList<DentalProcedure> &builtInProcedures()
{
    static const QList<DentalProcedure> list = [] {
        QList<DentalProcedure> out;
        for (const ProcedureRow &row : kBuiltIns)
            out.append(DentalProcedure{QString::fromUtf16(row.code), QString::fromUtf16(row.en),
                                       QString::fromUtf16(row.fa), row.category, row.perTooth, row.minutes, false});
        return out;
    }();
    return list;
}

ProcedureCatalog::ProcedureCatalog(QList<DentalProcedure> procedures, QMap<QString, double> fees)
    : procedures_(std::move(procedures)), fees_(std::move(fees))
{
    for (qsizetype i = 0; i < procedures_.size(); ++i)
        index_.insert(procedures_[i].code, i);
}

const ProcedureCatalog &ProcedureCatalog::builtIn()
{
    static const ProcedureCatalog catalog(builtInProcedures());
    return catalog;
}

ProcedureCatalog ProcedureCatalog::fromSettingsJson(const std::optional<QString> &json)
{
    const json::Object root = settingsObject(json);
    QMap<QString, double> fees;
    const json::Object &feeMap = root.value(kFees).toObject();
    for (int i = 0; i < feeMap.size(); ++i)
        if (const auto fee = feeOf(feeMap.values()[static_cast<std::size_t>(i)]))
            fees.insert(feeMap.keys()[i], *fee);

    QList<DentalProcedure> procedures = builtInProcedures();
    for (const json::Value &element : root.value(kCustom).toArray()) {
        if (!element.isObject())
            continue;
        const json::Object &o = element.toObject();
        DentalProcedure p;
        p.code = textOf(o.value(kCode));
        p.nameEn = textOf(o.value(kName));
        if (p.code.isEmpty() || p.nameEn.isEmpty())
            continue;
        p.nameFa = p.nameEn;
        p.category = ProcedureCategory::adjunct;
        p.perTooth = o.value(kTooth) == json::Value(true);
        p.minutes = minutesOf(o.value(kMinutes));
        p.isCustom = true;
        procedures.append(p);
    }
    return ProcedureCatalog(procedures, fees);
}

QString ProcedureCatalog::withCustom(const std::optional<QString> &json, const DentalProcedure &procedure)
{
    json::Object root = settingsObject(json);
    const json::Object entry{
        {kCode, procedure.code}, {kName, procedure.nameEn}, {kTooth, procedure.perTooth}, {kMinutes, procedure.minutes}};
    json::Array custom;
    bool replaced = false;
    for (const json::Value &element : root.value(kCustom).toArray()) {
        if (!replaced && isEntryOf(element, procedure.code)) {
            json::Object merged = element.toObject();
            for (int i = 0; i < entry.size(); ++i)
                merged.insert(entry.keys()[i], entry.values()[static_cast<std::size_t>(i)]);
            custom.append(merged);
            replaced = true;
        } else {
            custom.append(element);
        }
    }
    if (!replaced)
        custom.append(entry);
    root.insert(kCustom, custom);
    return json::write(root);
}

QString ProcedureCatalog::withoutCustom(const std::optional<QString> &json, const QString &code)
{
    json::Object root = settingsObject(json);
    if (root.value(kCustom).isArray()) {
        json::Array kept;
        for (const json::Value &element : root.value(kCustom).toArray())
            if (!isEntryOf(element, code))
                kept.append(element);
        root.insert(kCustom, kept);
    }
    return json::write(root);
}

QString ProcedureCatalog::withFee(const std::optional<QString> &json, const QString &code, std::optional<double> fee)
{
    json::Object root = settingsObject(json);
    json::Object fees = root.value(kFees).toObject();
    if (fee && std::isfinite(*fee) && *fee > 0) {
        fees.insert(code, feeValue(*fee));
    } else if (!fees.remove(code)) {
        return json::write(root);
    }
    root.insert(kFees, fees);
    return json::write(root);
}

bool ProcedureCatalog::sameSettingsJson(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return json::sameStructure(settingsObject(a), settingsObject(b));
}

std::optional<DentalProcedure> ProcedureCatalog::byCode(const QString &code) const
{
    const auto it = index_.constFind(code);
    if (it == index_.constEnd())
        return std::nullopt;
    return procedures_[*it];
}

std::optional<double> ProcedureCatalog::feeFor(const QString &code) const
{
    const auto it = fees_.constFind(code);
    if (it == fees_.constEnd())
        return std::nullopt;
    return *it;
}

int ProcedureCatalog::minutesFor(const QString &code) const
{
    const auto p = byCode(code);
    return p ? p->minutes : kDefaultMinutes;
}

QString ProcedureCatalog::displayName(const QString &code, bool persian, const QString &fallback) const
{
    if (const auto p = byCode(code))
        return p->name(persian);
    return fallback.isEmpty() ? code : fallback;
}

QList<DentalProcedure> ProcedureCatalog::search(const QString &query, std::optional<ProcedureCategory> category) const
{
    const QString key = normalizeSearchText(query);
    QList<DentalProcedure> hits;
    for (const DentalProcedure &p : procedures_) {
        if (category && p.category != *category)
            continue;
        if (key.isEmpty() || normalizeSearchText(p.nameEn).contains(key) || normalizeSearchText(p.nameFa).contains(key)
            || normalizeSearchText(p.code).contains(key))
            hits.append(p);
    }
    return hits;
}

QList<DentalProcedure> rankFrequent(const QList<DentalProcedure> &procedures, const QHash<QString, int> &useCounts,
                                    const QList<ProcedureCategory> &preferred)
{
    constexpr qsizetype kMax = 8;
    QList<DentalProcedure> used;
    for (const DentalProcedure &p : procedures)
        if (useCounts.value(p.code, 0) > 0)
            used.append(p);
    std::stable_sort(used.begin(), used.end(), [&](const DentalProcedure &a, const DentalProcedure &b) {
        return useCounts.value(a.code) > useCounts.value(b.code);
    });
    if (used.size() > kMax)
        used.resize(kMax);
    if (used.size() == kMax || preferred.isEmpty())
        return used;
    QStringList codes;
    for (const DentalProcedure &p : used)
        codes.append(p.code);
    for (const DentalProcedure &p : procedures) {
        if (used.size() >= kMax)
            break;
        if (preferred.contains(p.category) && !codes.contains(p.code))
            used.append(p);
    }
    return used;
}

} // namespace orvik
