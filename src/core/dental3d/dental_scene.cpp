#include "core/dental3d/dental_scene.h"

#include "core/dental/tooth_anatomy.h"

#include <QHash>
#include <QString>

namespace orvik {

ToothType toothTypeOf(int tooth)
{
    const int p = tooth % 10;
    if (p <= 2)
        return ToothType::incisor;
    if (p == 3)
        return ToothType::canine;
    if ((ToothAnatomy::isPrimary(tooth) && p >= 4) || p > 5)
        return ToothType::molar;
    return ToothType::premolar;
}

std::shared_ptr<const DentalScene> DentalScene::of(bool primary, const ToothGenerator &generator)
{
    // Process-wide and never cleared: the chart and every document share one scene per key.
    static QHash<QString, std::shared_ptr<const DentalScene>> cache;
    const QString key = QStringLiteral("%1/%2/%3/%4")
                            .arg(primary ? QStringLiteral("true") : QStringLiteral("false"))
                            .arg(generator.segments)
                            .arg(generator.wallBands)
                            .arg(generator.capRings);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    std::shared_ptr<const DentalScene> scene(new DentalScene(primary, generator));
    cache.insert(key, scene);
    return scene;
}

DentalScene::DentalScene(bool primary, const ToothGenerator &generator) : primary_(primary)
{
    const GingivaGenerator gingiva;
    for (bool upper : {true, false}) {
        const std::vector<ToothPlacement> placements = ArchLayout::arch(primary, upper);
        const ArchCurve curve(ArchForm::of(primary, upper));
        for (const ToothPlacement &p : placements) {
            const Mat4 &m = p.transform;
            SceneTooth t;
            t.tooth = p.tooth;
            t.placement = p;
            t.upper = upper;
            t.crown = generator.crown(p.tooth).transformed(m);
            t.roots = generator.roots(p.tooth).transformed(m);
            t.implant = generator.implant(p.tooth).transformed(m);
            for (const Polyline3 &line : generator.canals(p.tooth)) {
                Polyline3 moved;
                for (const Vec3 &q : line)
                    moved.push_back(m.transformPoint(q));
                t.canals.push_back(std::move(moved));
            }
            for (const Vec3 &q : generator.cervicalOutline(p.tooth))
                t.cervical.push_back(m.transformPoint(q));
            const double crownHeight = ToothAnatomy::dims(p.tooth).crownHeight;
            t.crownTip = m.transformPoint({0, 0, crownHeight});
            t.labelAnchor = p.origin + p.axis * (crownHeight + 3.5);
            teeth_.push_back(std::move(t));
        }
        for (GumPiece &piece : gingiva.arch(placements, curve))
            gums_.push_back(std::move(piece));
    }
    bounds_ = teeth_.front().crown.bounds();
    for (const SceneTooth &t : teeth_)
        bounds_.include(t.crown.bounds());
    for (const GumPiece &g : gums_)
        bounds_.include(g.mesh.bounds());
}

const SceneTooth *DentalScene::tooth(int number) const
{
    for (const SceneTooth &t : teeth_)
        if (t.tooth == number)
            return &t;
    return nullptr;
}

Mat4 DentalScene::jawTransform(double openingDeg) const
{
    if (openingDeg == 0)
        return Mat4::identity();
    return ArchLayout::jawTransform(primary_, openingDeg);
}

} // namespace orvik
