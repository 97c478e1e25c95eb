#include "core/theme/rudodaza_text.h"

#include "core/theme/app_fonts.h"

#include <QStringList>

namespace orvik {

namespace {

using T = RudodazaText;

double mix(double a, double b, double t)
{
    return a + (b - a) * t;
}

std::optional<double> mix(const std::optional<double> &a, const std::optional<double> &b, double t)
{
    if (!a && !b)
        return std::nullopt;
    return mix(a.value_or(0), b.value_or(0), t);
}

} // namespace

QFont TextStyle::font(double textScale, const QString &text) const
{
    QFont f;
    const QString face = AppFonts::family(family, weight, italic);
    f.setFamilies(QStringList{face});
    f.setPointSizeF(size * textScale * 0.75);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setItalic(italic);
    f.setStyleStrategy(QFont::PreferAntialias);
    // hinting snaps the dot of a small Latin "i" into its stem ("Carles" for "Caries" at chip sizes)
    f.setHintingPreference(QFont::PreferNoHinting);
    if (letterSpacing && !hasArabicScript(text))
        f.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    return f;
}

std::optional<double> TextStyle::lineHeight(double textScale) const
{
    if (!height)
        return std::nullopt;
    return *height * size * textScale;
}

const std::array<RudodazaText::Style, RudodazaText::kStyleCount> &RudodazaText::styles()
{
    static const std::array<Style, kStyleCount> all = {{
        {"wordmark", &T::wordmark},
        {"display", &T::display},
        {"displayItalic", &T::displayItalic},
        {"headline", &T::headline},
        {"headlineItalic", &T::headlineItalic},
        {"title", &T::title},
        {"eyebrow", &T::eyebrow},
        {"heading", &T::heading},
        {"figure", &T::figure},
        {"figureLabel", &T::figureLabel},
        {"body", &T::body},
        {"bodyStrong", &T::bodyStrong},
        {"meta", &T::meta},
        {"caption", &T::caption},
        {"label", &T::label},
        {"labelStrong", &T::labelStrong},
        {"button", &T::button},
        {"tab", &T::tab},
        {"mono", &T::mono},
        {"blockLabel", &T::blockLabel},
        {"monoSmall", &T::monoSmall},
        {"chip", &T::chip},
        {"brief", &T::brief},
    }};
    return all;
}

TextStyle RudodazaText::role(bool persian, const QString &family, double size, int weight, const Args &args)
{
    TextStyle s;
    s.weight = (weight == 400 || weight == 500 || weight == 600 || weight == 700) ? weight : 400;
    if (persian) {
        s.family = AppFonts::kVazirmatn;
        s.italic = false;
    } else {
        s.family = family;
        s.italic = args.italic;
        s.weightVariation = weight;
    }
    s.tabular = args.tabular;
    s.size = size;
    s.letterSpacing = args.letterSpacing;
    s.height = args.height;
    return s;
}

RudodazaText RudodazaText::build(bool persian)
{
    const QString serif = AppFonts::kNewsreader, sans = AppFonts::kSchibstedGrotesk, mono = AppFonts::kJetBrainsMono;
    const auto r = [persian](const QString &family, double size, int weight, Args args = {}) {
        return role(persian, family, size, weight, args);
    };
    RudodazaText t;
    t.wordmark = r(sans, 16, 700, {.height = 1.1});
    t.display = r(serif, 34, 400, {.height = 1.08, .letterSpacing = -0.34});
    t.displayItalic = r(serif, 34, 400, {.height = 1.08, .italic = true, .letterSpacing = -0.34});
    t.headline = r(serif, 28, 400, {.height = 1.1, .letterSpacing = -0.28});
    t.headlineItalic = r(serif, 28, 400, {.height = 1.1, .italic = true, .letterSpacing = -0.28});
    t.title = r(serif, 28, 500, {.height = 1.1, .letterSpacing = -0.28});
    t.eyebrow = r(mono, 10, 500, {.letterSpacing = 1.4, .tabular = true});
    t.heading = r(sans, 15, 700, {.height = 1.2});
    t.figure = r(mono, 23, 600, {.letterSpacing = -0.46, .tabular = true});
    t.figureLabel = r(mono, 9.5, 500, {.letterSpacing = 1.14, .tabular = true});
    t.body = r(sans, 13, 400, {.height = 1.5});
    t.bodyStrong = r(sans, 13, 600, {.height = 1.5});
    t.meta = r(sans, 11, 400, {.height = 1.4});
    t.caption = r(sans, 10.5, 400, {.height = 1.4});
    t.label = r(sans, 13.5, 400);
    t.labelStrong = r(sans, 13.5, 600);
    t.button = r(sans, 13.5, 600);
    t.tab = r(sans, 9.5, 600);
    t.mono = r(mono, 11, 400, {.tabular = true});
    t.blockLabel = r(sans, 10.5, 600);
    t.monoSmall = r(mono, 9, 400, {.tabular = true});
    t.chip = r(sans, 10.5, 600);
    t.brief = r(sans, 11.5, 400, {.height = 1.45});
    return t;
}

RudodazaText RudodazaText::lerp(const ThemeExtension *other, double t) const
{
    const auto *to = dynamic_cast<const RudodazaText *>(other);
    if (!to)
        return *this;
    RudodazaText out;
    for (const Style &style : styles()) {
        const TextStyle &a = this->*style.member;
        const TextStyle &b = to->*style.member;
        TextStyle s = t < 0.5 ? a : b;
        s.size = mix(a.size, b.size, t);
        s.letterSpacing = mix(a.letterSpacing, b.letterSpacing, t);
        s.height = mix(a.height, b.height, t);
        out.*style.member = s;
    }
    return out;
}

bool RudodazaText::operator==(const RudodazaText &other) const
{
    for (const Style &style : styles()) {
        if (!(this->*style.member == other.*style.member))
            return false;
    }
    return true;
}

bool hasArabicScript(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F) || (u >= 0x08A0 && u <= 0x08FF)
            || (u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF))
            return true;
    }
    return false;
}

} // namespace orvik
