#pragma once

#include "core/dental/tooth_numbering.h"
#include "domain/entities/clinical_record.h"
#include "domain/entities/patient.h"
#include "domain/use_cases/chart/chart_presentation.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class ShareSheet;
}
class QWidget;
namespace orvik {

// What the presentation reads and calls; filled in src/app.
struct PresentPlanActions {
    std::function<QCoro::Task<QList<ClinicalRecord>>(QString patientId)> records;
    std::function<QCoro::Task<std::optional<Patient>>(QString patientId)> patient;
    std::function<ToothNumberingSystem()> numbering;
    std::shared_ptr<ShareSheet> share;
    // The folder the shared picture is written to (created).
    std::function<QCoro::Task<QString>()> shareFolder;
    // Leaves the routed page: back when a page stands below it, else to the patient's record.
    std::function<void(QWidget *context, QString patientId)> leave;
};

// The routed page's loading of the chart: loading, failed (retry loads again) or loaded.
struct PresentPlanLoad {
    enum class Phase { loading, failed, loaded };
    Phase phase = Phase::loading;
    QList<ClinicalRecord> records;
    QString title;
    bool primary = false;
    bool operator==(const PresentPlanLoad &other) const;
};

class PresentPlanCubit : public QObject {
    Q_OBJECT

public:
    PresentPlanCubit(QString patientId, PresentPlanActions actions, QObject *parent = nullptr);

    const PresentPlanLoad &state() const { return state_; }
    const PresentPlanActions &actions() const { return actions_; }
    QCoro::Task<> load();

signals:
    void stateChanged();

private:
    void emitState(PresentPlanLoad next);

    QString patientId_;
    PresentPlanActions actions_;
    PresentPlanLoad state_;
    int generation_ = 0;
};

// The presentation's own state: before or after, the current card and tooth, playing, sharing.
struct PresentationState {
    bool after = false;
    int current = -1;
    std::optional<int> selectedTooth;
    bool playing = false;
    bool sharing = false;
    bool operator==(const PresentationState &) const = default;
};

// Steps through the cards of planned work, plays them every 4 s and shares the shown chart as an image.
// The camera moves go through `frame`, which the page points at its chart controller.
class PresentationCubit : public QObject {
    Q_OBJECT

public:
    static constexpr int playIntervalMs = 4000;
    static constexpr double cardFit = 4.2;

    PresentationCubit(QList<ClinicalRecord> records, bool primary, QObject *parent = nullptr);

    const PresentationState &state() const { return state_; }
    const QList<PlanCard> &cards() const { return cards_; }
    const QList<ClinicalRecord> &records() const { return records_; }
    // The chart once the plan is done, worked out on first use.
    const QList<ClinicalRecord> &afterRecords();
    const QList<ClinicalRecord> &shownRecords() { return state_.after ? afterRecords() : records_; }
    bool primary() const { return primary_; }

    std::function<void(int tooth, double fit)> frame;

    void goTo(int index);
    void next();
    void previous();
    void togglePlay();
    void tapTooth(int tooth);
    void setAfter(bool after);
    // Renders and shares the shown chart; nothing while a share runs. A failure is logged and reported to
    // `failed`; the flag clears either way.
    QCoro::Task<> share(std::function<QCoro::Task<QByteArray>(QList<ClinicalRecord>)> picture,
                        std::shared_ptr<ShareSheet> sheet, std::function<QCoro::Task<QString>()> folder,
                        std::function<void(std::exception_ptr)> failed);

signals:
    void stateChanged();

private:
    void emitState(PresentationState next);

    QList<ClinicalRecord> records_;
    bool primary_ = false;
    QList<PlanCard> cards_;
    std::optional<QList<ClinicalRecord>> after_;
    PresentationState state_;
    QTimer play_;
};

} // namespace orvik
