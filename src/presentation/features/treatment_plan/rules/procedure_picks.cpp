#include "presentation/features/treatment_plan/rules/procedure_picks.h"

#include "core/theme/theme_tokens.h"

#include <algorithm>

#include "presentation/shared/kit/fee_input.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cmath>

namespace orvik {

bool hasArabicScriptLetter(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0x0621 && u <= 0x064A) || (u >= 0x066E && u <= 0x06D3) || u == 0x06D5 || (u >= 0x06FA && u <= 0x06FF))
            return true;
    }
    return false;
}

QString inlineMoney(const QString &money, bool persian)
{
    if (!persian || hasArabicScriptLetter(money))
        return money;
    return QChar(0x2066) + money + QChar(0x2069);
}

std::optional<double> typedDetailFee(const QString &text)
{
    return parseFeeInput(text);
}

bool offerSavePrice(bool canSavePrice, std::optional<double> typed, std::optional<double> stored)
{
    return canSavePrice && typed && *typed > 0 && *typed != stored.value_or(0);
}

bool savePriceChosen(bool canSavePrice, std::optional<double> typed, std::optional<double> stored,
                     std::optional<bool> choice)
{
    if (!offerSavePrice(canSavePrice, typed, stored))
        return false;
    const bool hasStoredPrice = stored.value_or(0) > 0;
    return choice.value_or(!hasStoredPrice);
}

namespace {

QList<int> toothRun(int from, int to)
{
    QList<int> teeth;
    const int step = from <= to ? 1 : -1;
    for (int t = from;; t += step) {
        teeth << t;
        if (t == to)
            break;
    }
    return teeth;
}

const QList<int> &chartOrder()
{
    static const QList<int> order = [] {
        QList<int> o;
        o << toothRun(18, 11) << toothRun(21, 28) << toothRun(55, 51) << toothRun(61, 65) << toothRun(85, 81) << toothRun(71, 75) << toothRun(48, 41)
          << toothRun(31, 38);
        return o;
    }();
    return order;
}

QList<std::optional<int>> paddedHalf(const QList<int> &half, bool atStart)
{
    QList<std::optional<int>> cells;
    const int blanks = 8 - static_cast<int>(half.size());
    if (atStart)
        for (int i = 0; i < blanks; ++i)
            cells << std::nullopt;
    for (int t : half)
        cells << t;
    if (!atStart)
        for (int i = 0; i < blanks; ++i)
            cells << std::nullopt;
    return cells;
}

} // namespace

QList<int> teethInChartOrder(const QSet<int> &teeth)
{
    QList<int> ordered;
    for (int t : chartOrder())
        if (teeth.contains(t))
            ordered << t;
    return ordered;
}

QList<ToothGridRow> toothGridRows(bool wide, bool showPrimary)
{
    struct Arch {
        QList<int> right, left;
        bool primary;
    };
    QList<Arch> arches{{toothRun(18, 11), toothRun(21, 28), false}, {toothRun(48, 41), toothRun(31, 38), false}};
    if (showPrimary)
        arches << Arch{toothRun(55, 51), toothRun(61, 65), true} << Arch{toothRun(85, 81), toothRun(71, 75), true};
    QList<ToothGridRow> rows;
    for (const Arch &arch : arches) {
        const QList<std::optional<int>> right = paddedHalf(arch.right, true);
        const QList<std::optional<int>> left = paddedHalf(arch.left, false);
        if (wide) {
            rows << ToothGridRow{right + left, 7, true, arch.primary};
        } else {
            rows << ToothGridRow{right, -1, true, arch.primary};
            rows << ToothGridRow{left, -1, false, arch.primary};
        }
    }
    return rows;
}

std::optional<QHash<QString, int>> decodeUsageCounts(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return QHash<QString, int>();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    QHash<QString, int> counts;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isDouble())
            continue;
        const double n = std::trunc(it.value().toDouble());
        if (std::isfinite(n) && n >= 0 && n <= 2147483647.0)
            counts.insert(it.key(), static_cast<int>(n));
    }
    return counts;
}

