#include "presentation/features/patients/widgets/patient_profile_layouts.h"

#include <QWidget>

#include <algorithm>

namespace orvik {

ProfileColumnsLayout::ProfileColumnsLayout(QWidget *parent, std::function<int(int)> columns, int spacing)
    : AdaptiveLayoutBase(parent), columns_(std::move(columns)), spacing_(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

int ProfileColumnsLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

void ProfileColumnsLayout::setGeometry(const QRect &r)
{
    QLayout::setGeometry(r);
    arrange(r, true);
}

QSize ProfileColumnsLayout::minimumSize() const
{
    return QSize(0, 0);
}

int ProfileColumnsLayout::arrange(const QRect &r, bool apply) const
{
    std::vector<QLayoutItem *> shown;
    for (QLayoutItem *item : items_)
        if (!item->widget() || !item->widget()->isHidden())
            shown.push_back(item);
    if (shown.empty())
        return 0;
    const int columns = std::max(1, columns_(r.width()));
    const int cell = std::max(0, (r.width() - spacing_ * (columns - 1)) / columns);
    int y = r.y();
    for (size_t start = 0; start < shown.size(); start += static_cast<size_t>(columns)) {
        const size_t end = std::min(shown.size(), start + static_cast<size_t>(columns));
        int rowHeight = 0;
        for (size_t i = start; i < end; ++i)
            rowHeight = std::max(rowHeight, heightOf(shown[i], cell));
        if (apply)
            for (size_t i = start; i < end; ++i) {
                const int column = static_cast<int>(i - start);
                place(shown[i], r, QRect(r.x() + column * (cell + spacing_), y, cell, rowHeight));
            }
        y += rowHeight + spacing_;
    }
    return y - spacing_ - r.y();
}

} // namespace orvik
