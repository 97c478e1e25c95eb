#include "domain/entities/form_answers.h"

#include "domain/entities/json_column.h"

namespace orvik {

QString encodeFormAnswers(const FormAnswers &answers)
{
    return jsoncol::write(answers);
}

FormAnswers decodeFormAnswers(const QString &text)
{
    const auto parsed = jsoncol::parse(text);
    if (!parsed || !parsed->isObject())
        return {};
    return parsed->toObject();
}

FormAnswers decodeFormAnswers(const std::optional<QString> &text)
{
    return text ? decodeFormAnswers(*text) : FormAnswers{};
}

} // namespace orvik
