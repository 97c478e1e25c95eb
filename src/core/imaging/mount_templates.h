#pragma once

#include "domain/entities/radiograph.h" // the film struct only

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace orvik {

struct MountSlot {
    int index = 0;
    int col = 0;
    int row = 0;
    int colSpan = 1;
    int rowSpan = 1;
    RadiographType type = RadiographType::other;
    QList<int> teeth;
    QString labelEn;
    QString labelFa;

    QString teethText() const;
    bool isFree() const { return type == RadiographType::other && teeth.isEmpty(); }
};

struct MountTemplate {
    QString id;
    int columns = 1;
    int rows = 1;
    QList<MountSlot> slotList; // index order ("slots" is a Qt keyword)
    QString nameEn;
    QString nameFa;

    QString name(bool fa) const { return fa ? nameFa : nameEn; }
    std::optional<MountSlot> slotAt(int index) const;
};

using MountSlots = RadiographMount::Slots;

// The seven templates in picker order.
const QList<MountTemplate> &mountTemplates();
// Case-sensitive; none for an unknown id.
std::optional<MountTemplate> mountTemplateById(const QString &id);

// The film's width ÷ height a slot of the type expects.
double filmAspect(RadiographType type);

struct MountRect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
};

struct MountCell {
    MountSlot slot;
    double x = 0;
    double y = 0;
    double w = 1;
    double h = 1;
    double aspect() const;
    MountRect film() const;
};

struct MountLayout {
    double width = 0;
    double height = 0;
    QList<MountCell> cells;
};

MountLayout layoutMount(const MountTemplate &tmpl, std::optional<double> viewAspect = std::nullopt);

// Only the entries whose film is live; none keeps the map.
MountSlots liveSlots(const MountSlots &filled, const std::optional<QSet<QString>> &liveIds);
// The new assignments only, matched by teeth and type.
MountSlots autoFillMount(const MountTemplate &tmpl, const MountSlots &filled, const QList<Radiograph> &films);
std::optional<MountSlot> nextEmptySlot(const MountTemplate &tmpl, const MountSlots &filled,
                                       const std::optional<QSet<QString>> &liveIds, const QSet<int> &skipped);

struct CaptureSequence {
    QString mountId;
    QString mountName;
    MountTemplate mountTemplate;
    MountSlots filledSlots;
    QSet<int> skipped;
    std::optional<QSet<QString>> liveIds;

    int total() const { return int(mountTemplate.slotList.size()); }
    int filled() const { return int(liveSlots(filledSlots, liveIds).size()); }
    std::optional<MountSlot> next() const { return nextEmptySlot(mountTemplate, filledSlots, liveIds, skipped); }
    CaptureSequence skipCurrent() const;
    CaptureSequence copyWith(const std::optional<MountSlots> &newSlots, const std::optional<QSet<int>> &newSkipped,
                             const std::optional<QSet<QString>> &newLiveIds) const;
};

} // namespace orvik
