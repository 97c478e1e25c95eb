#include "app/root_view.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orvik {

RootView::RootView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("rootView"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Orvik"), this);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
}

} // namespace orvik
