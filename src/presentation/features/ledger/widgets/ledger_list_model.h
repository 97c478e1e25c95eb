#pragma once

#include "domain/entities/ledger_entry.h"
#include "presentation/shared/kit/id_list_model.h"

#include <QStyledItemDelegate>

#include <functional>

namespace orvik {

class LedgerTexts;

// One line of the ledger's list as the tile draws it.
struct LedgerRow {
    LedgerEntry entry;
    bool reversed = false;
    bool operator==(const LedgerRow &other) const;
};

// The lines fetched so far over kit IdListModel; the view's scrolling asks the holder for the next page
// through canFetchMore and fetchMore.
class LedgerListModel : public IdListModel<LedgerRow> {
public:
    enum Role { IdRole = Qt::UserRole + 1, EntryRole };
    explicit LedgerListModel(QObject *parent = nullptr);

    // The snapshot of the holder and whether more lines follow.
    void setLines(const QList<LedgerRow> &rows, bool more);
    void setFetchMore(std::function<void()> fetch) { fetch_ = std::move(fetch); }
    // The texts and the money writing that the accessible text and the delegate use.
    void setFormat(std::function<QString(double)> money, std::function<QString(const QDate &)> date);
    QString money(double amount) const { return money_ ? money_(amount) : QString::number(amount); }
    QString date(const QDate &day) const { return date_ ? date_(day) : day.toString(Qt::ISODate); }

    QVariant data(const QModelIndex &index, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // The tile's second line: the date, the kind label when there is a description, "Reversed".
    QString subtitleOf(const LedgerTexts &texts, const LedgerRow &row) const;

protected:
    QString idOf(const LedgerRow &row) const override { return row.entry.id; }
    QList<int> changedRoles(const LedgerRow &before, const LedgerRow &after) const override;

private:
    bool more_ = false;
    std::function<void()> fetch_;
    std::function<QString(double)> money_;
    std::function<QString(const QDate &)> date_;
};

// Paints each row as a LedgerEntryTile: a card with the round badge, the title, the line under it and the
// amount; no widget per row.
class LedgerTileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace orvik
