#pragma once

#include "presentation/features/patients/bloc/patient_profile_loads.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace orvik {

class DirectedText;
class IconView;

// Today's visit of the patient's plan with its lines and fees, or why there is nothing to do; nothing at
// all until its first load. It reloads 300 ms after the last of a burst of profile signals.
class TodaysVisitCard : public QWidget {
public:
    TodaysVisitCard(QString patientId, PatientProfileReads reads, PatientProfileFormat format,
                    std::function<void()> openPlans, QWidget *parent = nullptr);
    ~TodaysVisitCard() override;

    bool loaded() const;
    int loadsStarted() const;
    // The texts now shown, top to bottom (for tests and assistive technology).
    QStringList shownTexts() const;
    QPushButton *planButton() const { return button_; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    QString patientId_;
    PatientProfileFormat format_;
    std::optional<TodaysVisitLoad> load_;
    std::unique_ptr<LiveProfileCard<TodaysVisitLoad>> live_;
    QWidget *visitPart_ = nullptr;
    QLabel *when_ = nullptr;
    QLabel *of_ = nullptr;
    QLabel *time_ = nullptr;
    QWidget *lines_ = nullptr;
    QLabel *totalLabel_ = nullptr;
    QLabel *total_ = nullptr;
    QLabel *unpriced_ = nullptr;
    QWidget *emptyPart_ = nullptr;
    QLabel *emptyTitle_ = nullptr;
    QLabel *emptyHint_ = nullptr;
    QPushButton *button_ = nullptr;
};

} // namespace orvik
