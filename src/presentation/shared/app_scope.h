#pragma once

class QObject;

namespace orvik {

class AppRouter;
class AuthBloc;
class LocaleCubit;
class ThemeCubit;

// The application-wide state holders the root view provides to every screen: signing in, the active
// language and the display settings, with the router the screens navigate through. A view finds them
// through its parent chain.
class AppScope {
public:
    virtual ~AppScope() = default;
    virtual AppRouter &router() const = 0;
    // Created at its first use.
    virtual AuthBloc &authBloc() = 0;
    virtual LocaleCubit &localeCubit() = 0;
    virtual ThemeCubit &themeCubit() = 0;

    // The nearest scope up the view's parent chain; throws StateError when the view is outside the
    // application, which is a programming error.
    static AppScope &of(const QObject *context);
};

} // namespace orvik
