#include "domain/forms/form_library.h"

#include "domain/forms/form_library_builders.h"

namespace orvik {

const QList<FormTemplate> &FormLibrary::templates()
{
    static const QList<FormTemplate> all = [] {
        using namespace form_library;
        const QList<FormTemplate> admission = admissionForms(); // 1-5
        const QList<FormTemplate> authorizations = authorizationsForms(); // 6-9, then 18-19
        QList<FormTemplate> list = admission;
        list += authorizations.mid(0, 4);
        list += surgicalConsentsForms(); // 10-13
        list += restorativeConsentsForms(); // 14-17
        list += authorizations.mid(4);
        return list;
    }();
    return all;
}

const QSet<QString> &FormLibrary::codes()
{
    static const QSet<QString> all = [] {
        QSet<QString> set;
        for (const FormTemplate &t : templates())
            set.insert(t.code);
        return set;
    }();
    return all;
}

std::optional<FormTemplate> FormLibrary::byCode(const QString &code)
{
    for (const FormTemplate &t : templates()) {
        if (t.code == code)
            return t;
    }
    return std::nullopt;
}

} // namespace orvik
