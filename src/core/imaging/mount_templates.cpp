#include "core/imaging/mount_templates.h"

#include "core/imaging/tooth_list.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace orvik {

namespace {

using T = RadiographType;

MountSlot slot(int index, int col, int row, T type, QList<int> teeth, const char *en, const QString &fa)
{
    MountSlot s;
    s.index = index;
    s.col = col;
    s.row = row;
    s.type = type;
    s.teeth = std::move(teeth);
    s.labelEn = QString::fromUtf8(en);
    s.labelFa = fa;
    return s;
}

MountSlot freeSlot(int index, int col, int row)
{
    return slot(index, col, row, T::other, {}, "", QString());
}

MountSlot relabelled(MountSlot s, int index, int col, int row)
{
    s.index = index;
    s.col = col;
    s.row = row;
    return s;
}

QList<MountTemplate> buildTemplates()
{
    const QString bw = QStringLiteral("بایت\u200Cوینگ");
    const QList<MountSlot> fmx{
        slot(0, 0, 0, T::periapical, {18, 17, 16}, "UR molars", QStringLiteral("مولر بالا راست")),
        slot(1, 1, 0, T::periapical, {15, 14}, "UR premolars", QStringLiteral("پرمولر بالا راست")),
        slot(2, 2, 0, T::periapical, {13}, "UR canine", QStringLiteral("کانین بالا راست")),
        slot(3, 3, 0, T::periapical, {12, 11, 21, 22}, "Upper incisors", QStringLiteral("ثنایای بالا")),
        slot(4, 4, 0, T::periapical, {23}, "UL canine", QStringLiteral("کانین بالا چپ")),
        slot(5, 5, 0, T::periapical, {24, 25}, "UL premolars", QStringLiteral("پرمولر بالا چپ")),
        slot(6, 6, 0, T::periapical, {26, 27, 28}, "UL molars", QStringLiteral("مولر بالا چپ")),
        slot(7, 1, 1, T::bitewing, {18, 17, 16, 48, 47, 46}, "R molar BW", bw + QStringLiteral(" مولر راست")),
        slot(8, 2, 1, T::bitewing, {15, 14, 45, 44}, "R premolar BW", bw + QStringLiteral(" پرمولر راست")),
        slot(9, 4, 1, T::bitewing, {24, 25, 34, 35}, "L premolar BW", bw + QStringLiteral(" پرمولر چپ")),
        slot(10, 5, 1, T::bitewing, {26, 27, 28, 36, 37, 38}, "L molar BW", bw + QStringLiteral(" مولر چپ")),
        slot(11, 0, 2, T::periapical, {48, 47, 46}, "LR molars", QStringLiteral("مولر پایین راست")),
        slot(12, 1, 2, T::periapical, {45, 44}, "LR premolars", QStringLiteral("پرمولر پایین راست")),
        slot(13, 2, 2, T::periapical, {43}, "LR canine", QStringLiteral("کانین پایین راست")),
        slot(14, 3, 2, T::periapical, {42, 41, 31, 32}, "Lower incisors", QStringLiteral("ثنایای پایین")),
        slot(15, 4, 2, T::periapical, {33}, "LL canine", QStringLiteral("کانین پایین چپ")),
        slot(16, 5, 2, T::periapical, {34, 35}, "LL premolars", QStringLiteral("پرمولر پایین چپ")),
        slot(17, 6, 2, T::periapical, {36, 37, 38}, "LL molars", QStringLiteral("مولر پایین چپ")),
    };
    auto make = [](const char *id, int cols, int rows, QList<MountSlot> list, const char *en, const QString &fa) {
        MountTemplate t;
        t.id = QString::fromLatin1(id);
        t.columns = cols;
        t.rows = rows;
        t.slotList = std::move(list);
        t.nameEn = QString::fromUtf8(en);
        t.nameFa = fa;
        return t;
    };
    auto ant = [&](int index, int col, int row, QList<int> teeth, int fmxSlot) {
        MountSlot s = relabelled(fmx[fmxSlot], index, col, row);
        s.teeth = std::move(teeth);
        return s;
    };
    return {
        make("fmx18", 7, 3, fmx, "Full mouth series (18)", QStringLiteral("سری کامل دهان (۱۸ فیلم)")),
        make("bw4", 4, 1,
             {relabelled(fmx[7], 0, 0, 0), relabelled(fmx[8], 1, 1, 0), relabelled(fmx[9], 2, 2, 0),
              relabelled(fmx[10], 3, 3, 0)},
             "Bitewings (4)", bw + QStringLiteral(" (۴ فیلم)")),
        make("bw2", 2, 1,
             {slot(0, 0, 0, T::bitewing, {18, 17, 16, 15, 14, 48, 47, 46, 45, 44}, "Right BW",
                   bw + QStringLiteral(" راست")),
              slot(1, 1, 0, T::bitewing, {24, 25, 26, 27, 28, 34, 35, 36, 37, 38}, "Left BW", bw + QStringLiteral(" چپ"))},
             "Bitewings (2)", bw + QStringLiteral(" (۲ فیلم)")),
        make("ant6", 3, 2,
             {ant(0, 0, 0, {13, 12}, 2), ant(1, 1, 0, {12, 11, 21, 22}, 3), ant(2, 2, 0, {22, 23}, 4),
              ant(3, 0, 1, {43, 42}, 13), ant(4, 1, 1, {42, 41, 31, 32}, 14), ant(5, 2, 1, {32, 33}, 15)},
             "Anterior series (6)", QStringLiteral("سری قدامی (۶ فیلم)")),
        make("pano", 1, 1, {slot(0, 0, 0, T::panoramic, {}, "Panoramic", QStringLiteral("پانورامیک"))}, "Panoramic",
             QStringLiteral("پانورامیک")),
        make("free4", 2, 2, {freeSlot(0, 0, 0), freeSlot(1, 1, 0), freeSlot(2, 0, 1), freeSlot(3, 1, 1)},
             "Free layout (2×2)", QStringLiteral("چیدمان آزاد (۲×۲)")),
        make("free6", 3, 2,
             {freeSlot(0, 0, 0), freeSlot(1, 1, 0), freeSlot(2, 2, 0), freeSlot(3, 0, 1), freeSlot(4, 1, 1),
              freeSlot(5, 2, 1)},
             "Free layout (3×2)", QStringLiteral("چیدمان آزاد (۳×۲)")),
    };
}

// Newest first; equal capture dates by id ascending.
bool newerFirst(const Radiograph &a, const Radiograph &b)
{
    if (a.captureDate != b.captureDate)
        return a.captureDate > b.captureDate;
    return a.id < b.id;
}

} // namespace

