#pragma once

#include "presentation/features/patients/bloc/patient_detail_bloc.h"
#include "presentation/features/patients/bloc/patient_profile_loads.h"
#include "presentation/features/patients/bloc/patient_summary_cubit.h"
#include "presentation/features/patients/widgets/patient_alerts_banner.h"
#include "presentation/features/patients/widgets/patient_controls.h"
#include "presentation/features/patients/widgets/patient_profile_actions_pane.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include <qcorotask.h>

class QLabel;
class QScrollArea;
class QStackedLayout;

namespace orvik {

class AsyncIconButton;
class EmptyState;
class MetricChip;
class RudodazaDetailScaffold;
class PatientsTexts;
class TodaysVisitCard;

// What the profile page reads, calls and opens; src/app fills it, tests give their own.
struct PatientProfileActions {
    PatientDetailBloc::Watch watch;
    PatientProfileReads reads;
    PatientProfileFormat format;
    ProfileTileServices tiles;
    std::function<bool(const QString &surfaceId)> canSeeAnyScope;
    // Pushes a location above the page.
    std::function<void(QWidget *context, const QString &location)> push;
    // The summary PDF of the patient, exported and opened; failures are thrown.
    std::function<QCoro::Task<>(QWidget *context, Patient patient, bool persian)> exportPdf;
    // The status menu of the patient. A seam: the area that owns the menu fills it in.
    std::function<QCoro::Task<>(QWidget *context, Patient patient)> changeStatus;
    std::function<QCoro::Task<bool>(QWidget *context, QString patientId)> book;
    std::function<QCoro::Task<bool>(QWidget *context, QString patientId)> takePayment;
    PatientSummaryServices summary;
    PatientAlertServices alerts;
    std::function<PatientControlServices()> controls;
};

// One figure of the band as shown.
struct ProfileFigureView {
    QString label;
    QString value;
    bool warning = false;
    bool tappable = false;
    bool operator==(const ProfileFigureView &) const = default;
};

namespace profile_internal {

// The header card: avatar, name line, detail line, status chip and "Change status".
class HeaderCard : public QWidget {
public:
    HeaderCard(const Patient &patient, const PatientProfileActions &actions, QWidget *parent);
    ~HeaderCard() override;
    void setPatient(const Patient &patient);
    QString nameLine() const;
    QString detailLine() const;
    PatientDisplayStatus shownStatus() const;
    QPushButton *changeStatusButton() const { return change_; }
    int loadsStarted() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    Patient patient_;
    PatientProfileActions actions_;
    PatientDerivedState flags_;
    std::unique_ptr<LiveProfileCard<PatientDerivedState>> live_;
    PatientAvatar *avatar_ = nullptr;
    DirectedText *name_ = nullptr;
    DirectedText *detail_ = nullptr;
    QWidget *statusRow_ = nullptr;
    PatientStatusChip *chip_ = nullptr;
    QPushButton *change_ = nullptr;
};

// The figure band and the inactive hint below it.
class FigureBand : public QWidget {
public:
    FigureBand(const Patient &patient, const PatientProfileActions &actions, QWidget *parent);
    ~FigureBand() override;
    void setPatient(const Patient &patient);
    QList<ProfileFigureView> figures() const;
    std::optional<QString> inactiveHint() const;
    QPushButton *hintButton() const { return hintButton_; }
    int loadsStarted() const;
    int columns() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    Patient patient_;
    PatientProfileActions actions_;
    std::optional<ProfileFigures> figures_;
    std::unique_ptr<LiveProfileCard<ProfileFigures>> live_;
    QWidget *grid_ = nullptr;
    QList<MetricChip *> chips_;
    QList<ProfileFigureView> views_;
    QWidget *hint_ = nullptr;
    QLabel *hintText_ = nullptr;
    QPushButton *hintButton_ = nullptr;
};

} // namespace profile_internal

// The record page of one patient at "/patients/:id": the context pane (header, today's visit, figures,
// alerts, tags) and the actions pane, side by side from 840 wide, one column below. Embedded in the list's
// detail pane it draws a title strip instead of an app bar.
class PatientProfilePage : public QWidget {
public:
    PatientProfilePage(QString id, bool embedded, PatientProfileActions actions, QWidget *parent = nullptr);
    ~PatientProfilePage() override;

    PatientDetailBloc &bloc() const { return *bloc_; }
    QString title() const;
    bool embedded() const { return embedded_; }
    AsyncIconButton *exportButton() const { return export_; }
    AsyncIconButton *backButton() const { return back_; }
    QAbstractButton *editButton() const { return edit_; }
    // The parts of a loaded patient (none before).
    profile_internal::HeaderCard *header() const { return header_; }
    profile_internal::FigureBand *figureBand() const { return band_; }
    TodaysVisitCard *todaysVisit() const { return todays_; }
    PatientAlertsBanner *alertsBanner() const { return alerts_; }
    PatientProfileActionsPane *actionsPane() const { return actionsPane_; }
    QWidget *contextPane() const { return context_; }
    EmptyState *missingView() const { return missing_; }
    EmptyState *errorView() const { return error_; }
    bool twoPanes() const { return twoPanes_; }
    QCoro::Task<> exportPdf();
    void openTile(const ProfileTile &tile);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void retranslate();
    void buildDashboard(const Patient &patient);
    void placePanes();
    EmptyState *makeMissing(const PatientsTexts *texts);

    QString id_;
    bool embedded_;
    PatientProfileActions actions_;
    PatientDetailBloc *bloc_ = nullptr;
    RudodazaDetailScaffold *scaffold_ = nullptr;
    AsyncIconButton *back_ = nullptr; // the way back of the record opened on its own
    QLabel *stripTitle_ = nullptr;
    AsyncIconButton *export_ = nullptr;
    QAbstractButton *edit_ = nullptr;
    QWidget *body_ = nullptr;
    QStackedLayout *stack_ = nullptr;
    QWidget *loading_ = nullptr;
    EmptyState *missing_ = nullptr;
    EmptyState *error_ = nullptr;
    QWidget *dashboard_ = nullptr;
    QScrollArea *single_ = nullptr;
    QWidget *singleColumn_ = nullptr;
    QScrollArea *mainScroll_ = nullptr;
    QScrollArea *sideScroll_ = nullptr;
    QWidget *context_ = nullptr;
    QWidget *actionsHolder_ = nullptr;
    profile_internal::HeaderCard *header_ = nullptr;
    profile_internal::FigureBand *band_ = nullptr;
    TodaysVisitCard *todays_ = nullptr;
    PatientAlertsBanner *alerts_ = nullptr;
    PatientTagsSection *tags_ = nullptr;
    PatientProfileActionsPane *actionsPane_ = nullptr;
    bool twoPanes_ = false;
};

} // namespace orvik
