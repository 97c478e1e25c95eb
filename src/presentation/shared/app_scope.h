#pragma once

class QObject;

namespace orvik {

class LocaleCubit;
class ThemeCubit;

// The application-wide state holders the root view provides to every screen: the active language and
// the display settings. A view finds them through its parent chain.
class AppScope {
public:
    virtual ~AppScope() = default;
    virtual LocaleCubit &localeCubit() = 0;
    virtual ThemeCubit &themeCubit() = 0;

    // The nearest scope up the view's parent chain; throws StateError when the view is outside the
    // application, which is a programming error.
    static AppScope &of(const QObject *context);
};

} // namespace orvik
