#include "data/documents/pdf_stored_text.h"

namespace orvik {

namespace {

bool isLetter(char32_t cp)
{
    return QChar::isLetter(cp);
}

} // namespace

bool isRtlLetter(char32_t cp)
{
    return (cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF);
}

std::optional<bool> firstStrongIsRtl(const QString &text)
{
    for (const char32_t cp : text.toUcs4()) {
        if (isRtlLetter(cp) && isLetter(cp))
            return true;
        if (isLetter(cp))
            return false;
    }
    return std::nullopt;
}

bool pdfTextDirectionOf(const QString &text, bool fa)
{
    return firstStrongIsRtl(text).value_or(fa);
}

std::optional<bool> pdfTextDirectionOf(const QString &text)
{
    bool anyLetter = false;
    for (const char32_t cp : text.toUcs4()) {
        if (isRtlLetter(cp) && isLetter(cp))
            return true;
        anyLetter = anyLetter || isLetter(cp);
    }
    if (anyLetter)
        return false;
    return std::nullopt;
}

StoredTextForm pdfStoredTextForm(const QString &text, bool fa)
{
    StoredTextForm form;
    form.rtl = pdfTextDirectionOf(text).value_or(fa);
    form.align = fa ? pdf::Align::right : pdf::Align::left;
    form.content = text;
    const bool startsLtr = firstStrongIsRtl(text) == std::optional<bool>(false);
    if (form.rtl && startsLtr)
        form.content = (fa ? kRle : kLre) + text + kPdf;
    return form;
}

pdf::ElementPtr pdfStoredText(const QString &text, bool fa, const pdf::TextStyle &style)
{
    const StoredTextForm form = pdfStoredTextForm(text, fa);
    pdf::TextOptions options;
    options.style = style;
    options.align = form.align;
    options.rtl = form.rtl;
    return pdf::text(form.content, std::move(options));
}

bool pdfLabelledIsRow(const QString &value, bool fa, bool hasLabelStyle)
{
    const auto direction = pdfTextDirectionOf(value);
    return hasLabelStyle || (direction && *direction != fa);
}

pdf::ElementPtr pdfLabelled(const QString &label, const QString &value, bool fa,
                            std::optional<pdf::TextStyle> labelStyle, const pdf::TextStyle &style)
{
    if (!pdfLabelledIsRow(value, fa, labelStyle.has_value()))
        return pdf::text(label + QStringLiteral(": ") + value, style);
    return pdf::row({pdf::text(label + QLatin1Char(':'), labelStyle ? labelStyle->over(style) : style), pdf::hspace(4),
                     pdf::expanded(pdfStoredText(value, fa, style))});
}

QString pdfLtrRun(const QString &text, bool fa)
{
    return fa ? kLre + text + kPdf : text;
}

QString pdfRun(const QString &text, bool fa)
{
    return fa && pdfTextDirectionOf(text) == std::optional<bool>(false) ? kLre + text + kPdf : text;
}

} // namespace orvik
