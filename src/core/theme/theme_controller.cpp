#include "core/theme/theme_controller.h"

#include "core/async/clock.h"

#include <algorithm>
#include <cmath>

namespace orvik {

namespace {

ThemeController *gApplication = nullptr;
double gFactor = 1.0;

Observable<int> &revision()
{
    static Observable<int> counter{0};
    return counter;
}

} // namespace

ThemeController::ThemeController(Clock &clock) : clock_(clock)
{
}

ThemeController::~ThemeController()
{
    *alive_ = false;
    if (gApplication == this)
        gApplication = nullptr;
}

ThemeController *ThemeController::application()
{
    return gApplication;
}
void ThemeController::setApplication(ThemeController *controller)
{
    const bool changed = gApplication != controller;
    gApplication = controller;
    if (changed)
        revision().set(revision().value() + 1);
}
const Observable<int> &ThemeController::applicationRevision()
{
    return revision();
}
void ThemeController::setAnimationFactor(double factor)
{
    gFactor = std::max(0.0, factor);
}
double ThemeController::animationFactor()
{
    return gFactor;
}

bool ThemeController::darkFor(const DisplaySettings &display, bool systemPrefersDark)
{
    return display.themeMode == ThemeMode::dark || (display.themeMode == ThemeMode::system && systemPrefersDark);
}

void ThemeController::update(const Inputs &inputs)
{
    const bool first = !inputs_;
    inputs_ = inputs;
    const QLocale locale(inputs.language);
    target_ = darkFor(inputs.display, inputs.systemPrefersDark) ? RudodazaTheme::dark(locale, inputs.brand)
                                                                : RudodazaTheme::light(locale, inputs.brand);
    ++generation_;
    const auto duration = std::chrono::duration<double, std::milli>(kTransition) * gFactor;
    if (first || shown_.colors == target_.colors || duration.count() <= 0) {
        shown_ = target_;
        finish();
        return;
    }
    // the type scale and the direction change at once; the colours blend from what is shown now
    from_ = shown_;
    from_.text = target_.text;
    from_.persian = target_.persian;
    from_.layoutDirection = target_.layoutDirection;
    shown_ = from_;
    animating_ = true;
    nextFrame();
    auto running = run(generation_);
    Q_UNUSED(running);
}

QCoro::Task<> ThemeController::run(int generation)
{
    const std::shared_ptr<bool> alive = alive_;
    const QDateTime start = clock_.now();
    const double duration = std::chrono::duration<double, std::milli>(kTransition).count() * gFactor;
    while (true) {
        auto frame = clock_.sleep(kFrame);
        co_await std::move(frame);
        if (!*alive || generation != generation_)
            co_return;
        const double t = std::clamp(static_cast<double>(start.msecsTo(clock_.now())) / duration, 0.0, 1.0);
        if (t >= 1.0) {
            shown_ = target_;
            finish();
            co_return;
        }
        shown_ = RudodazaThemeData::lerp(from_, target_, t);
        nextFrame();
    }
}

void ThemeController::nextFrame()
{
    frames_.set(frames_.value() + 1);
    if (gApplication == this)
        revision().set(revision().value() + 1);
}

void ThemeController::finish()
{
    animating_ = false;
    frames_.set(frames_.value() + 1);
    settled_.set(settled_.value() + 1);
    // after the listeners of the end (the style sheet is rebuilt then)
    if (gApplication == this)
        revision().set(revision().value() + 1);
}

} // namespace orvik
