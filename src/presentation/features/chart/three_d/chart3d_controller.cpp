#include "presentation/features/chart/three_d/chart3d_controller.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace orvik {

namespace {

constexpr double kTurnPerPixel = 0.4;

} // namespace

void Chart3DController::attach(std::shared_ptr<const DentalScene> scene, QSizeF viewport)
{
    const bool newScene = scene != scene_;
    scene_ = std::move(scene);
    viewport_ = viewport;
    if (!scene_)
        return;
    if (!camera_ || newScene) {
        const ChartView view = ChartViews(scene_).preset(preset_.value_or(ChartViewPreset::facial), aspect());
        camera_ = view.camera;
        arches_ = view.arches;
    }
}

double Chart3DController::aspect() const
{
    return viewport_.height() == 0 ? 1.0 : viewport_.width() / viewport_.height();
}

RenderSettings Chart3DController::settings() const
{
    RenderSettings settings;
    settings.width = viewport_.width();
    settings.height = viewport_.height();
    settings.camera = camera_.value_or(OrbitCamera{});
    settings.jawOpeningDeg = jawOpeningDeg_;
    settings.arches = arches_;
    settings.showGums = showGums_;
    settings.xray = xray_;
    return settings;
}

void Chart3DController::setCamera(const OrbitCamera &camera)
{
    camera_ = camera;
    emit changed();
}

void Chart3DController::orbit(double dx, double dy)
{
    if (!camera_)
        return;
    preset_.reset();
    camera_ = camera_->orbited(-kTurnPerPixel * dx, kTurnPerPixel * dy);
    emit changed();
}

void Chart3DController::pan(double dx, double dy)
{
    if (!camera_)
        return;
    preset_.reset();
    camera_ = camera_->panned(dx, dy, viewport_.height());
    emit changed();
}

void Chart3DController::zoom(double factor)
{
    if (!camera_ || !(factor > 0) || factor == 1 || !std::isfinite(factor))
        return;
    camera_ = camera_->zoomed(factor);
    emit changed();
}

void Chart3DController::frameTooth(int tooth, double fit)
{
    if (!scene_ || !camera_)
        return;
    preset_.reset();
    requestFlight(ChartViews(scene_).tooth(tooth, *camera_, arches_, aspect(), fit));
}

void Chart3DController::frameSurface(int tooth, const QString &surface)
{
    if (!scene_ || !camera_)
        return;
    preset_.reset();
    requestFlight(ChartViews(scene_).surface(tooth, meshRegionFromSurfaceId(surface), aspect()));
}

void Chart3DController::applyPreset(ChartViewPreset preset)
{
    if (!scene_ || !camera_)
        return;
    preset_ = preset;
    requestFlight(ChartViews(scene_).preset(preset, aspect()));
}

std::optional<ChartView> Chart3DController::takeFlight()
{
    std::optional<ChartView> flight = std::move(pendingFlight_);
    pendingFlight_.reset();
    return flight;
}

void Chart3DController::requestFlight(const ChartView &view)
{
    pendingFlight_ = view;
    emit changed();
}

template <typename T> void Chart3DController::store(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

void Chart3DController::setArches(ArchVisibility arches) { store(arches_, arches); }
void Chart3DController::setJawOpeningDeg(double degrees)
{
    store(jawOpeningDeg_, std::clamp(degrees, 0.0, maxJawOpening));
}
void Chart3DController::setShowGums(bool on) { store(showGums_, on); }
void Chart3DController::setShowLabels(bool on) { store(showLabels_, on); }
void Chart3DController::setXray(bool on) { store(xray_, on); }
void Chart3DController::setShowPerio(bool on) { store(showPerio_, on); }
void Chart3DController::setShowAi(bool on) { store(showAi_, on); }
void Chart3DController::setHovered(std::optional<int> tooth) { store(hovered_, tooth); }

OrbitCamera Chart3DController::lerp(const OrbitCamera &from, const OrbitCamera &to, double t)
{
    double yawStep = std::fmod(to.yawDeg - from.yawDeg, 360.0);
    if (yawStep < 0)
        yawStep += 360;
    if (yawStep > 180)
        yawStep -= 360;
    OrbitCamera camera;
    camera.target = from.target + (to.target - from.target) * t;
    camera.pitchDeg = from.pitchDeg + (to.pitchDeg - from.pitchDeg) * t;
    camera.fovDeg = from.fovDeg + (to.fovDeg - from.fovDeg) * t;
    camera.yawDeg = from.yawDeg + yawStep * t;
    if (from.distance > 0 && to.distance > 0)
        camera.distance = std::exp(std::log(from.distance) + (std::log(to.distance) - std::log(from.distance)) * t);
    else
        camera.distance = from.distance + (to.distance - from.distance) * t;
    return camera;
}

bool &CameraFlight::animationsOff()
{
    static bool off = false;
    return off;
}

CameraFlight::CameraFlight(Chart3DController *controller, Clock clock) :
    controller_(controller), clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); }))
{
}

double CameraFlight::easeInOutCubic(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

bool CameraFlight::take()
{
    std::optional<ChartView> flight = controller_->takeFlight();
    if (!flight)
        return false;
    controller_->setArches(flight->arches);
    if (animationsOff() || !controller_->camera()) {
        target_.reset();
        controller_->setCamera(flight->camera);
        return true;
    }
    start_ = *controller_->camera();
    target_ = flight->camera;
    startedAt_ = clock_();
    return true;
}

bool CameraFlight::tick()
{
    if (!target_)
        return false;
    const double value = static_cast<double>(clock_() - startedAt_) / static_cast<double>(durationMs);
    const OrbitCamera target = *target_;
    if (value >= 1)
        target_.reset();
    controller_->setCamera(Chart3DController::lerp(start_, target, easeInOutCubic(value)));
    return target_.has_value();
}

const QList<int> &upperArch(bool primary)
{
    static const QList<int> permanent{18, 17, 16, 15, 14, 13, 12, 11, 21, 22, 23, 24, 25, 26, 27, 28};
    static const QList<int> milk{55, 54, 53, 52, 51, 61, 62, 63, 64, 65};
    return primary ? milk : permanent;
}

const QList<int> &lowerArch(bool primary)
{
    static const QList<int> permanent{48, 47, 46, 45, 44, 43, 42, 41, 31, 32, 33, 34, 35, 36, 37, 38};
    static const QList<int> milk{85, 84, 83, 82, 81, 71, 72, 73, 74, 75};
    return primary ? milk : permanent;
}

int neighbourTooth(std::optional<int> selected, bool primary, int step)
{
    const QList<int> &upper = upperArch(primary);
    const QList<int> &lower = lowerArch(primary);
    const QList<int> &list = selected && lower.contains(*selected) ? lower : upper;
    const qsizetype at = selected ? list.indexOf(*selected) : -1;
    if (at < 0)
        return upper.at(upper.size() / 2);
    const qsizetype n = list.size();
    return list.at(((at + step) % n + n) % n);
}

int oppositeTooth(std::optional<int> selected, bool primary)
{
    const QList<int> &upper = upperArch(primary);
    const QList<int> &lower = lowerArch(primary);
    if (!selected)
        return upper.at(upper.size() / 2);
    if (upper.contains(*selected))
        return lower.at(upper.indexOf(*selected));
    const qsizetype at = std::max<qsizetype>(0, lower.indexOf(*selected));
    return upper.at(at);
}

} // namespace orvik
