#pragma once

#include "data/analytics/insurance_expiry_worklist.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace orvik {

class SpinnerView;

// What the sheet lists: the coverages that end soon and, per coverage id, the household members coming in.
struct ExpiringCoverageRows {
    QList<ExpiringCoverage> rows;
    QHash<QString, QStringList> familyComing;
};

// "Insurance expiring": loads once when shown and lists each coverage as a card; choosing a card hands
// over the patient id. The load fails as a whole; the page shows the worklist's failure text.
class InsuranceExpiringSheet : public QWidget {
public:
    using Load = std::function<QCoro::Task<ExpiringCoverageRows>()>;
    InsuranceExpiringSheet(Load load, std::function<void(const QString &patientId)> onChosen,
                           QWidget *parent = nullptr);

    // "loading", "failed", "empty" or "rows".
    QString shown() const { return shown_; }
    QList<QWidget *> cards() const { return cards_; }
    QString headerText() const;
    QString messageText() const;

    // The second line of a card: the payer and, before expiry, "Valid until {date}".
    static QString coverageLine(const QString &validUntil, const ExpiringCoverage &row, bool persian);
    // The family line's names, each in its own isolate.
    static QString familyNames(const QStringList &names, bool persian);

protected:
    void showEvent(QShowEvent *event) override;

private:
    static QCoro::Task<> run(QPointer<InsuranceExpiringSheet> self, Load load);
    void showRows(const ExpiringCoverageRows &rows);
    QWidget *card(const ExpiringCoverage &row, const QStringList &family);

    Load load_;
    std::function<void(const QString &)> onChosen_;
    bool started_ = false;
    QString shown_;
    QLabel *header_ = nullptr;
    QStackedLayout *stack_ = nullptr;
    QLabel *message_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QWidget *list_ = nullptr;
    QVBoxLayout *listColumn_ = nullptr;
    QList<QWidget *> cards_;
};

// Opens the sheet on the window's modal layer as a bottom sheet at most 560 wide; completes when it closes.
// Choosing a row closes the sheet first and then hands over the patient id.
QCoro::Task<> showInsuranceExpiringSheet(QWidget *context, InsuranceExpiringSheet::Load load,
                                         std::function<void(const QString &patientId)> onChosen);

} // namespace orvik
