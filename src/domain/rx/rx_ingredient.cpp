#include "domain/rx/rx_ingredient.h"

namespace orvik {

namespace {

struct IngredientName {
    const char16_t *key;
    const char16_t *labelEn;
    const char16_t *labelFa;
};

// The ingredients that carry a dose limit, in the order the safety rules list them.
constexpr IngredientName kIngredients[] = {
    {u"acetaminophen", u"Acetaminophen", u"استامینوفن"},
    {u"ibuprofen", u"Ibuprofen", u"ایبوپروفن"},
    {u"naproxen", u"Naproxen", u"ناپروکسن"},
    {u"diclofenac", u"Diclofenac", u"دیکلوفناک"},
    {u"ketorolac", u"Ketorolac", u"کتورولاک"},
    {u"celecoxib", u"Celecoxib", u"سلکوکسیب"},
    {u"mefenamic", u"Mefenamic acid", u"مفنامیک اسید"},
    {u"tramadol", u"Tramadol", u"ترامادول"},
    {u"codeine", u"Codeine", u"کدئین"},
};

} // namespace

QString rxIngredientLabel(const QString &key, bool fa)
{
    for (const IngredientName &row : kIngredients) {
        if (key == QStringView(row.key))
            return QString::fromUtf16(fa ? row.labelFa : row.labelEn);
    }
    return {};
}

} // namespace orvik
