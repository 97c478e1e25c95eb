#include "domain/entities/form_template.h"

namespace orvik {

FormTemplate FormTemplate::copyWith(const Changes &c) const
{
    FormTemplate t = *this;
    t.id = c.id.value_or(id);
    t.code = c.code.value_or(code);
    t.category = c.category.value_or(category);
    t.titleEn = c.titleEn.value_or(titleEn);
    t.titleFa = c.titleFa.value_or(titleFa);
    t.descriptionEn = c.descriptionEn.value_or(descriptionEn);
    t.descriptionFa = c.descriptionFa.value_or(descriptionFa);
    t.fields = c.fields.value_or(fields);
    t.recommended = c.recommended.value_or(recommended);
    t.requiresSignature = c.requiresSignature.value_or(requiresSignature);
    t.builtIn = c.builtIn.value_or(builtIn);
    t.active = c.active.value_or(active);
    t.sortOrder = c.sortOrder.value_or(sortOrder);
    t.createdAt = c.createdAt.value_or(createdAt);
    return t;
}

} // namespace orvik
