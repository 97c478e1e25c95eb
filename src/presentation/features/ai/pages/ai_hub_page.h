#pragma once

#include "core/async/stream.h"
#include "data/sync/sync_snapshot.h"
#include "domain/access/ai_tools.h"
#include "presentation/features/ai/rules/ai_hub_rules.h"
#include "presentation/router/page_arguments.h"
#include "presentation/shared/kit/controls.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace orvik {

class RudodazaScaffold;

// What the hub reads: which tools this build offers, the member's rights and their changes, the sync engine's
// published phase, and how a tool's route opens.
struct AiHubServices {
    std::function<bool(AiTool)> toolAvailable; // none: the build's fixed availability
    std::function<bool(const QString &route)> allows; // none: Access::allowsLocation
    std::function<Stream<int>()> accessRevisions; // none: Access::revision
    std::function<Stream<SyncPhase>()> syncPhases; // none: SyncEngine::globalStatus
    std::function<void(const QString &route)> open; // none: pushes on the app's router
};

// A hub entry: a tappable card with the tool's icon, its title with a sparkle, its description and a trailing
// sign (choose a patient, or open); Enter and Space open it too.
class AiToolCard : public AppCard {
public:
    AiToolCard(const QString &glyph, const QString &title, const QString &about, bool needsPatient, const QString &tip,
               std::function<void()> onTap, QWidget *parent = nullptr);
    QString title() const { return title_; }
    QString trailingTip() const { return tip_; }
    void tap();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString title_;
    QString tip_;
    std::function<void()> onTap_;
};

// "/ai": the AI tools the member may use, in two groups, under a banner that says when AI cannot work (not in this
// build, or the device offline). It keeps no state: the tools are redrawn on every change of rights, the banner on
// every published sync phase.
class AiHubPage : public QWidget, public RoutedPage {
public:
    explicit AiHubPage(AiHubServices services, QWidget *parent = nullptr);
    ~AiHubPage() override;
    void updateArguments(const PageArguments &) override { }

    // The routes shown, in order, for this build's availability and the member's rights.
    QStringList visibleToolRoutes() const;
    std::optional<AiHubProblem> problem() const { return problem_; }
    QWidget *banner() const { return banner_; }
    QList<AiToolCard *> cards() const { return cards_; }
    QWidget *patientSection() const { return patientSection_; }
    QWidget *clinicSection() const { return clinicSection_; }
    RudodazaScaffold *scaffold() const { return scaffold_; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuildTools();
    void showProblem(std::optional<AiHubProblem> problem);
    bool available(AiTool tool) const;
    bool anyAvailable() const;
    void open(const QString &route);

    AiHubServices services_;
    RudodazaScaffold *scaffold_ = nullptr;
    QWidget *content_ = nullptr;
    QLabel *intro_ = nullptr;
    QVBoxLayout *bannerSlot_ = nullptr;
    QWidget *banner_ = nullptr;
    QVBoxLayout *toolsSlot_ = nullptr;
    QWidget *tools_ = nullptr;
    QList<AiToolCard *> cards_;
    QWidget *patientSection_ = nullptr;
    QWidget *clinicSection_ = nullptr;
    std::optional<AiHubProblem> problem_;
    SyncPhase phase_ = SyncPhase::idle;
    Subscription access_;
    Subscription sync_;
};

} // namespace orvik
