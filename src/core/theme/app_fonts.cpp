#include "core/theme/app_fonts.h"

#include "core/logging/app_logger.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QRegularExpression>

#include <map>
#include <mutex>
#include <tuple>

static void initFontResources()
{
    Q_INIT_RESOURCE(orvik_fonts);
}

namespace orvik {

namespace {

struct Face {
    QString designFamily;
    int weight;
    bool italic;
    QString file;
};

// Only the weights and slants the type scale uses ship.
const Face kFaces[] = {
    {AppFonts::kVazirmatn, 400, false, QStringLiteral("Vazirmatn-Regular.ttf")},
    {AppFonts::kVazirmatn, 500, false, QStringLiteral("Vazirmatn-Medium.ttf")},
    {AppFonts::kVazirmatn, 600, false, QStringLiteral("Vazirmatn-SemiBold.ttf")},
    {AppFonts::kVazirmatn, 700, false, QStringLiteral("Vazirmatn-Bold.ttf")},
    {AppFonts::kNewsreader, 400, false, QStringLiteral("Newsreader_400Regular.ttf")},
    {AppFonts::kNewsreader, 400, true, QStringLiteral("Newsreader_400Regular_Italic.ttf")},
    {AppFonts::kNewsreader, 500, false, QStringLiteral("Newsreader_500Medium.ttf")},
    {AppFonts::kSchibstedGrotesk, 400, false, QStringLiteral("SchibstedGrotesk_400Regular.ttf")},
    {AppFonts::kSchibstedGrotesk, 600, false, QStringLiteral("SchibstedGrotesk_600SemiBold.ttf")},
    {AppFonts::kSchibstedGrotesk, 700, false, QStringLiteral("SchibstedGrotesk_700Bold.ttf")},
    {AppFonts::kJetBrainsMono, 400, false, QStringLiteral("JetBrainsMono_400Regular.ttf")},
    {AppFonts::kJetBrainsMono, 500, false, QStringLiteral("JetBrainsMono_500Medium.ttf")},
    {AppFonts::kJetBrainsMono, 600, false, QStringLiteral("JetBrainsMono_600SemiBold.ttf")},
};

const QString kIconFiles[] = {QStringLiteral("material-icons.ttf"), QStringLiteral("material-icons-outlined.ttf"),
                              QStringLiteral("material-icons-round.ttf")};

QString resourcePath(const QString &file)
{
    return QStringLiteral(":/orvik/fonts/") + file;
}

struct Registry {
    std::mutex lock;
    QHash<QString, QStringList> byPath; // each file once
    std::map<std::tuple<QString, int, bool>, QString> faces;
    QString icons[3];
    bool done = false;
    bool ok = true;
};

Registry &registry()
{
    static Registry r;
    return r;
}

QStringList registerLocked(Registry &r, const QString &path)
{
    if (const auto it = r.byPath.constFind(path); it != r.byPath.constEnd())
        return *it;
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        AppLogger::warning(QStringLiteral("Fonts"), QStringLiteral("font not loaded: ") + path);
    r.byPath.insert(path, families);
    return families;
}

} // namespace

bool AppFonts::ensureRegistered()
{
    Registry &r = registry();
    {
        std::lock_guard guard(r.lock);
        if (r.done)
            return r.ok;
    }
    initFontResources();
    std::lock_guard guard(r.lock);
    if (r.done)
        return r.ok;
    for (const Face &face : kFaces) {
        const QStringList families = registerLocked(r, resourcePath(face.file));
        r.ok = r.ok && !families.isEmpty();
        if (!families.isEmpty())
            r.faces[{face.designFamily, face.weight, face.italic}] = families.first();
    }
    for (int i = 0; i < 3; ++i) {
        const QStringList families = registerLocked(r, resourcePath(kIconFiles[i]));
        r.ok = r.ok && !families.isEmpty();
        r.icons[i] = families.value(0);
    }
    r.done = true;
    return r.ok;
}

QStringList AppFonts::registerFace(const QString &path)
{
    Registry &r = registry();
    std::lock_guard guard(r.lock);
    return registerLocked(r, path);
}

QString AppFonts::family(const QString &designFamily, int weight, bool italic)
{
    ensureRegistered();
    Registry &r = registry();
    std::lock_guard guard(r.lock);
    if (const auto it = r.faces.find({designFamily, weight, italic}); it != r.faces.end())
        return it->second;
    // a slant or weight that does not ship: the family of the upright regular face, which the engine then
    // emboldens or slants
    if (const auto it = r.faces.find({designFamily, 400, false}); it != r.faces.end())
        return it->second;
    return designFamily;
}

QString AppFonts::iconFamily(IconStyle style)
{
    ensureRegistered();
    Registry &r = registry();
    std::lock_guard guard(r.lock);
    return r.icons[static_cast<int>(style)];
}

std::optional<char32_t> AppFonts::iconCodePoint(const QString &name)
{
    static const QHash<QString, char32_t> table = [] {
        initFontResources();
        QHash<QString, char32_t> t;
        QFile file(QStringLiteral(":/orvik/fonts/material-icons-codepoints.scss"));
        if (!file.open(QIODevice::ReadOnly)) {
            AppLogger::warning(QStringLiteral("Fonts"), QStringLiteral("icon code point table missing"));
            return t;
        }
        // lines of the form   "name": e145,
        static const QRegularExpression line(QStringLiteral("\"([a-z0-9_]+)\"\\s*:\\s*([0-9a-fA-F]+)"));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = line.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            t.insert(m.captured(1), static_cast<char32_t>(m.captured(2).toUInt(nullptr, 16)));
        }
        return t;
    }();
    if (const auto it = table.constFind(name); it != table.constEnd())
        return *it;
    return std::nullopt;
}

} // namespace orvik