QString encodeUsageCounts(const QHash<QString, int> &counts)
{
    QJsonObject object;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        object.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QList<ProcedureListSection> procedureListSections(const ProcedureCatalog &catalog, const QString &query,
                                                  std::optional<ProcedureCategory> category,
                                                  const QHash<QString, int> &useCounts,
                                                  const QList<ProcedureCategory> &focus)
{
    const QString trimmed = query.trimmed();
    const QList<DentalProcedure> results = catalog.search(trimmed, category);
    QList<ProcedureListSection> sections;
    const bool browsing = trimmed.isEmpty() && !category;
    if (browsing) {
        const QList<DentalProcedure> frequent = rankFrequent(catalog.procedures(), useCounts, focus);
        if (!frequent.isEmpty())
            sections << ProcedureListSection{ProcedureListSection::Kind::frequent, std::nullopt, frequent};
    }
    if (results.isEmpty())
        return sections;
    if (!browsing) {
        sections << ProcedureListSection{ProcedureListSection::Kind::flat, std::nullopt, results};
        return sections;
    }
    for (ProcedureCategory c : procedureCategories()) {
        ProcedureListSection group{ProcedureListSection::Kind::category, c, {}};
        for (const DentalProcedure &p : results)
            if (p.category == c)
                group.procedures << p;
        if (!group.procedures.isEmpty())
            sections << group;
    }
    return sections;
}

PlanItemsBuilt buildPlanItems(const QString &planId, const QList<PickedProcedure> &picks, int firstOrder)
{
    PlanItemsBuilt built;
    for (qsizetype i = 0; i < picks.size(); ++i) {
        const PickedProcedure &pick = picks.at(i);
        TreatmentPlanItem item;
        item.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        item.planId = planId;
        item.toothNumber = pick.tooth;
        item.procedureCode = pick.code;
        item.description = pick.name;
        item.fee = pick.fee;
        item.status = QStringLiteral("Planned");
        item.sequenceOrder = firstOrder + static_cast<int>(i);
        item.acceptance = PlanItemAcceptance::undecided;
        item.visitNumber = 1;
        if (!pick.materials.isEmpty()) {
            QList<TreatmentMaterial> materials;
            for (const MaterialPick &m : pick.materials)
                materials << materialOfPick(m, item.id);
            built.materials.insert(item.id, materials);
        }
        built.items << item;
    }
    return built;
}

QList<std::pair<QString, double>> learnedFees(const QList<PickedProcedure> &learned)
{
    QList<std::pair<QString, double>> fees;
    for (const PickedProcedure &pick : learned) {
        auto it = std::find_if(fees.begin(), fees.end(), [&](const auto &e) { return e.first == pick.code; });
        if (it != fees.end())
            it->second = pick.fee;
        else
            fees.append({pick.code, pick.fee});
    }
    return fees;
}

} // namespace orvik

namespace orvik {

bool detailGridWide(int windowWidth, bool toothSpecific)
{
    return toothSpecific && windowWidth >= tokens::size::procedureGridWindow;
}

int detailContentMax(int windowWidth, bool toothSpecific)
{
    return detailGridWide(windowWidth, toothSpecific) ? tokens::size::procedureDetailWithGrid
                                                      : tokens::size::procedureDetail;
}

bool detailOnNarrowWindow(int windowWidth)
{
    return windowWidth < tokens::size::narrowDialogWindow;
}

int detailDialogWidth(int windowWidth, bool toothSpecific, int margins)
{
    const int sides = detailOnNarrowWindow(windowWidth) ? tokens::space::xs : tokens::space::xxl;
    return std::max(0, std::min(detailContentMax(windowWidth, toothSpecific) + margins, windowWidth - 2 * sides));
}

} // namespace orvik
