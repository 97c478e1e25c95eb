#pragma once

#include "data/documents/pdf/pdf_elements.h"

#include <QString>

#include <optional>

// Direction of texts in documents: what users typed (names, notes, drug names) runs by its own letters;
// codes, numbers and Latin runs inside Persian lines are embedded left to right.
namespace orvik {

inline const QString kLre = QStringLiteral("\u202A");
inline const QString kRle = QStringLiteral("\u202B");
inline const QString kPdf = QStringLiteral("\u202C");

// U+0590–U+08FF, U+FB1D–U+FDFF, U+FE70–U+FEFF.
bool isRtlLetter(char32_t codePoint);

// True at a first right-to-left letter, false at a first other letter, absent without letters.
std::optional<bool> firstStrongIsRtl(const QString &text);
// The letterhead's rule: by the first strong letter, else the document's direction.
bool pdfTextDirectionOf(const QString &text, bool fa);
// The stored-text rule: right to left when any right-to-left letter is anywhere, else left to right when there
// is a letter; absent without letters. (true: right to left)
std::optional<bool> pdfTextDirectionOf(const QString &text);

struct StoredTextForm {
    QString content; // possibly wrapped in RLE or LRE
    bool rtl = false;
    pdf::Align align = pdf::Align::left;
};
StoredTextForm pdfStoredTextForm(const QString &text, bool fa);
pdf::ElementPtr pdfStoredText(const QString &text, bool fa, const pdf::TextStyle &style = {});

// The labelled line takes the row form (label with ":" then the value as stored text) when a label style is
// given or the value runs against the document; else one text "label: value". `style` sets both parts (the
// label style goes over it).
bool pdfLabelledIsRow(const QString &value, bool fa, bool hasLabelStyle);
pdf::ElementPtr pdfLabelled(const QString &label, const QString &value, bool fa,
                            std::optional<pdf::TextStyle> labelStyle = std::nullopt, const pdf::TextStyle &style = {});

QString pdfLtrRun(const QString &text, bool fa);
QString pdfRun(const QString &text, bool fa);

} // namespace orvik
