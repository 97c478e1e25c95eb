#pragma once

#include "core/dental/dental_constants.h"
#include "core/dental/tooth_numbering.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace orvik {

class DirectedText;
class FindingChip;
class OdontogramCubit;
class SegmentedChoice;

// The view switches above the chart: 2D or 3D, quick chart or browse (only while quick charting is possible),
// adult or child teeth, FDI or Universal numbering. The page decides what each change does.
class ChartControls : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        bool child = false;
        ToothNumberingSystem numbering = ToothNumberingSystem::fdi;
        bool quick = false;
        bool quickAvailable = false; // writable and no past day shown
        bool threeD = false;
    };

    explicit ChartControls(QWidget *parent = nullptr);
    void setInputs(const Inputs &inputs);
    SegmentedChoice *viewChoice() const { return view_; }
    SegmentedChoice *quickChoice() const { return quick_; }
    SegmentedChoice *teethChoice() const { return teeth_; }
    SegmentedChoice *numberingChoice() const { return numbering_; }

signals:
    void childChanged(bool child);
    void numberingChanged(ToothNumberingSystem numbering);
    void quickChanged(bool quick);
    void threeDChanged(bool threeD);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    Inputs inputs_;
    SegmentedChoice *view_ = nullptr;
    SegmentedChoice *quick_ = nullptr;
    SegmentedChoice *teeth_ = nullptr;
    SegmentedChoice *numbering_ = nullptr;
};

// Quick charting's picks: a strip of the conditions and the choice of existing or planned, applied by tapping
// tooth surfaces.
class ChartPalette : public QWidget {
    Q_OBJECT
public:
    explicit ChartPalette(QWidget *parent = nullptr);
    void setPicks(const ToothConditionDef &condition, const QString &status);
    FindingChip *conditionChip(const QString &code) const;
    SegmentedChoice *statusChoice() const { return status_; }
    QScrollArea *strip() const { return strip_; }
    QString hintText() const;

signals:
    void conditionChosen(const ToothConditionDef &condition);
    void statusChosen(const QString &status);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslate();

    QList<FindingChip *> conditions_;
    QScrollArea *strip_ = nullptr;
    DirectedText *hint_ = nullptr;
    SegmentedChoice *status_ = nullptr;
};

// The status filter of the chart: "All" and one chip per status in the clinic's colours; only "All" clears it.
class FilterChips : public QWidget {
    Q_OBJECT
public:
    // With a holder, a choice sets its filter; the choice is reported either way.
    explicit FilterChips(OdontogramCubit *cubit = nullptr, QWidget *parent = nullptr);
    void setFilter(const std::optional<QString> &status);
    FindingChip *allChip() const { return all_; }
    FindingChip *statusChip(const QString &status) const;

signals:
    void filterChosen(const std::optional<QString> &status);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void render();
    void choose(const std::optional<QString> &status);

    QPointer<OdontogramCubit> cubit_;
    std::optional<QString> filter_;
    FindingChip *all_ = nullptr;
    QList<FindingChip *> statuses_;
};

} // namespace orvik
