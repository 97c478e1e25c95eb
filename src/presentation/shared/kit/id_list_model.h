#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>

namespace orvik {

// A list model whose rows are replaced whole and told to its views by id: the rows that came or went are
// inserted or removed, a row that moved is moved, and a row whose values changed reports only the roles
// that changed. The first fill inserts; nothing ever resets, so a view keeps its scroll position, its
// current row and its selection. Ids are unique within one list.
template <class Row>
class IdListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    const QList<Row> &rows() const { return rows_; }
    const Row *rowAt(const QModelIndex &index) const
    {
        return index.isValid() && index.model() == this && index.row() < rows_.size() ? &rows_.at(index.row())
                                                                                      : nullptr;
    }
    QModelIndex indexOf(const QString &id) const
    {
        for (int i = 0; i < rows_.size(); ++i)
            if (idOf(rows_.at(i)) == id)
                return index(i);
        return {};
    }

    void setRows(const QList<Row> &next)
    {
        if (sameIdsInOrder(next)) {
            // the common change: the same rows, some of them showing something else
            for (int i = 0; i < next.size(); ++i) {
                const QList<int> roles = changedRoles(rows_.at(i), next.at(i));
                rows_[i] = next.at(i);
                if (!roles.isEmpty())
                    emit dataChanged(index(i), index(i), roles);
            }
            return;
        }
        QSet<QString> wanted;
        wanted.reserve(next.size());
        for (const Row &row : next)
            wanted.insert(idOf(row));
        // the rows that went, in runs from the end so that earlier positions stay put
        for (int i = static_cast<int>(rows_.size()) - 1; i >= 0;) {
            if (wanted.contains(idOf(rows_.at(i)))) {
                --i;
                continue;
            }
            const int last = i;
            while (i >= 0 && !wanted.contains(idOf(rows_.at(i))))
                --i;
            beginRemoveRows({}, i + 1, last);
            rows_.remove(i + 1, last - i);
            endRemoveRows();
        }
        QSet<QString> present;
        present.reserve(rows_.size());
        for (const Row &row : rows_)
            present.insert(idOf(row));
        for (int i = 0; i < next.size(); ++i) {
            const QString id = idOf(next.at(i));
            if (!present.contains(id)) {
                // a run of rows that came
                int end = i;
                while (end < next.size() && !present.contains(idOf(next.at(end))))
                    ++end;
                beginInsertRows({}, i, end - 1);
                for (int k = i; k < end; ++k)
                    rows_.insert(k, next.at(k));
                endInsertRows();
                i = end - 1;
                continue;
            }
            if (idOf(rows_.at(i)) != id) {
                int from = i + 1;
                while (idOf(rows_.at(from)) != id)
                    ++from;
                beginMoveRows({}, from, from, {}, i);
                rows_.move(from, i);
                endMoveRows();
            }
            const QList<int> roles = changedRoles(rows_.at(i), next.at(i));
            rows_[i] = next.at(i);
            if (!roles.isEmpty())
                emit dataChanged(index(i), index(i), roles);
        }
    }

protected:
    virtual QString idOf(const Row &row) const = 0;
    // The roles whose values differ between the two forms of one row; empty when they show the same.
    virtual QList<int> changedRoles(const Row &before, const Row &after) const = 0;

private:
    bool sameIdsInOrder(const QList<Row> &next) const
    {
        if (next.size() != rows_.size() || next.isEmpty())
            return false;
        for (int i = 0; i < next.size(); ++i)
            if (idOf(rows_.at(i)) != idOf(next.at(i)))
                return false;
        return true;
    }

    QList<Row> rows_;
};

} // namespace orvik
