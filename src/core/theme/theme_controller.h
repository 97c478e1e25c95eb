#pragma once

#include "core/async/stream.h"
#include "core/theme/rudodaza_theme.h"
#include "core/theme/theme_cubit.h"

#include <QString>

#include <chrono>
#include <optional>

namespace orvik {

class Clock;

// The one carrier of the application's theme: from the language, the clinic's brand colour, the display
// settings and the system's light or dark choice it assembles the theme to show, and animates a change of
// colours over 200 ms, linearly. Listeners hear every frame (palette and painted controls follow it) and the
// end of a change (the style sheet and the fonts are rebuilt then, once).
class ThemeController {
public:
    static constexpr std::chrono::milliseconds kTransition{200};
    static constexpr std::chrono::milliseconds kFrame{16};

    struct Inputs {
        QString language;
        std::optional<QColor> brand;
        DisplaySettings display;
        bool systemPrefersDark = false;
        bool operator==(const Inputs &) const = default;
    };

    explicit ThemeController(Clock &clock);
    ~ThemeController();

    // The controller views find when no scope above them overrides the theme; none outside the application.
    static ThemeController *application();
    static void setApplication(ThemeController *controller);
    // Multiplies every transition; tests set it to zero so a change lands at once.
    static void setAnimationFactor(double factor);
    static double animationFactor();
    // Bumped on every frame and every end of a change of the application's controller, and when another
    // controller becomes the application's: views that computed a colour or a font from the theme listen to
    // it and compute them again, whichever events Qt sends or withholds on the way.
    static const Observable<int> &applicationRevision();

    // The first call shows its theme at once; later ones animate the colours towards the new theme.
    void update(const Inputs &inputs);

    // What is shown now (a blend while a change runs) and what the change ends on.
    const RudodazaThemeData &theme() const { return shown_; }
    const RudodazaThemeData &target() const { return target_; }
    double textScale() const { return inputs_ ? inputs_->display.textScale : 1.0; }
    const std::optional<Inputs> &inputs() const { return inputs_; }
    bool animating() const { return animating_; }

    // Counts frames; the end of each change bumps settled.
    const Observable<int> &frames() const { return frames_; }
    const Observable<int> &settled() const { return settled_; }

    // Light or dark for the mode, the system's choice standing in for "system".
    static bool darkFor(const DisplaySettings &display, bool systemPrefersDark);

private:
    QCoro::Task<> run(int generation);
    void finish();
    void nextFrame();

    Clock &clock_;
    std::optional<Inputs> inputs_;
    RudodazaThemeData from_, target_, shown_;
    int generation_ = 0;
    bool animating_ = false;
    Observable<int> frames_{0};
    Observable<int> settled_{0};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace orvik
