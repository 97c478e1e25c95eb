#include "domain/rx/drug_catalog.h"

#include "core/text/text_search.h"
#include "core/utils/digits.h"
#include "domain/rx/rx_readers.h"

#include <algorithm>

namespace orvik {

namespace {

struct DrugRow {
    const char16_t *key;
    DrugCategory category;
    DrugForm form;
    const char16_t *nameEn;
    const char16_t *nameFa;
    const char16_t *strengths; // "|" between them
    const char16_t *sig;
    const char16_t *duration;
    const char16_t *aliases;
};

struct PresetRow {
    const char16_t *code;
    const char16_t *labelEn;
    const char16_t *labelFa;
    int amount; // doses a day or days; -1 for none
};

// The order is behaviour: search results, ranking ties and the picker's groups follow it.
constexpr DrugRow kDrugs[] = {
    {u"amoxicillin", DrugCategory::antibiotic, DrugForm::capsule, u"Amoxicillin", u"آموکسی\u200Cسیلین",
     u"500 mg|250 mg|875 mg", u"tds", u"d7", u"amoxil|اموکسی سیلین"},
    {u"co-amoxiclav", DrugCategory::antibiotic, DrugForm::tablet, u"Amoxicillin / clavulanate",
     u"آموکسی\u200Cسیلین/کلاوولانات", u"625 mg|1 g|375 mg", u"tds", u"d7",
     u"augmentin|co-amoxiclav|clavulanic|کوآموکسی کلاو|اگمنتین|کلاوولانیک"},
    {u"penicillin-v", DrugCategory::antibiotic, DrugForm::tablet, u"Penicillin V", u"پنی\u200Cسیلین وی",
     u"500 mg|250 mg", u"qds", u"d7", u"phenoxymethylpenicillin|پنی سیلین"},
    {u"metronidazole", DrugCategory::antibiotic, DrugForm::tablet, u"Metronidazole", u"مترونیدازول",
     u"400 mg|250 mg|500 mg", u"tds", u"d5", u"flagyl|فلاژیل"},
    {u"clindamycin", DrugCategory::antibiotic, DrugForm::capsule, u"Clindamycin", u"کلیندامایسین",
     u"300 mg|150 mg|600 mg", u"qds", u"d5", u"dalacin|کلیندا|کلیندامیسین"},
    {u"azithromycin", DrugCategory::antibiotic, DrugForm::tablet, u"Azithromycin", u"آزیترومایسین", u"500 mg|250 mg",
     u"od", u"d3", u"zithromax|ازیترومایسین|آزیترومیسین"},
    {u"erythromycin", DrugCategory::antibiotic, DrugForm::tablet, u"Erythromycin", u"اریترومایسین", u"500 mg|250 mg",
     u"qds", u"d7", u"اریترومیسین"},
    {u"cephalexin", DrugCategory::antibiotic, DrugForm::capsule, u"Cephalexin", u"سفالکسین", u"500 mg|250 mg", u"qds",
     u"d7", u"keflex|cefalexin|سفالکسین"},
    {u"doxycycline", DrugCategory::antibiotic, DrugForm::capsule, u"Doxycycline", u"داکسی\u200Cسایکلین",
     u"100 mg|20 mg", u"bd", u"d7", u"داکسی سایکلین"},
    {u"amoxicillin-susp", DrugCategory::antibiotic, DrugForm::suspension, u"Amoxicillin suspension (paediatric)",
     u"شربت آموکسی\u200Cسیلین (کودکان)", u"250 mg/5 ml|125 mg/5 ml", u"tds", u"d7", u"syrup|شربت|کودک"},
    {u"amoxicillin-premed", DrugCategory::antibiotic, DrugForm::capsule, u"Amoxicillin — prophylaxis",
     u"آموکسی\u200Cسیلین — پروفیلاکسی", u"2 g|50 mg/kg", u"preop", u"once",
     u"premed|prophylaxis|endocarditis|پیشگیری|پروفیلاکسی"},
    {u"clindamycin-premed", DrugCategory::antibiotic, DrugForm::capsule, u"Clindamycin — prophylaxis",
     u"کلیندامایسین — پروفیلاکسی", u"600 mg|20 mg/kg", u"preop", u"once",
     u"premed|prophylaxis|penicillin allergy|پیشگیری|پروفیلاکسی|کلیندامیسین|حساسیت به پنی سیلین"},
    {u"ibuprofen", DrugCategory::analgesic, DrugForm::tablet, u"Ibuprofen", u"ایبوپروفن", u"400 mg|200 mg|600 mg",
     u"tds", u"d5", u"brufen|advil|nurofen|gelofen|ژلوفن|بروفن"},
    {u"acetaminophen", DrugCategory::analgesic, DrugForm::tablet, u"Acetaminophen (paracetamol)", u"استامینوفن",
     u"500 mg|325 mg|1 g", u"q6h", u"d5", u"paracetamol|tylenol|panadol|پاراستامول"},
    {u"acetaminophen-codeine", DrugCategory::analgesic, DrugForm::tablet, u"Acetaminophen + codeine",
     u"استامینوفن کدئین", u"300/20 mg|300/10 mg", u"q6h", u"d3", u"co-codamol|کدئین"},
    {u"naproxen", DrugCategory::analgesic, DrugForm::tablet, u"Naproxen", u"ناپروکسن", u"500 mg|250 mg", u"bd", u"d5",
     u"naprosyn"},
    {u"mefenamic-acid", DrugCategory::analgesic, DrugForm::capsule, u"Mefenamic acid", u"مفنامیک اسید",
     u"250 mg|500 mg", u"tds", u"d5", u"ponstan|پونستان"},
    {u"diclofenac", DrugCategory::analgesic, DrugForm::tablet, u"Diclofenac", u"دیکلوفناک", u"50 mg|25 mg|100 mg",
     u"tds", u"d5", u"voltaren|ولتارن"},
    {u"celecoxib", DrugCategory::analgesic, DrugForm::capsule, u"Celecoxib", u"سلکوکسیب", u"200 mg|100 mg", u"bd",
     u"d5", u"celebrex"},
    {u"ketorolac", DrugCategory::analgesic, DrugForm::tablet, u"Ketorolac", u"کتورولاک", u"10 mg", u"q6h", u"d3", u""},
    {u"tramadol", DrugCategory::analgesic, DrugForm::capsule, u"Tramadol", u"ترامادول", u"50 mg|100 mg", u"q8h", u"d3",
     u""},
    {u"ibuprofen-susp", DrugCategory::analgesic, DrugForm::suspension, u"Ibuprofen suspension (paediatric)",
     u"شربت ایبوپروفن (کودکان)", u"100 mg/5 ml", u"q8h", u"d3", u"syrup|شربت|کودک"},
    {u"acetaminophen-susp", DrugCategory::analgesic, DrugForm::suspension, u"Acetaminophen suspension (paediatric)",
     u"شربت استامینوفن (کودکان)", u"120 mg/5 ml|160 mg/5 ml", u"q6h", u"d3", u"paracetamol|syrup|شربت|کودک"},
    {u"dexamethasone", DrugCategory::antiInflammatory, DrugForm::tablet, u"Dexamethasone", u"دگزامتازون",
     u"0.5 mg|4 mg|8 mg", u"od", u"d3", u"دگزا"},
    {u"prednisolone", DrugCategory::antiInflammatory, DrugForm::tablet, u"Prednisolone", u"پردنیزولون", u"5 mg|25 mg",
     u"od", u"d5", u""},
    {u"methocarbamol", DrugCategory::antiInflammatory, DrugForm::tablet, u"Methocarbamol (muscle relaxant)",
     u"متوکاربامول (شل\u200Cکنندهٔ عضلانی)", u"500 mg|750 mg", u"tds", u"d7", u"tmd|tmj|bruxism|مفصل فکی|براکسیسم"},
    {u"gabapentin", DrugCategory::antiInflammatory, DrugForm::capsule, u"Gabapentin (neuropathic pain)",
     u"گاباپنتین (درد نوروپاتیک)", u"100 mg|300 mg", u"nocte", u"d14", u"trigeminal|neuralgia|تری ژمینال|نورالژی"},
    {u"nystatin", DrugCategory::antifungal, DrugForm::suspension, u"Nystatin oral suspension",
     u"سوسپانسیون خوراکی نیستاتین", u"100000 units/ml", u"qds", u"d7", u"candida|thrush|برفک|کاندیدا"},
    {u"clotrimazole", DrugCategory::antifungal, DrugForm::lozenge, u"Clotrimazole troche", u"قرص مکیدنی کلوتریمازول",
     u"10 mg", u"qds", u"d14", u"candida|برفک|کاندیدا"},
    {u"fluconazole", DrugCategory::antifungal, DrugForm::capsule, u"Fluconazole", u"فلوکونازول", u"100 mg|50 mg|150 mg",
     u"od", u"d7", u"diflucan"},
    {u"miconazole-gel", DrugCategory::antifungal, DrugForm::gel, u"Miconazole oral gel", u"ژل دهانی میکونازول", u"2%",
     u"qds", u"d14", u"angular cheilitis|برفک"},
    {u"acyclovir", DrugCategory::antiviral, DrugForm::tablet, u"Acyclovir", u"آسیکلوویر", u"400 mg|200 mg|800 mg",
     u"qds", u"d5", u"aciclovir|herpes|تبخال|هرپس"},
    {u"acyclovir-cream", DrugCategory::antiviral, DrugForm::ointment, u"Acyclovir cream (cold sore)",
     u"کرم آسیکلوویر (تبخال)", u"5%", u"q4h", u"d5", u"herpes labialis|تبخال"},
    {u"valacyclovir", DrugCategory::antiviral, DrugForm::tablet, u"Valacyclovir", u"والاسیکلوویر", u"500 mg|1 g", u"bd",
     u"d5", u"valtrex|herpes|تبخال"},
    {u"chlorhexidine", DrugCategory::rinse, DrugForm::mouthwash, u"Chlorhexidine gluconate mouthwash",
     u"دهان\u200Cشویهٔ کلرهگزیدین", u"0.2%|0.12%", u"bd", u"d14", u"chx|corsodyl|کلرهگزیدین|دهان\u200Cشویه"},
    {u"chlorhexidine-gel", DrugCategory::rinse, DrugForm::gel, u"Chlorhexidine gel", u"ژل کلرهگزیدین", u"1%|0.2%",
     u"bd", u"d14", u""},
    {u"benzydamine", DrugCategory::rinse, DrugForm::mouthwash, u"Benzydamine mouthwash", u"دهان\u200Cشویهٔ بنزیدامین",
     u"0.15%", u"q4h", u"d7", u"tantum verde|difflam|تانتوم وردی"},
    {u"triamcinolone-paste", DrugCategory::rinse, DrugForm::paste, u"Triamcinolone oral paste",
     u"خمیر دهانی تریامسینولون", u"0.1%", u"tds", u"d7", u"kenalog|orabase|aphthous|ulcer|آفت"},
    {u"lidocaine-gel", DrugCategory::rinse, DrugForm::gel, u"Lidocaine topical gel", u"ژل بی\u200Cحسی لیدوکائین", u"2%",
     u"prn", u"prn", u"xylocaine|لیدوکائین|بی حسی"},
    {u"tranexamic-rinse", DrugCategory::rinse, DrugForm::mouthwash, u"Tranexamic acid mouthwash",
     u"دهان\u200Cشویهٔ ترانگزامیک اسید", u"5%", u"qds", u"d3", u"bleeding|extraction|خونریزی|کشیدن دندان"},
    {u"fluoride-rinse", DrugCategory::rinse, DrugForm::mouthwash, u"Sodium fluoride mouthrinse",
     u"دهان\u200Cشویهٔ فلوراید سدیم", u"0.05%|0.2%", u"nocte", u"m1", u"fluoride|فلوراید"},
    {u"high-fluoride-paste", DrugCategory::rinse, DrugForm::paste, u"High-fluoride toothpaste",
     u"خمیردندان فلوراید بالا", u"5000 ppm|2800 ppm", u"bd", u"m1", u"duraphat|فلوراید"},
    {u"saline-rinse", DrugCategory::rinse, DrugForm::mouthwash, u"Warm salt-water rinse",
     u"شست\u200Cوشو با آب نمک ولرم", u"1 tsp in a glass", u"qds", u"d7", u"saline|salt|آب نمک"},
    {u"peroxide-rinse", DrugCategory::rinse, DrugForm::mouthwash, u"Hydrogen peroxide rinse",
     u"دهان\u200Cشویهٔ آب اکسیژنه", u"1.5%|3%", u"tds", u"d7", u"pericoronitis|آب اکسیژنه"},
    {u"diazepam", DrugCategory::sedative, DrugForm::tablet, u"Diazepam", u"دیازپام", u"5 mg|2 mg|10 mg", u"preop",
     u"once", u"valium|anxiety|اضطراب"},
    {u"midazolam", DrugCategory::sedative, DrugForm::tablet, u"Midazolam", u"میدازولام", u"7.5 mg|15 mg", u"preop",
     u"once", u""},
    {u"hydroxyzine", DrugCategory::sedative, DrugForm::tablet, u"Hydroxyzine", u"هیدروکسیزین", u"25 mg|10 mg", u"preop",
     u"once", u"atarax|اضطراب"},
};
constexpr PresetRow kSigPresets[] = {
    {u"od", u"Once daily", u"روزی یک بار", 1},
    {u"bd", u"Twice daily", u"روزی دو بار", 2},
    {u"tds", u"Three times daily", u"روزی سه بار", 3},
    {u"qds", u"Four times daily", u"روزی چهار بار", 4},
    {u"q4h", u"Every 4 hours", u"هر ۴ ساعت", 6},
    {u"q6h", u"Every 6 hours", u"هر ۶ ساعت", 4},
    {u"q8h", u"Every 8 hours", u"هر ۸ ساعت", 3},
    {u"q12h", u"Every 12 hours", u"هر ۱۲ ساعت", 2},
    {u"prn", u"As needed", u"در صورت نیاز", -1},
    {u"nocte", u"At bedtime", u"هنگام خواب", 1},
    {u"stat", u"Single dose", u"تک\u200Cدوز", 1},
    {u"preop", u"1 hour before the appointment", u"یک ساعت پیش از نوبت", 1},
};
constexpr PresetRow kDurationPresets[] = {
    {u"d3", u"3 days", u"۳ روز", 3},
    {u"d5", u"5 days", u"۵ روز", 5},
    {u"d7", u"7 days", u"۷ روز", 7},
    {u"d10", u"10 days", u"۱۰ روز", 10},
    {u"d14", u"14 days", u"۱۴ روز", 14},
    {u"m1", u"1 month", u"۱ ماه", 30},
    {u"once", u"Single dose", u"تک\u200Cدوز", 1},
    {u"prn", u"As needed", u"در صورت نیاز", -1},
    {u"finish", u"Until finished", u"تا اتمام دارو", -1},
};

QStringList words(const char16_t *joined)
{
    const QString all = QString::fromUtf16(joined);
    return all.isEmpty() ? QStringList{} : all.split(QLatin1Char('|'));
}

QList<SigPreset> presetsOf(const PresetRow *rows, size_t n)
{
    QList<SigPreset> out;
    for (size_t i = 0; i < n; ++i)
        out.append({QString::fromUtf16(rows[i].code), QString::fromUtf16(rows[i].labelEn),
                    QString::fromUtf16(rows[i].labelFa)});
    return out;
}

std::optional<int> amountOf(const PresetRow *rows, size_t n, const QString &code)
{
    for (size_t i = 0; i < n; ++i) {
        if (code == QStringView(rows[i].code))
            return rows[i].amount < 0 ? std::nullopt : std::optional<int>(rows[i].amount);
    }
    return std::nullopt;
}

QString labelOf(const QList<SigPreset> &presets, const QString &code, bool fa)
{
    for (const SigPreset &p : presets) {
        if (p.code == code)
            return fa ? p.labelFa : p.labelEn;
    }
    return {};
}

std::optional<QString> codeByLabel(const QList<SigPreset> &presets, const QString &label, bool fa)
{
    const QString t = label.trimmed().toLower();
    if (t.isEmpty())
        return std::nullopt;
    for (const bool persian : {fa, !fa}) {
        for (const SigPreset &p : presets) {
            if ((persian ? p.labelFa : p.labelEn).toLower() == t)
                return p.code;
        }
    }
    return std::nullopt;
}

} // namespace

const QList<DrugForm> &allDrugForms()
{
    static const QList<DrugForm> forms{DrugForm::tablet,    DrugForm::capsule,  DrugForm::suspension,
                                       DrugForm::mouthwash, DrugForm::gel,      DrugForm::lozenge,
                                       DrugForm::paste,     DrugForm::ointment, DrugForm::injection};
    return forms;
}

QString drugFormName(DrugForm form)
{
    switch (form) {
    case DrugForm::tablet: return QStringLiteral("tablet");
    case DrugForm::capsule: return QStringLiteral("capsule");
    case DrugForm::suspension: return QStringLiteral("suspension");
    case DrugForm::mouthwash: return QStringLiteral("mouthwash");
    case DrugForm::gel: return QStringLiteral("gel");
    case DrugForm::lozenge: return QStringLiteral("lozenge");
    case DrugForm::paste: return QStringLiteral("paste");
    case DrugForm::ointment: return QStringLiteral("ointment");
    case DrugForm::injection: return QStringLiteral("injection");
    }
    return {};
}

QString unitDoseLabel(DrugForm form, bool fa)
{
    switch (form) {
    case DrugForm::tablet: return fa ? QStringLiteral("۱ قرص") : QStringLiteral("1 tablet");
    case DrugForm::capsule: return fa ? QStringLiteral("۱ کپسول") : QStringLiteral("1 capsule");
    case DrugForm::lozenge: return fa ? QStringLiteral("۱ قرص مکیدنی") : QStringLiteral("1 lozenge");
    default: return {};
    }
}

QString DrugEntry::defaultDose(bool fa) const
{
    if (unitDose)
        return fa ? faDigits(*unitDose) : *unitDose;
    return unitDoseLabel(form, fa);
}

Medication DrugEntry::toMedication(bool fa, const std::optional<QString> &sigCode,
                                   const std::optional<QString> &durationCode) const
{
    Medication m;
    m.name = name(fa);
    m.dosage = localizeStrength(defaultStrength(), fa);
    m.frequency = sigLabel(sigCode.value_or(defaultSig), fa);
    m.duration = durationLabel(durationCode.value_or(defaultDuration), fa);
    m.dose = defaultDose(fa);
    m.quantity = rxSuggestedQuantity(m.dose, m.frequency, m.duration, fa);
    m.form = drugFormName(form);
    m.code = key;
    return m;
}

const DrugCatalog &DrugCatalog::builtIn()
{
    static const DrugCatalog catalog = [] {
        QList<DrugEntry> entries;
        for (const DrugRow &row : kDrugs) {
            DrugEntry e;
            e.key = QString::fromUtf16(row.key);
            e.category = row.category;
            e.form = row.form;
            e.nameEn = QString::fromUtf16(row.nameEn);
            e.nameFa = QString::fromUtf16(row.nameFa);
            e.strengths = words(row.strengths);
            e.defaultSig = QString::fromUtf16(row.sig);
            e.defaultDuration = QString::fromUtf16(row.duration);
            e.aliases = words(row.aliases);
            // The two prophylaxis entries are given by weight or as one loading dose: no unit dose.
            if (e.key == QLatin1String("amoxicillin-premed") || e.key == QLatin1String("clindamycin-premed"))
                e.unitDose = QString();
            if (e.key == QLatin1String("clindamycin-premed")) {
                e.noteEn = QStringLiteral("For a penicillin allergy");
                e.noteFa = QStringLiteral("برای حساسیت به پنی\u200Cسیلین");
            }
            entries.append(e);
        }
        return DrugCatalog(entries);
    }();
    return catalog;
}

QList<DrugEntry> DrugCatalog::search(const QString &query, std::optional<DrugCategory> category) const
{
    const QString q = normalizeSearchText(query);
    QList<DrugEntry> out;
    for (const DrugEntry &e : entries_) {
        if (category && e.category != *category)
            continue;
        const bool hit = q.isEmpty() || normalizeSearchText(e.nameEn).contains(q)
            || normalizeSearchText(e.nameFa).contains(q)
            || std::any_of(e.aliases.cbegin(), e.aliases.cend(),
                           [&q](const QString &a) { return normalizeSearchText(a).contains(q); });
        if (hit)
            out.append(e);
    }
    return out;
}

QList<DrugEntry> rankFrequentDrugs(const QHash<QString, int> &usageCounts)
{
    QList<DrugEntry> used;
    for (const DrugEntry &e : DrugCatalog::builtIn().entries()) {
        if (usageCounts.value(e.key, 0) > 0)
            used.append(e);
    }
    std::stable_sort(used.begin(), used.end(), [&usageCounts](const DrugEntry &a, const DrugEntry &b) {
        return usageCounts.value(a.key) > usageCounts.value(b.key);
    });
    if (used.size() > 6)
        used.resize(6);
    return used;
}

const QList<SigPreset> &sigPresets()
{
    static const QList<SigPreset> list = presetsOf(kSigPresets, std::size(kSigPresets));
    return list;
}

const QList<SigPreset> &durationPresets()
{
    static const QList<SigPreset> list = presetsOf(kDurationPresets, std::size(kDurationPresets));
    return list;
}

QString sigLabel(const QString &code, bool fa)
{
    return labelOf(sigPresets(), code, fa);
}
QString durationLabel(const QString &code, bool fa)
{
    return labelOf(durationPresets(), code, fa);
}

std::optional<QString> sigCodeForLabel(const QString &label, bool fa)
{
    return codeByLabel(sigPresets(), label, fa);
}
std::optional<QString> durationCodeForLabel(const QString &label, bool fa)
{
    return codeByLabel(durationPresets(), label, fa);
}

std::optional<int> sigDosesPerDay(const QString &code)
{
    return amountOf(kSigPresets, std::size(kSigPresets), code);
}
std::optional<int> durationDays(const QString &code)
{
    return amountOf(kDurationPresets, std::size(kDurationPresets), code);
}

} // namespace orvik
