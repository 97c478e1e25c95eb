#pragma once

#include "l10n/message_table.h"

#include <QString>

#include <concepts>
#include <memory>

class QObject;

// One area's texts as a class of its own (l10n/areas/<area>_texts.h over <area>_texts.def): a source includes the
// areas it shows, so a text added to one area recompiles that area's sources and the catalogue, not every page.
// AppLocalizations composes every area, so AppLocalizations::of(view)->anyText() still reaches them all.

// A member declared from a table entry.
#define ORVIK_L10N_DECLARE(name, params, en, fa) QString name(ORVIK_L10N_SIGNATURE(params)) const;

// A member defined from a table entry in the area's language; a form missing or empty fails the build here.
#define ORVIK_L10N_DEFINE_AREA(Class, name, params, english, persian)                                                  \
    QString Class::name(ORVIK_L10N_SIGNATURE(params)) const                                                            \
    {                                                                                                                  \
        static constexpr ::orvik::MessageForms enForms = english;                                                      \
        static constexpr ::orvik::MessageForms faForms = persian;                                                      \
        static_assert(::orvik::formsComplete(enForms), #Class "::" #name ": the English form is missing or empty");    \
        static_assert(::orvik::formsComplete(faForms), #Class "::" #name ": the Persian form is missing or empty");    \
        const ::orvik::MessageLanguage lang = language();                                                              \
        return ::orvik::renderMessage(lang, lang == ::orvik::MessageLanguage::fa ? faForms : enForms,                  \
                                      {ORVIK_L10N_EACH(ORVIK_L10N_ARG, params)});                                      \
    }

namespace orvik {

// Whether an area's texts are the Persian ones.
template <class Area>
    requires requires(const Area &texts) {
        { texts.language() } -> std::same_as<MessageLanguage>;
    }
bool isPersian(const Area &texts)
{
    return texts.language() == MessageLanguage::fa;
}

// The areas a catalogue is made of, each built in the catalogue's language.
template <class... Areas>
class TextAreas : public Areas... {
protected:
    explicit TextAreas(MessageLanguage language) : Areas(language)...
    {
    }
};

} // namespace orvik
