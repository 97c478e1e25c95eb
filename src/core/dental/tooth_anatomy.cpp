#include "core/dental/tooth_anatomy.h"

#include "core/errors/app_exception.h"

namespace orvik {

namespace {

struct Fdi {
    int quadrant;
    int position;
};

Fdi checked(int fdi)
{
    const int q = fdi / 10;
    const int p = fdi % 10;
    const bool permanent = q >= 1 && q <= 4 && p >= 1 && p <= 8;
    const bool primary = q >= 5 && q <= 8 && p >= 1 && p <= 5;
    if (!permanent && !primary)
        throw AppException(QStringLiteral("Not an FDI tooth number: %1").arg(fdi));
    return {q, p};
}

RootLayout single()
{
    return {{{0, 0, 0.8, 0.8}}, 0};
}
RootLayout upperPremolarPair()
{
    return {{{0, 0.38, 0.62, 0.42}, {0, -0.38, 0.62, 0.42}}, 3.0};
}
RootLayout upperMolarRoots()
{
    return {{{0.45, 0.42, 0.34, 0.36}, {-0.45, 0.42, 0.34, 0.36}, {0, -0.5, 0.44, 0.42}}, 3.0};
}
RootLayout lowerMolarRoots()
{
    return {{{0.45, 0, 0.42, 0.78}, {-0.45, 0, 0.42, 0.78}}, 2.5};
}

ToothDims permanentDims(ToothKind kind, bool upper)
{
    switch (kind) {
    case ToothKind::centralIncisor:
        return upper ? ToothDims{10.5, 13.0, 8.5, 7.0, single()} : ToothDims{9.0, 12.5, 5.0, 6.0, single()};
    case ToothKind::lateralIncisor:
        return upper ? ToothDims{9.0, 13.0, 6.5, 6.0, single()} : ToothDims{9.5, 14.0, 5.5, 6.5, single()};
    case ToothKind::canine:
        return upper ? ToothDims{10.0, 17.0, 7.5, 8.0, single()} : ToothDims{11.0, 16.0, 7.0, 7.5, single()};
    case ToothKind::firstPremolar:
        return upper ? ToothDims{8.5, 14.0, 7.0, 9.0, upperPremolarPair()} : ToothDims{8.5, 14.0, 7.0, 7.5, single()};
    case ToothKind::secondPremolar:
        return upper ? ToothDims{8.5, 14.0, 6.5, 9.0, single()} : ToothDims{8.0, 14.5, 7.0, 8.0, single()};
    case ToothKind::firstMolar:
        return upper ? ToothDims{7.5, 12.5, 10.0, 11.0, upperMolarRoots()}
                     : ToothDims{7.5, 14.0, 11.0, 10.5, lowerMolarRoots()};
    case ToothKind::secondMolar:
        return upper ? ToothDims{7.0, 12.0, 9.0, 11.0, upperMolarRoots()}
                     : ToothDims{7.0, 13.0, 10.5, 10.0, lowerMolarRoots()};
    case ToothKind::thirdMolar:
        return upper ? ToothDims{6.5, 11.0, 8.5, 10.0, upperMolarRoots()}
                     : ToothDims{7.0, 11.0, 10.0, 9.5, lowerMolarRoots()};
    }
    return {};
}

ToothDims primaryDims(ToothKind kind, bool upper)
{
    switch (kind) {
    case ToothKind::centralIncisor:
        return upper ? ToothDims{6.0, 10.0, 6.5, 5.0, single()} : ToothDims{5.0, 9.0, 4.0, 4.0, single()};
    case ToothKind::lateralIncisor:
        return upper ? ToothDims{5.5, 11.5, 5.0, 4.0, single()} : ToothDims{5.0, 10.0, 4.0, 4.0, single()};
    case ToothKind::canine:
        return upper ? ToothDims{6.5, 13.5, 7.0, 7.0, single()} : ToothDims{6.0, 11.5, 5.0, 5.0, single()};
    case ToothKind::firstMolar:
        return upper ? ToothDims{5.0, 10.0, 7.5, 8.5, upperMolarRoots()}
                     : ToothDims{6.0, 10.0, 8.0, 7.0, lowerMolarRoots()};
    case ToothKind::secondMolar:
        return upper ? ToothDims{5.5, 11.5, 8.5, 10.0, upperMolarRoots()}
                     : ToothDims{5.5, 11.5, 10.0, 8.5, lowerMolarRoots()};
    default: break; // primary teeth have no premolars or third molars; kind() never yields them
    }
    return {};
}

QList<Cusp> secondMolarCusps()
{
    return {{0.45, 0.45, 1.5}, {-0.45, 0.45, 1.2}, {0.42, -0.45, 1.6}, {-0.45, -0.42, 1.1}};
}

QList<Cusp> permanentCusps(ToothKind kind, bool upper)
{
    switch (kind) {
    case ToothKind::centralIncisor:
    case ToothKind::lateralIncisor: return {};
    case ToothKind::canine: return {{0, 0.05, 2.4}};
    case ToothKind::firstPremolar:
        return upper ? QList<Cusp>{{0, 0.42, 1.9}, {0, -0.42, 1.5}} : QList<Cusp>{{0, 0.42, 1.9}, {0, -0.42, 0.7}};
    case ToothKind::secondPremolar: return {{0, 0.42, 1.7}, {0, -0.42, 1.4}};
    case ToothKind::firstMolar:
        if (upper)
            return {{0.45, 0.45, 1.6}, {-0.45, 0.45, 1.3}, {0.4, -0.45, 1.8}, {-0.5, -0.4, 1.0}};
        return {{0.52, 0.45, 1.5}, {-0.05, 0.5, 1.3}, {-0.6, 0.15, 1.0}, {0.45, -0.45, 1.7}, {-0.4, -0.45, 1.5}};
    case ToothKind::secondMolar: return secondMolarCusps();
    case ToothKind::thirdMolar: {
        QList<Cusp> cusps = secondMolarCusps();
        for (Cusp &c : cusps)
            c.height *= 0.8;
        return cusps;
    }
    }
    return {};
}

} // namespace

bool ToothAnatomy::isUpper(int fdi)
{
    const int q = checked(fdi).quadrant;
    return q == 1 || q == 2 || q == 5 || q == 6;
}

bool ToothAnatomy::isRight(int fdi)
{
    const int q = checked(fdi).quadrant;
    return q == 1 || q == 4 || q == 5 || q == 8;
}

bool ToothAnatomy::isPrimary(int fdi)
{
    return checked(fdi).quadrant > 4;
}

ToothKind ToothAnatomy::kind(int fdi)
{
    static constexpr ToothKind primaryOrder[] = {ToothKind::centralIncisor, ToothKind::lateralIncisor,
                                                 ToothKind::canine, ToothKind::firstMolar, ToothKind::secondMolar};
    const Fdi t = checked(fdi);
    if (t.quadrant > 4)
        return primaryOrder[t.position - 1];
    return static_cast<ToothKind>(t.position - 1);
}

ToothDims ToothAnatomy::dims(int fdi)
{
    const ToothKind k = kind(fdi);
    return isPrimary(fdi) ? primaryDims(k, isUpper(fdi)) : permanentDims(k, isUpper(fdi));
}

QList<Cusp> ToothAnatomy::cusps(int fdi)
{
    QList<Cusp> cusps = permanentCusps(kind(fdi), isUpper(fdi));
    if (isPrimary(fdi)) {
        for (Cusp &c : cusps)
            c.height *= 0.75;
    }
    return cusps;
}

double ToothAnatomy::buccalTiltDeg(int fdi)
{
    const bool upper = isUpper(fdi);
    switch (kind(fdi)) {
    case ToothKind::centralIncisor:
    case ToothKind::lateralIncisor: return upper ? 14 : 5;
    case ToothKind::canine: return upper ? 9 : 3;
    case ToothKind::firstPremolar:
    case ToothKind::secondPremolar: return upper ? 4 : 0;
    case ToothKind::firstMolar:
    case ToothKind::secondMolar:
    case ToothKind::thirdMolar: return upper ? 5 : -6;
    }
    return 0;
}

} // namespace orvik