QString MountSlot::teethText() const
{
    QStringList parts;
    for (int t : teeth)
        parts.append(QString::number(t));
    return parts.join(QLatin1Char(','));
}

std::optional<MountSlot> MountTemplate::slotAt(int index) const
{
    for (const MountSlot &s : slotList)
        if (s.index == index)
            return s;
    return std::nullopt;
}

const QList<MountTemplate> &mountTemplates()
{
    static const QList<MountTemplate> all = buildTemplates();
    return all;
}

std::optional<MountTemplate> mountTemplateById(const QString &id)
{
    for (const MountTemplate &t : mountTemplates())
        if (t.id == id)
            return t;
    return std::nullopt;
}

double filmAspect(RadiographType type)
{
    switch (type) {
    case RadiographType::periapical: return 0.75;
    case RadiographType::panoramic: return 2.0;
    default: return 4.0 / 3.0;
    }
}

double MountCell::aspect() const
{
    return slot.isFree() ? w / h : filmAspect(slot.type);
}

MountRect MountCell::film() const
{
    const double a = aspect();
    double fw = w;
    double fh = w / a;
    if (a < w / h) {
        fh = h;
        fw = a * h;
    }
    return {x + (w - fw) / 2, y + (h - fh) / 2, fw, fh};
}

MountLayout layoutMount(const MountTemplate &tmpl, std::optional<double> viewAspect)
{
    std::vector<double> heights(std::max(0, tmpl.rows), 0.0);
    std::vector<bool> flexible(heights.size(), false);
    for (const MountSlot &s : tmpl.slotList)
        for (int r = s.row; r < s.row + s.rowSpan && r < tmpl.rows; ++r) {
            if (r < 0)
                continue;
            if (s.isFree())
                flexible[r] = true;
            else
                heights[r] = std::max(heights[r], (s.colSpan / filmAspect(s.type)) / s.rowSpan);
        }
    int open = 0;
    double used = 0;
    for (size_t r = 0; r < heights.size(); ++r) {
        used += heights[r];
        if (flexible[r] && heights[r] == 0)
            ++open;
    }
    if (open > 0) {
        double share = 1.0 / filmAspect(RadiographType::other);
        if (viewAspect && std::isfinite(*viewAspect) && *viewAspect > 0)
            share = std::max((tmpl.columns / *viewAspect - used) / open, 1.0 / filmAspect(RadiographType::panoramic));
        for (size_t r = 0; r < heights.size(); ++r)
            if (flexible[r] && heights[r] == 0)
                heights[r] = share;
    }
    for (double &h : heights)
        if (h == 0)
            h = 1.0;
    std::vector<double> tops(heights.size(), 0.0);
    double total = 0;
    for (size_t r = 0; r < heights.size(); ++r) {
        tops[r] = total;
        total += heights[r];
    }
    MountLayout layout;
    layout.width = tmpl.columns;
    layout.height = total;
    for (const MountSlot &s : tmpl.slotList) {
        MountCell cell;
        cell.slot = s;
        cell.x = s.col;
        cell.y = s.row >= 0 && s.row < tmpl.rows ? tops[s.row] : 0;
        cell.w = s.colSpan;
        double h = 0;
        for (int r = s.row; r < s.row + s.rowSpan && r < tmpl.rows; ++r)
            if (r >= 0)
                h += heights[r];
        cell.h = h;
        layout.cells.append(cell);
    }
    return layout;
}

