#include "presentation/features/home/rudodaza/pages/rudodaza_home_page.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/home_tokens.h"
#include "core/theme/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "presentation/features/auth/bloc/auth_bloc.h"
#include "presentation/features/home/widgets/rudodaza_list_views.h"
#include "presentation/features/palette/command_palette.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/actions/quick_actions.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/chrome/navigation_shell.h"
#include "presentation/shared/chrome/palette_shortcut.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/sign_out.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/shared/theme/theme.h"
#include "presentation/shared/update/update_auto_prompt.h"

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orvik {

namespace T = tokens::home;

namespace {

const QString kHomeLog = QStringLiteral("RudodazaHome");

QWidget *centred(QWidget *parent, QWidget *child)
{
    auto *view = new QWidget(parent);
    auto *column = new QVBoxLayout(view);
    column->addStretch(1);
    column->addWidget(child, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return view;
}

} // namespace

bool RudodazaHomePage::desktopWide(int windowWidth)
{
    return windowWidth >= T::desktopFrom;
}

RudodazaHomePage::RudodazaHomePage(RudodazaHomePageServices services, QWidget *parent)
    : QWidget(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("rudodazaHomePage"));
    const HomeNavigate navigate = services_.navigate ? services_.navigate : [this](const QString &route) {
        shellOpen(this, route);
    };
    actions_.navigate = navigate;
    actions_.book = [this, navigate] { BookGate::guard(this, [navigate] { navigate(QStringLiteral("/schedule/new")); }); };
    actions_.newPatient = [navigate] { navigate(QStringLiteral("/patients/new")); };
    actions_.commandPalette = [this] {
        fireAndForget(showCommandPalette(this), kHomeLog, QStringLiteral("command palette"));
    };
    actions_.settings = [navigate] { navigate(QStringLiteral("/admin/clinic")); };
    actions_.logOut = [this] { fireAndForget(logOutNow(this), kHomeLog, QStringLiteral("log out")); };

    // outermost the update prompt, then the palette keys and the focus that makes them work at once
    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("homeBody"));
    body_->setFocusPolicy(Qt::StrongFocus);
    stack_ = new QStackedLayout(body_);
    prompt_ = new UpdateAutoPrompt(body_, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(prompt_);
    bindPaletteShortcut(this);
    setFocusProxy(body_);

    loading_ = centred(body_, new SpinnerView(tokens::size::spinnerPage, tokens::stroke::spinnerPage,
                                              &RudodazaColors::brand, body_));
    loading_->setObjectName(QStringLiteral("homeLoading"));
    stack_->addWidget(loading_);

    auto *errorColumn = new QWidget(body_);
    auto *errorLayout = new QVBoxLayout(errorColumn);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->setSpacing(T::errorGap);
    auto *icon = new IconView(MaterialIcon{QStringLiteral("cloud_off")}, T::errorIcon, &RudodazaColors::inkMuted,
                              errorColumn);
    icon->setObjectName(QStringLiteral("homeErrorIcon"));
    errorLayout->addWidget(icon, 0, Qt::AlignHCenter);
    auto *retry = new RudodazaPillButton(QString(), RudodazaPillVariant::secondary, QString(), errorColumn);
    retry->setObjectName(QStringLiteral("homeRetry"));
    retry->setOnTap([this] {
        if (cubit_)
            fireAndForget(cubit_->load(displayName()), kHomeLog, QStringLiteral("load"));
    });
    errorLayout->addWidget(retry, 0, Qt::AlignHCenter);
    error_ = centred(body_, errorColumn);
    error_->setObjectName(QStringLiteral("homeError"));
    stack_->addWidget(error_);

    if (services_.sessionRevisions)
        session_ = services_.sessionRevisions().listen([this](int) { decide(); });
    if (services_.accessRevisions)
        access_ = services_.accessRevisions().listen([this](int) {
            // a rebuilt rail drops the focus it held: the page keeps it, so that its keys still work
            const bool focused = isAncestorOf(QApplication::focusWidget());
            if (desktop_)
                desktop_->rebuildRail();
            if (mobile_)
                mobile_->rebuildChrome();
            if (labHome_)
                labHome_->rebuildChrome();
            render();
            if (focused && !isAncestorOf(QApplication::focusWidget()))
                body_->setFocus(Qt::OtherFocusReason);
        });
    Theme::follow(this, [this] {
        QPalette p = palette();
        p.setColor(QPalette::Window, Theme::mc(this).canvas);
        setPalette(p);
        setAutoFillBackground(true);
    });
    decide();
}

RudodazaHomePage::~RudodazaHomePage()
{
    stopDashboard();
    stopLabBench();
}

bool RudodazaHomePage::persian() const
{
    const auto l10n = AppLocalizations::of(this);
    return l10n && isPersian(*l10n);
}

std::optional<QString> RudodazaHomePage::displayName() const
{
    if (services_.displayName)
        return services_.displayName();
    try {
        AuthBloc &bloc = AppScope::of(this).authBloc();
        const User *user = nullptr;
        if (const auto *signedIn = bloc.stateAs<AuthAuthenticated>())
            user = &signedIn->user;
        else if (const auto *changing = bloc.stateAs<AuthMustChangePassword>())
            user = &changing->user;
        if (user && user->displayName && !user->displayName->trimmed().isEmpty())
            return user->displayName;
    } catch (const std::exception &) {
        // outside the application (a test host): no user
    }
    return std::nullopt;
}

QWidget *RudodazaHomePage::shownView() const
{
    return stack_->currentWidget();
}

void RudodazaHomePage::decide()
{
    const bool lab = services_.persona && services_.persona() == HomePersona::lab;
    const bool wide = desktopWide(window()->width());
    // a home to start
    const bool waiting = isVisible() && (lab ? !labBench_ : !cubit_);
    if (started_ && lab == lab_ && wide == wide_ && !waiting)
        return;
    if (lab != lab_) {
        if (lab)
            stopDashboard();
        else
            stopLabBench();
    }
    lab_ = lab;
    wide_ = wide;
    // each holder comes with the first home of its kind shown (in the app's tree, where the user is known)
    if (!lab_ && !cubit_ && isVisible())
        startDashboard();
    if (lab_ && !labBench_ && isVisible())
        startLabBench();
    started_ = true;
    render();
}

void RudodazaHomePage::startDashboard()
{
    if (!services_.reads)
        return;
    cubit_ = new RudodazaHomeCubit(services_.reads(), persian(), this);
    connect(cubit_, &RudodazaHomeCubit::stateChanged, this, [this] { render(); });
    reportedCurrent_.reset();
    followNavigator();
    fireAndForget(cubit_->load(displayName()), kHomeLog, QStringLiteral("load"));
}

void RudodazaHomePage::startLabBench()
{
    if (!services_.labReads)
        return;
    labBench_ = new LabBenchCubit(services_.labReads(), this);
    labHome_ = new RudodazaLabHome(labBench_, actions_, [this] { return desktopFacts(); }, body_);
    stack_->addWidget(labHome_);
    labBench_->start();
}

void RudodazaHomePage::stopLabBench()
{
    if (!labBench_)
        return;
    delete labHome_;
    labHome_ = nullptr;
    LabBenchCubit *bench = std::exchange(labBench_, nullptr);
    fireAndForget(bench->close(), QStringLiteral("LabBench"), QStringLiteral("close"));
    bench->deleteLater();
}

void RudodazaHomePage::stopDashboard()
{
    if (!cubit_)
        return;
    cubit_->close();
    cubit_->deleteLater();
    cubit_ = nullptr;
}

QWidget *RudodazaHomePage::makeRail(QWidget *parent)
{
    if (services_.rail)
        return services_.rail(parent, actions_);
    const auto l10n = AppLocalizations::of(this);
    RudodazaNavRail::Args args = shellRailArgs(this, QStringLiteral("/home"));
    args.onNavigate = actions_.navigate;
    args.onSettings = actions_.settings;
    args.onLogOut = actions_.logOut;
    args.onAlerts = rudodazaHomeBell(actions_.navigate, services_.canSee);
    args.clinicName = services_.clinicName ? services_.clinicName() : QString();
    if (l10n) {
        args.userName = rudodazaHomeMemberName(*l10n, displayName(), args.clinicName);
        if (services_.roleLabel)
            args.roleLabel = services_.roleLabel(*l10n);
    }
    return new RudodazaNavRail(std::move(args), parent);
}

RudodazaHomeDesktopFacts RudodazaHomePage::desktopFacts() const
{
    RudodazaHomeDesktopFacts facts;
    const auto l10n = AppLocalizations::of(this);
    const bool fa = persian();
    facts.clinicName = services_.clinicName ? services_.clinicName() : QString();
    if (l10n) {
        facts.memberName = rudodazaHomeMemberName(*l10n, displayName(), facts.clinicName);
        if (services_.roleLabel)
            facts.roleLabel = services_.roleLabel(*l10n);
    }
    facts.format = services_.format ? services_.format(fa) : HomeFormat{fa, {}, {}};
    if (!facts.format.money)
        facts.format.money = [](double amount) { return QString::number(amount, 'f', 0); };
    if (!facts.format.inlineMoney)
        facts.format.inlineMoney = facts.format.money;
    facts.allows = services_.allows;
    facts.canSee = services_.canSee;
    facts.worksOn = services_.worksOn;
    facts.checklistCard = services_.checklistCard;
    facts.unreadAlerts = services_.unreadAlerts;
    facts.displayName = displayName();
    auto *self = const_cast<RudodazaHomePage *>(this);
    facts.rail = [self](QWidget *parent) { return self->makeRail(parent); };
    return facts;
}

void RudodazaHomePage::render()
{
    if (!started_)
        return;
    if (lab_) {
        if (labHome_)
            stack_->setCurrentWidget(labHome_);
        return;
    }
    if (!cubit_)
        return;
    const RudodazaHomeState &state = cubit_->state();
    if (state.loading) {
        stack_->setCurrentWidget(loading_);
        return;
    }
    if (state.error) {
        if (const auto l10n = AppLocalizations::of(this))
            error_->findChild<RudodazaPillButton *>(QStringLiteral("homeRetry"))->setLabel(l10n->rudodazaRetry());
        stack_->setCurrentWidget(error_);
        return;
    }
    if (!wide_) {
        if (!mobile_) {
            mobile_ = new RudodazaHomeMobile(actions_, [this] { return desktopFacts(); }, body_);
            stack_->addWidget(mobile_);
        }
        mobile_->render(state);
        stack_->setCurrentWidget(mobile_);
        return;
    }
    if (!desktop_) {
        desktop_ = new RudodazaHomeDesktop(actions_, [this] { return desktopFacts(); }, body_);
        stack_->addWidget(desktop_);
    }
    desktop_->render(state);
    stack_->setCurrentWidget(desktop_);
}

void RudodazaHomePage::followNavigator()
{
    if (navigator_)
        return;
    AppRouter *router = nullptr;
    try {
        router = &AppScope::of(this).router();
    } catch (const std::exception &) {
        // outside the application: the home is on top
    }
    if (router && router->navigator()) {
        navigator_ = router->navigator();
        connect(router->navigator(), &QStackedWidget::currentChanged, this, [this] { reportRouteCurrent(); });
    }
    reportRouteCurrent();
}

void RudodazaHomePage::reportRouteCurrent()
{
    if (!cubit_)
        return;
    bool current = true;
    if (auto *navigator = qobject_cast<QStackedWidget *>(navigator_.data())) {
        QWidget *top = navigator->currentWidget();
        current = top && (top == this || top->isAncestorOf(this));
    }
    if (reportedCurrent_ == current)
        return;
    reportedCurrent_ = current;
    fireAndForget(cubit_->setRouteCurrent(current), kHomeLog, QStringLiteral("route current"));
}

void RudodazaHomePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    window()->installEventFilter(this);
    followNavigator();
    decide();
    // the palette keys work at once
    if (!body_->hasFocus() && !body_->isAncestorOf(QApplication::focusWidget()))
        body_->setFocus(Qt::OtherFocusReason);
}

void RudodazaHomePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    decide();
}

bool RudodazaHomePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && event->type() == QEvent::Resize)
        decide();
    return QWidget::eventFilter(watched, event);
}

void RudodazaHomePage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && started_) {
        if (cubit_)
            cubit_->useCalendar(persian());
        render();
    }
}

} // namespace orvik
