#pragma once

#include "l10n/message_format.h"

#include <QString>

#include <initializer_list>
#include <vector>

// The machinery behind the text tables of l10n/areas/: an entry
//
//     ORVIK_TEXT(name, ((Count, count), (Text, day)),
//                "English with {count} and {day}",
//                "Persian with {count} and {day}")
//
// becomes one pure virtual member of AppLocalizations and its two overrides. A parameter is
// (Count, name) for a whole number (qint64, grouped, Persian digits in Persian), (Number, name) for a
// decimal (double, at most three fraction digits) or (Text, name) for a text inserted as it is; `()`
// is an entry without parameters. A form is a plain text or plural("count").other(..).one(..).zero(..),
// chosen by the named parameter (pluralOf). "{name}" in a form is replaced by that parameter; a
// parameter's own value is never searched for placeholders.

namespace orvik {

// One language's form of a text; pluralBy names the parameter that picks the plural form.
struct MessageForms {
    const char *pluralBy = nullptr;
    const char *otherForm = nullptr;
    const char *oneForm = nullptr;
    const char *zeroForm = nullptr;

    constexpr MessageForms() = default;
    constexpr MessageForms(const char *text) : otherForm(text) { } // NOLINT: a plain text is a form

    constexpr MessageForms other(const char *text) const { return with(&MessageForms::otherForm, text); }
    constexpr MessageForms one(const char *text) const { return with(&MessageForms::oneForm, text); }
    constexpr MessageForms zero(const char *text) const { return with(&MessageForms::zeroForm, text); }

private:
    constexpr MessageForms with(const char *MessageForms::*form, const char *text) const
    {
        MessageForms copy = *this;
        copy.*form = text;
        return copy;
    }
};

constexpr MessageForms plural(const char *parameter)
{
    MessageForms forms;
    forms.pluralBy = parameter;
    return forms;
}

// A form that the build accepts: the other form present and not empty, and every form given not empty.
constexpr bool formsComplete(const MessageForms &forms)
{
    auto filled = [](const char *text) { return text && text[0] != '\0'; };
    return filled(forms.otherForm) && (!forms.oneForm || filled(forms.oneForm))
        && (!forms.zeroForm || filled(forms.zeroForm));
}

enum class MessageParamKind { Count, Number, Text };

struct MessageParam {
    const char *name;
    MessageParamKind kind;
};

// One parameter's value as the text shows it, and as a number for the plural choice.
struct MessageArg {
    const char *name;
    QString text;
    double number = 0;
};

MessageArg messageArgCount(MessageLanguage lang, const char *name, qint64 value);
MessageArg messageArgNumber(MessageLanguage lang, const char *name, double value);
MessageArg messageArgText(MessageLanguage lang, const char *name, const QString &value);

// The text of a form with its placeholders filled in one pass.
QString renderMessage(MessageLanguage lang, const MessageForms &forms, std::initializer_list<MessageArg> args);

// Every entry of the tables, for the checks that read them all.
struct MessageEntry {
    const char *name;
    std::vector<MessageParam> params;
    MessageForms en;
    MessageForms fa;
};
const std::vector<MessageEntry> &messageTable();

} // namespace orvik

// ---- preprocessor plumbing (up to four parameters) ----
#define ORVIK_L10N_STRIP(...) __VA_ARGS__
#define ORVIK_L10N_CAT(a, b) ORVIK_L10N_CAT_I(a, b)
#define ORVIK_L10N_CAT_I(a, b) a##b
#define ORVIK_L10N_COUNT(...) ORVIK_L10N_COUNT_I(__VA_ARGS__ __VA_OPT__(, ) 4, 3, 2, 1, 0, ignored)
#define ORVIK_L10N_COUNT_I(a, b, c, d, n, ...) n
#define ORVIK_L10N_EACH(M, params) ORVIK_L10N_EACH_I(M, ORVIK_L10N_STRIP params)
#define ORVIK_L10N_EACH_I(M, ...) ORVIK_L10N_EACH_II(M, __VA_ARGS__)
#define ORVIK_L10N_EACH_II(M, ...) ORVIK_L10N_CAT(ORVIK_L10N_EACH_, ORVIK_L10N_COUNT(__VA_ARGS__))(M, __VA_ARGS__)
#define ORVIK_L10N_EACH_0(M, ...)
#define ORVIK_L10N_EACH_1(M, a) M a
#define ORVIK_L10N_EACH_2(M, a, b) M a, M b
#define ORVIK_L10N_EACH_3(M, a, b, c) M a, M b, M c
#define ORVIK_L10N_EACH_4(M, a, b, c, d) M a, M b, M c, M d

#define ORVIK_L10N_TYPE_Count qint64
#define ORVIK_L10N_TYPE_Number double
#define ORVIK_L10N_TYPE_Text const QString &
#define ORVIK_L10N_PARAM(kind, name) ORVIK_L10N_TYPE_##kind name
#define ORVIK_L10N_ARG(kind, name) ::orvik::messageArg##kind(lang, #name, name)
#define ORVIK_L10N_SPEC(kind, name)                                                                                    \
    ::orvik::MessageParam                                                                                              \
    {                                                                                                                  \
#name, ::orvik::MessageParamKind::kind                                                                         \
    }
#define ORVIK_L10N_SIGNATURE(params) ORVIK_L10N_EACH(ORVIK_L10N_PARAM, params)

// One member of a catalogue class; a form missing or empty fails the build here.
#define ORVIK_L10N_DEFINE(Class, language, name, params, form)                                                         \
    QString Class::name(ORVIK_L10N_SIGNATURE(params)) const                                                            \
    {                                                                                                                  \
        static constexpr ::orvik::MessageForms forms = form;                                                           \
        static_assert(::orvik::formsComplete(forms), #Class "::" #name ": a form is missing or empty");                \
        constexpr auto lang = ::orvik::MessageLanguage::language;                                                      \
        return ::orvik::renderMessage(lang, forms, {ORVIK_L10N_EACH(ORVIK_L10N_ARG, params)});                         \
    }
