#pragma once

#include "core/async/stream.h"
#include "presentation/features/home/home_persona.h"
#include "presentation/features/home/rudodaza/data/rudodaza_home_cubit.h"
#include "presentation/features/home/rudodaza/pages/rudodaza_home_desktop.h"
#include "presentation/features/home/rudodaza/pages/rudodaza_home_mobile.h"
#include "presentation/features/home/rudodaza/pages/rudodaza_lab_home.h"
#include "presentation/router/page_arguments.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QStackedLayout;

namespace orvik {

class AppLocalizations;
class UpdateAutoPrompt;

// What the home page takes from the application: the holder's reads, the session's facts and the landed pieces
// it shows (setup checklist, the shell placeholder of narrow windows and lab members).
struct RudodazaHomePageServices {
    std::function<RudodazaHomeActions()> reads; // a new holder's reads, made when the dashboard is first shown
    std::function<HomeFormat(bool persian)> format;
    std::function<bool(int weekday)> worksOn;
    std::function<HomePersona()> persona;
    std::function<QString()> clinicName; // "" when the session cannot be read
    std::function<QString(const AppLocalizations &)> roleLabel;
    std::function<std::optional<QString>()> displayName; // none: the signed-in user's, read from the app scope
    std::function<Stream<int>()> sessionRevisions;
    std::function<Stream<int>()> accessRevisions;
    std::function<QWidget *(QWidget *parent)> checklistCard; // none: no card
    std::function<LabBenchActions()> labReads; // a new bench's reads, made when a lab member's home is shown
    std::function<Stream<int>()> unreadAlerts; // none: the alert centre's current view
    std::function<QWidget *(QWidget *parent, RudodazaHomeActionsUi actions)> rail; // none: the shell's rail
    HomeNavigate navigate; // none: pushes on the app's router
    RouteTest allows = homeAllowsLocation();
    RouteTest canSee = homeCanSee();
};

// "/home": the clinic's day for every member but the lab. Loading, a failed load with its retry, the desktop
// dashboard on a window at least 1000 px wide and the mobile one below; a lab member gets the lab bench. Each
// holder is the page's: it lives as long as its branch (the dashboard's across both layouts) and the dashboard's
// follows whether the home is on top.
class RudodazaHomePage : public QWidget, public RoutedPage {
public:
    explicit RudodazaHomePage(RudodazaHomePageServices services, QWidget *parent = nullptr);
    ~RudodazaHomePage() override;

    void updateArguments(const PageArguments &) override { }

    RudodazaHomeCubit *cubit() const { return cubit_; }
    UpdateAutoPrompt *updatePrompt() const { return prompt_; }
    RudodazaHomeDesktop *desktop() const { return desktop_; }
    RudodazaHomeMobile *mobile() const { return mobile_; }
    RudodazaLabHome *labHome() const { return labHome_; }
    LabBenchCubit *labBench() const { return labBench_; }
    QWidget *loadingView() const { return loading_; }
    QWidget *errorView() const { return error_; }
    QWidget *shownView() const;
    const RudodazaHomeActionsUi &actions() const { return actions_; }
    // The window width the layout is chosen for.
    static bool desktopWide(int windowWidth);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void decide();
    void startDashboard();
    void stopDashboard();
    void startLabBench();
    void stopLabBench();
    void render();
    void followNavigator();
    void reportRouteCurrent();
    std::optional<QString> displayName() const;
    bool persian() const;
    RudodazaHomeDesktopFacts desktopFacts() const;
    QWidget *makeRail(QWidget *parent);

    RudodazaHomePageServices services_;
    RudodazaHomeActionsUi actions_;
    UpdateAutoPrompt *prompt_ = nullptr;
    QWidget *body_ = nullptr;
    QStackedLayout *stack_ = nullptr;
    QWidget *loading_ = nullptr;
    QWidget *error_ = nullptr;
    RudodazaHomeDesktop *desktop_ = nullptr;
    RudodazaHomeMobile *mobile_ = nullptr;
    RudodazaLabHome *labHome_ = nullptr;
    LabBenchCubit *labBench_ = nullptr;
    RudodazaHomeCubit *cubit_ = nullptr;
    bool lab_ = false;
    bool wide_ = false;
    bool started_ = false;
    std::optional<bool> reportedCurrent_;
    QPointer<QWidget> navigator_;
    Subscription session_;
    Subscription access_;
};

} // namespace orvik
