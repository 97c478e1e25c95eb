#pragma once

#include "presentation/features/home/rudodaza/data/lab_bench_cubit.h"
#include "presentation/features/home/rudodaza/pages/rudodaza_home_desktop.h"
#include "presentation/features/home/widgets/rudodaza_list_views.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace orvik {

class DirectedText;
class ErrorView;
class IconView;
class RudodazaKpiTile;
class RudodazaTabBar;
class RudodazaTopBar;

// The row texts of the bench.
struct LabBenchChip {
    RudodazaChipStatus tone;
    QString label;
};
LabBenchChip labBenchStatusChip(const AppLocalizations &l10n, const QString &status);
QString labBenchDueLine(const AppLocalizations &l10n, const LabBenchRow &row);
// The bench's name: the display name, else the clinic's name, else "Lab technician".
QString labBenchMemberName(const AppLocalizations &l10n, const std::optional<QString> &displayName,
                           const QString &clinicName);

// One case: the lab icon, the lab's name, the patient's name and the due line, and the status chip; each name in
// its own direction, cut with an ellipsis. Without a tap it does not react.
class LabBenchRowTile : public QAbstractButton {
public:
    explicit LabBenchRowTile(QWidget *parent = nullptr);
    void setRow(const AppLocalizations &l10n, const LabBenchRow &row, std::function<void()> onTap);
    bool tappable() const { return bool(onTap_); }
    DirectedText *labName() const { return lab_; }
    DirectedText *patientName() const { return patient_; }
    DirectedText *dueLine() const { return due_; }
    RudodazaStatusChip *chip() const { return chip_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    IconView *icon_ = nullptr;
    DirectedText *lab_ = nullptr;
    DirectedText *patient_ = nullptr;
    DirectedText *due_ = nullptr;
    RudodazaStatusChip *chip_ = nullptr;
    std::function<void()> onTap_;
};

// A lab member's home: the rail from 1000 px (else the top bar and the tab bar), the greeting, "All lab cases"
// when the member may open them, then the error view, the spinner or the counts and the work queue. It draws each
// state of its holder; rebuildChrome() redraws rail, bars and content after a change of rights.
class RudodazaLabHome : public QWidget {
public:
    RudodazaLabHome(LabBenchCubit *cubit, RudodazaHomeActionsUi actions, std::function<RudodazaHomeDesktopFacts()> facts,
                    QWidget *parent = nullptr);
    ~RudodazaLabHome() override;
    void render();
    void rebuildChrome();

    bool wide() const { return wide_; }
    QWidget *rail() const { return rail_; }
    RudodazaTopBar *topBar() const { return topBar_; }
    RudodazaTabBar *tabBar() const { return tabBar_; }
    RudodazaGreetingHeader *greeting() const { return greeting_; }
    RudodazaPillButton *allCasesButton() const { return allCases_; }
    ErrorView *errorView() const { return error_; }
    QWidget *spinner() const { return spinner_; }
    QWidget *content() const { return content_; }
    QWidget *shown() const;
    QList<RudodazaKpiTile *> countTiles() const { return counts_; }
    QList<LabBenchRowTile *> rows() const;
    QLabel *emptyText() const { return empty_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void build();
    void placeGreeting();
    LabBenchCubit *cubit_;
    RudodazaHomeActionsUi actions_;
    std::function<RudodazaHomeDesktopFacts()> facts_;
    bool wide_ = false;
    int unread_ = 0;
    Subscription alerts_;
    QHBoxLayout *frame_ = nullptr;
    QVBoxLayout *column_ = nullptr;
    QVBoxLayout *main_ = nullptr;
    QWidget *rail_ = nullptr;
    RudodazaTopBar *topBar_ = nullptr;
    RudodazaTabBar *tabBar_ = nullptr;
    RudodazaGreetingHeader *greeting_ = nullptr;
    bool greetingCompact_ = false;
    RudodazaPillButton *allCases_ = nullptr;
    QStackedLayout *stack_ = nullptr;
    ErrorView *error_ = nullptr;
    QWidget *spinner_ = nullptr;
    QWidget *content_ = nullptr;
    QList<RudodazaKpiTile *> counts_;
    RudodazaSectionCard *queue_ = nullptr;
    QLabel *empty_ = nullptr;
    QVBoxLayout *rowsColumn_ = nullptr;
    QList<LabBenchRowTile *> pool_;
    QList<QWidget *> dividers_;
    int shownRows_ = 0;
};

} // namespace orvik