MountSlots liveSlots(const MountSlots &filled, const std::optional<QSet<QString>> &liveIds)
{
    if (!liveIds)
        return filled;
    MountSlots out;
    for (auto it = filled.cbegin(); it != filled.cend(); ++it)
        if (liveIds->contains(it.value()))
            out.insert(it.key(), it.value());
    return out;
}

MountSlots autoFillMount(const MountTemplate &tmpl, const MountSlots &filled, const QList<Radiograph> &films)
{
    QSet<QString> ids;
    for (const Radiograph &f : films)
        ids.insert(f.id);
    const MountSlots live = liveSlots(filled, ids);
    QSet<QString> used;
    for (const QString &id : live)
        used.insert(id);

    QList<Radiograph> candidates;
    for (const Radiograph &f : films)
        if (!used.contains(f.id))
            candidates.append(f);
    std::stable_sort(candidates.begin(), candidates.end(), newerFirst);

    QList<MountSlot> empty;
    for (const MountSlot &s : tmpl.slotList)
        if (!live.contains(s.index))
            empty.append(s);

    struct Pair {
        int candidate; // place in newest-first order
        int slotIndex;
        double score;
        bool full;
        int matches;
    };
    std::vector<Pair> pairs;
    for (const MountSlot &s : empty) {
        if (s.teeth.isEmpty())
            continue;
        const QSet<int> slotTeeth(s.teeth.cbegin(), s.teeth.cend());
        for (int c = 0; c < candidates.size(); ++c) {
            const Radiograph &f = candidates[c];
            if (f.type != s.type)
                continue;
            const QList<int> teeth = parseToothList(f.toothNumbers);
            if (teeth.isEmpty())
                continue;
            int matches = 0;
            for (int t : teeth)
                if (slotTeeth.contains(t))
                    ++matches;
            if (matches == 0)
                continue;
            QSet<int> all = slotTeeth;
            for (int t : teeth)
                all.insert(t);
            pairs.push_back({c, s.index, double(matches) / all.size(), matches == teeth.size(), matches});
        }
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair &a, const Pair &b) {
        if (a.score != b.score)
            return a.score > b.score;
        if (a.full != b.full)
            return a.full;
        if (a.matches != b.matches)
            return a.matches > b.matches;
        if (a.candidate != b.candidate)
            return a.candidate < b.candidate;
        return a.slotIndex < b.slotIndex;
    });

    MountSlots result;
    for (const Pair &p : pairs) {
        const QString &id = candidates[p.candidate].id;
        if (result.contains(p.slotIndex) || used.contains(id))
            continue;
        result.insert(p.slotIndex, id);
        used.insert(id);
    }
    for (const MountSlot &s : empty) { // ascending index: the template lists slots in index order
        if (!s.teeth.isEmpty() || result.contains(s.index))
            continue;
        for (const Radiograph &f : candidates) {
            if (used.contains(f.id) || (s.type != RadiographType::other && f.type != s.type))
                continue;
            result.insert(s.index, f.id);
            used.insert(f.id);
            break;
        }
    }
    return result;
}

std::optional<MountSlot> nextEmptySlot(const MountTemplate &tmpl, const MountSlots &filled,
                                       const std::optional<QSet<QString>> &liveIds, const QSet<int> &skipped)
{
    const MountSlots live = liveSlots(filled, liveIds);
    QList<MountSlot> ordered = tmpl.slotList;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const MountSlot &a, const MountSlot &b) { return a.index < b.index; });
    for (const MountSlot &s : ordered)
        if (!live.contains(s.index) && !skipped.contains(s.index))
            return s;
    return std::nullopt;
}

CaptureSequence CaptureSequence::skipCurrent() const
{
    const auto current = next();
    if (!current)
        return *this;
    CaptureSequence copy = *this;
    copy.skipped.insert(current->index);
    return copy;
}

CaptureSequence CaptureSequence::copyWith(const std::optional<MountSlots> &newSlots,
                                          const std::optional<QSet<int>> &newSkipped,
                                          const std::optional<QSet<QString>> &newLiveIds) const
{
    CaptureSequence copy = *this;
    if (newSlots)
        copy.filledSlots = *newSlots;
    if (newSkipped)
        copy.skipped = *newSkipped;
    if (newLiveIds)
        copy.liveIds = newLiveIds;
    return copy;
}

} // namespace orvik
