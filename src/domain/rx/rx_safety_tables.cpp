#include "domain/rx/rx_safety_internal.h"

// The constant tables of the prescription safety rules. Row order and word order are behaviour:
// classes are reported in table order, and the primary-drug and ingredient walks go row by row.
// Lists are written as one text with "|" between the words.

namespace orvik::rx_internal {

namespace {

struct DrugClassRow {
    const char16_t *key;
    const char16_t *en;
    const char16_t *fa;
};

struct DoseLimitRow {
    const char16_t *key;
    const char16_t *labelEn;
    const char16_t *labelFa;
    const char16_t *words;
    double maxDailyMg;
    int maxDays; // 0: no day limit
};

struct InteractionRow {
    const char16_t *first;
    const char16_t *second;
    const char16_t *reason;
};

constexpr DrugClassRow kDrugClasses[] = {
    {u"penicillin", u"penicillin|amoxicillin|amoxil|ampicillin|augmentin|co-amoxiclav|co amoxiclav|clavulan|flucloxacillin|dicloxacillin|cloxacillin",
     u"پنی\u200Cسیلین|آموکسی\u200Cسیلین|آمپی\u200Cسیلین|کوآموکسی\u200Cکلاو|آگمنتین|کلاوولانات|کلوکساسیلین|"
     u"دیکلوکساسیلین"},
    {u"cephalosporin",
     u"cephalosporin|cephalexin|cefalexin|keflex|cefuroxime|cefaclor|ceftriaxone|cefixime|cefadroxil|cefazolin",
     u"سفالوسپورین|سفالکسین|سفوروکسیم|سفاکلر|سفتریاکسون|سفیکسیم|سفادروکسیل|سفازولین"},
    {u"nsaid",
     u"nsaid|ibuprofen|brufen|nurofen|advil|motrin|gelofen|naproxen|naprosyn|aspirin|acetylsalicylic|salicylate|"
     u"diclofenac|voltaren|mefenamic|ponstan|ketoprofen|ketorolac|toradol|celecoxib|celebrex|meloxicam",
     u"ایبوپروفن|بروفن|ژلوفن|ادویل|ناپروکسن|آسپرین|آسپیرین|استیل\u200Cسالیسیلیک|دیکلوفناک|ولتارن|مفنامیک|پونستان|"
     u"کتوپروفن|کتورولاک|سلکوکسیب|ملوکسیکام"},
    {u"macrolide", u"macrolide|erythromycin|azithromycin|zithromax|clarithromycin",
     u"اریترومایسین|اریترومیسین|آزیترومایسین|آزیترومیسین|کلاریترومایسین|کلاریترومیسین"},
    {u"lincosamide", u"clindamycin|lincomycin|dalacin", u"کلیندامایسین|کلیندامیسین|لینکومایسین|لینکومیسین"},
    {u"nitroimidazole", u"metronidazole|flagyl", u"مترونیدازول|فلاژیل"},
    {u"tetracycline", u"tetracycline|doxycycline|minocycline",
     u"تتراسایکلین|تتراسیکلین|داکسی\u200Cسایکلین|داکسی\u200Cسیکلین|مینوسایکلین"},
    {u"sulfonamide",
     u"sulfa|sulpha|sulfonamide|sulphonamide|co-trimoxazole|cotrimoxazole|trimethoprim|sulfamethoxazole|bactrim",
     u"سولفا|کوتریموکسازول|تریمتوپریم|باکتریم"},
    {u"opioid", u"opioid|opiate|codeine|tramadol|morphine|oxycodone|hydrocodone|fentanyl|pethidine|meperidine|methadone|tapentadol|co-codamol",
     u"اپیوئید|اوپیوئید|کدئین|ترامادول|مورفین|فنتانیل|پتیدین|متادون|تاپنتادول"},
    {u"serotonergic_opioid", u"tramadol|pethidine|meperidine|fentanyl|methadone|tapentadol",
     u"ترامادول|پتیدین|فنتانیل|متادون|تاپنتادول"},
    {u"acetaminophen", u"acetaminophen|paracetamol|tylenol|panadol|co-codamol", u"استامینوفن|پاراستامول|تایلنول"},
    {u"local_anaesthetic", u"lidocaine|lignocaine|xylocaine|articaine|mepivacaine|prilocaine|bupivacaine|benzocaine|novocaine|procaine|anaesthetic|anesthetic",
     u"بی\u200Cحسی|لیدوکائین|آرتیکائین|مپیواکائین|پریلوکائین|بوپیواکائین|بنزوکائین|پروکائین"},
    {u"azole_antifungal", u"fluconazole|ketoconazole|miconazole|clotrimazole|diflucan",
     u"فلوکونازول|کتوکونازول|میکونازول|کلوتریمازول"},
    {u"polyene", u"nystatin|amphotericin", u"نیستاتین|آمفوتریسین"},
    {u"benzodiazepine",
     u"benzodiazepine|diazepam|valium|midazolam|alprazolam|xanax|lorazepam|ativan|clonazepam|rivotril|klonopin|"
     u"oxazepam|temazepam|chlordiazepoxide|bromazepam|nitrazepam",
     u"بنزودیازپین|دیازپام|والیوم|میدازولام|آلپرازولام|آلپرازلام|زاناکس|لورازپام|کلونازپام|ریووتریل|اگزازپام|تمازپام|"
     u"کلردیازپوکساید|برومازپام|نیترازپام"},
    {u"anticoagulant", u"anticoagulant|blood thinner|warfarin|coumadin|apixaban|eliquis|rivaroxaban|xarelto|dabigatran|pradaxa|edoxaban|heparin|enoxaparin|clopidogrel|plavix",
     u"ضدانعقاد|رقیق\u200Cکننده خون|وارفارین|آپیکسابان|ریواروکسابان|دابیگاتران|هپارین|انوکساپارین|کلوپیدوگرل|پلاویکس"},
    {u"antiplatelet", u"aspirin|acetylsalicylic|clopidogrel|plavix|ticagrelor|brilinta|prasugrel|dipyridamole",
     u"آسپرین|آسپیرین|استیل\u200Cسالیسیلیک|کلوپیدوگرل|پلاویکس|تیکاگرلور|پراسوگرل|دیپیریدامول"},
    {u"ssri", u"ssri|snri|sertraline|zoloft|fluoxetine|prozac|paroxetine|paxil|seroxat|citalopram|lexapro|fluvoxamine|venlafaxine|effexor|duloxetine|cymbalta",
     u"سرترالین|فلوکستین|فلوکسیتین|پاروکستین|سیتالوپرام|فلووکسامین|ونلافاکسین|دولوکستین"},
    {u"methotrexate", u"methotrexate", u"متوترکسات"},
    {u"lithium", u"lithium", u"لیتیم"},
    {u"statin", u"statin|simvastatin|atorvastatin|rosuvastatin|lovastatin|pravastatin",
     u"استاتین|سیمواستاتین|آتورواستاتین|رزوواستاتین|لوواستاتین|پراواستاتین"},
};
constexpr char16_t kClassWordsEn[] =
    u"nsaid|opioid|opiate|macrolide|cephalosporin|sulfa|sulpha|sulfonamide|sulphonamide|anaesthetic|anesthetic|"
    u"anticoagulant|blood thinner|statin|ssri|snri|benzodiazepine|salicylate";
constexpr char16_t kClassWordsFa[] =
    u"اپیوئید|اوپیوئید|سفالوسپورین|سولفا|بی\u200Cحسی|بنزودیازپین|ضدانعقاد|رقیق\u200Cکننده خون|استاتین";
constexpr DoseLimitRow kDoseLimits[] = {
    {u"acetaminophen", u"Acetaminophen", u"استامینوفن",
     u"acetaminophen|paracetamol|tylenol|panadol|استامینوفن|پاراستامول", 4000.0, 0},
    {u"ibuprofen", u"Ibuprofen", u"ایبوپروفن", u"ibuprofen|brufen|nurofen|advil|motrin|gelofen|ایبوپروفن|بروفن|ژلوفن",
     3200.0, 0},
    {u"naproxen", u"Naproxen", u"ناپروکسن", u"naproxen|naprosyn|ناپروکسن", 1500.0, 0},
    {u"diclofenac", u"Diclofenac", u"دیکلوفناک", u"diclofenac|voltaren|دیکلوفناک|ولتارن", 150.0, 0},
    {u"ketorolac", u"Ketorolac", u"کتورولاک", u"ketorolac|toradol|کتورولاک", 40.0, 5},
    {u"celecoxib", u"Celecoxib", u"سلکوکسیب", u"celecoxib|celebrex|سلکوکسیب", 400.0, 0},
    {u"mefenamic", u"Mefenamic acid", u"مفنامیک اسید", u"mefenamic|ponstan|مفنامیک|پونستان", 1500.0, 0},
    {u"tramadol", u"Tramadol", u"ترامادول", u"tramadol|ترامادول", 400.0, 0},
    {u"codeine", u"Codeine", u"کدئین", u"codeine|کدئین", 240.0, 0},
};
constexpr char16_t kNoneWords[] =
    u"none|nil|na|nka|nkda|no|no known|denies|هیچ|ندارد|نامشخص|ندارم|هیچی|هیچکدام|هیچ کدام|خیر|نه|nothing|no "
    u"allergies|no allergy|حساسیت ندارم|حساسیت ندارد|آلرژی ندارم|آلرژی ندارد|الرژی ندارم|الرژی ندارد";
constexpr char16_t kAllergyWordsEn[] =
    u"allerg|anaphyla|hypersensitiv|intoleran|reaction|hives|urticaria|rash|angioedema|sensitive to|sensitivity "
    u"to|avoid|do not give|don't give|do not use|contraindicat|adverse";
constexpr char16_t kAllergyWordsFa[] =
    u"آلرژ|حساسیت|حساس به|واکنش|کهیر|آنافیلاک|شوک|عدم تحمل|منع مصرف|پرهیز|ممنوع|مصرف نشود|ندهید";
constexpr char16_t kMedicationUseFa[] =
    u"مصرف|روزانه|میلی\u200Cگرم|قرص|کپسول|می\u200Cخورد|می\u200Cخورم|استفاده|تحت درمان";
constexpr char16_t kInstructionFa[] = u"پیش\u200Cدارو|پروفیلاکسی|به جای|به\u200Cجای";
constexpr char16_t kFillerWords[] =
    u"allergy|allergic|allergies|allergen|to|of|with|the|known|history|hx|آلرژی|الرژی|حساسیت|به|با|از|دارد|دارم|است";
constexpr char16_t kDuplicateClasses[] =
    u"penicillin|cephalosporin|nsaid|macrolide|lincosamide|nitroimidazole|tetracycline|sulfonamide|opioid|"
    u"acetaminophen|benzodiazepine|azole_antifungal|ssri";
constexpr char16_t kInteractionOnlyClasses[] = u"anticoagulant|antiplatelet|ssri|methotrexate|lithium|statin";
constexpr InteractionRow kInteractions[] = {
    {u"anticoagulant", u"nsaid", u"bleeding"},       {u"anticoagulant", u"nitroimidazole", u"bleeding"},
    {u"anticoagulant", u"macrolide", u"bleeding"},   {u"anticoagulant", u"azole_antifungal", u"bleeding"},
    {u"antiplatelet", u"nsaid", u"bleeding"},        {u"ssri", u"nsaid", u"bleeding"},
    {u"ssri", u"serotonergic_opioid", u"serotonin"}, {u"opioid", u"benzodiazepine", u"respiratory"},
    {u"methotrexate", u"nsaid", u"toxicity"},        {u"lithium", u"nsaid", u"toxicity"},
    {u"statin", u"macrolide", u"myopathy"},          {u"statin", u"azole_antifungal", u"myopathy"},
};

// Names a class word or an allergy text may lie inside without being about it.
constexpr char16_t kContainingNames[] = u"nystatin|sulfate|sulphate|سولفات";

QStringList words(const char16_t *joined)
{
    const QString all = QString::fromUtf16(joined);
    return all.isEmpty() ? QStringList{} : all.split(QLatin1Char('|'));
}

} // namespace

const QList<DrugClass> &drugClasses()
{
    static const QList<DrugClass> rows = [] {
        QList<DrugClass> out;
        for (const DrugClassRow &row : kDrugClasses)
            out.append({QString::fromUtf16(row.key), words(row.en), words(row.fa)});
        return out;
    }();
    return rows;
}

const QList<WholeWord> &wholeWords()
{
    static const QList<WholeWord> rows{
        {QStringLiteral("pcn"), {QStringLiteral("penicillin")}},
        {QStringLiteral("asa"), {QStringLiteral("nsaid"), QStringLiteral("antiplatelet")}},
    };
    return rows;
}

const QStringList &classWordsEn()
{
    static const QStringList list = words(kClassWordsEn);
    return list;
}

const QStringList &classWordsFa()
{
    static const QStringList list = words(kClassWordsFa);
    return list;
}

const QList<DoseLimit> &doseLimits()
{
    static const QList<DoseLimit> rows = [] {
        QList<DoseLimit> out;
        for (const DoseLimitRow &row : kDoseLimits) {
            out.append({QString::fromUtf16(row.key), QString::fromUtf16(row.labelEn), QString::fromUtf16(row.labelFa),
                        words(row.words), row.maxDailyMg,
                        row.maxDays > 0 ? std::optional<int>(row.maxDays) : std::nullopt});
        }
        return out;
    }();
    return rows;
}

const DoseLimit *doseLimit(const QString &key)
{
    for (const DoseLimit &row : doseLimits()) {
        if (row.key == key)
            return &row;
    }
    return nullptr;
}

#define ORVIK_RX_WORD_LIST(name, table)                                                                                \
    const QStringList &name()                                                                                          \
    {                                                                                                                  \
        static const QStringList list = words(table);                                                                  \
        return list;                                                                                                   \
    }

ORVIK_RX_WORD_LIST(noneWords, kNoneWords)
ORVIK_RX_WORD_LIST(allergyWordsEn, kAllergyWordsEn)
ORVIK_RX_WORD_LIST(allergyWordsFa, kAllergyWordsFa)
ORVIK_RX_WORD_LIST(medicationUseFa, kMedicationUseFa)
ORVIK_RX_WORD_LIST(instructionFa, kInstructionFa)
ORVIK_RX_WORD_LIST(fillerWords, kFillerWords)
ORVIK_RX_WORD_LIST(duplicateClasses, kDuplicateClasses)
ORVIK_RX_WORD_LIST(interactionOnlyClasses, kInteractionOnlyClasses)
ORVIK_RX_WORD_LIST(containingNames, kContainingNames)

#undef ORVIK_RX_WORD_LIST

const QList<Interaction> &interactions()
{
    static const QList<Interaction> rows = [] {
        QList<Interaction> out;
        for (const InteractionRow &row : kInteractions)
            out.append({QString::fromUtf16(row.first), QString::fromUtf16(row.second), QString::fromUtf16(row.reason)});
        return out;
    }();
    return rows;
}

const QStringList &crossReactionPair()
{
    static const QStringList pair{QStringLiteral("penicillin"), QStringLiteral("cephalosporin")};
    return pair;
}

const PatternSources &patternSources()
{
    static const PatternSources p{
        QStringLiteral(R"(^no known (?:(?:drug|medication|medicine|food) )?allerg(?:y|ies)$)"),
        QStringLiteral(
            R"(\b(?:on|takes?|taking|taken|daily|currently|uses?|using|prescribed|mg|mcg|tablets?|capsules?|od|bd|bid|tds|tid|qds|qid|prn|nocte)\b|\d\s*mg)"),
        QStringLiteral(R"(pre-?med|prophyla|^(?:use|give|prefer)\b|\binstead\b)"),
        QStringLiteral(R"(pregnan\w*)"),
        QStringLiteral(R"(\b(?:not|non|no|negative|denies|denied|isn't|never)(?:[\s\-]+(?:currently|been|for))?[\s\-]*$)"),
        QStringLiteral(
            R"(^\s*[:?=(\-–—]?\s*(?:test\s*[:\-–—]?\s*)?(?:no|not|negative|neg|none|n/?a)(?=\s*(?:$|[,;.)!/\-–—]|and\b)))"),
        QStringLiteral(R"(باردار|حامله|حاملگ)"),
        QStringLiteral(R"((?:^|\s)(?:غیر|عدم|نه)[\s\-]*$)"),
        QStringLiteral(
            R"(^(?:ی|ه)?\s*[:؟?(\-–—]?\s*(?:نیست(?:م|ند|ید)?|نمی ?باشد|نمی ?باشم|خیر|منفی|ندارد|نه)(?=\s*(?:$|[،؛.,;)!\-–—]|و\s)))"),
        QStringLiteral(R"(\([^()]*(?:allerg|sensitiv|آلرژ|الرژ|حساسیت)[^()]*\))"),
        QStringLiteral("[,;/+&\\n،؛]|\\.\\s+| و |\\band\\b"),
    };
    return p;
}

} // namespace orvik::rx_internal
