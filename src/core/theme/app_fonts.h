#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// The font files the application ships as resources: the four families of the type scale and the three
// Material icon fonts. Registered once per process, before the first widget; a face asked for again gives
// the family it registered under the first time.
class AppFonts {
public:
    // The design system's names of its families.
    static inline const QString kNewsreader = QStringLiteral("Newsreader");
    static inline const QString kSchibstedGrotesk = QStringLiteral("SchibstedGrotesk");
    static inline const QString kJetBrainsMono = QStringLiteral("JetBrainsMono");
    static inline const QString kVazirmatn = QStringLiteral("Vazirmatn");

    // Registers every shipped face; later calls do nothing. False when a face could not be loaded.
    static bool ensureRegistered();
    // Registers one font file (a resource or a path) once; the families it declares, empty on failure.
    static QStringList registerFace(const QString &path);

    // The family the face of that weight and slant registered under (the file's own family, or the second
    // name some font engines give a static weight); the design system's name itself when none ships.
    static QString family(const QString &designFamily, int weight, bool italic);

    enum class IconStyle { regular, outlined, round };
    static QString iconFamily(IconStyle style);
    // The code point of a glyph name of the icon fonts ("add", "inventory_2"), from the package's table.
    static std::optional<char32_t> iconCodePoint(const QString &name);
};

} // namespace orvik
