#include "presentation/features/settings/widgets/timezone_picker_dialog.h"

#include "core/async/fire_and_forget.h"
#include "core/async/stream.h"
#include "core/notifications/device_timezone.h"
#include "core/theme/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "presentation/features/settings/rules/picker_rules.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QStringListModel>
#include <QVBoxLayout>

namespace orvik {

namespace {

// A tappable row that runs its action.
class TapRow : public QWidget {
public:
    TapRow(std::function<void()> onTap, QWidget *parent) : QWidget(parent), onTap_(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onTap_();
    }

private:
    std::function<void()> onTap_;
};

} // namespace

TimezoneFilterModel::TimezoneFilterModel(QString current, QObject *parent)
    : QSortFilterProxyModel(parent), current_(std::move(current))
{
}

void TimezoneFilterModel::setQuery(const QString &query)
{
    if (query_ == query)
        return;
    query_ = query;
    invalidateFilter();
}

bool TimezoneFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QString name = sourceModel()->index(sourceRow, 0, sourceParent).data().toString();
    return !timezoneMatches({name}, query_).isEmpty();
}

QVariant TimezoneFilterModel::data(const QModelIndex &index, int role) const
{
    if (role == kKeyRole)
        return QStringLiteral("timezone:") + QSortFilterProxyModel::data(index, Qt::DisplayRole).toString();
    if (role == Qt::DecorationRole) {
        if (QSortFilterProxyModel::data(index, Qt::DisplayRole).toString() != current_ || !parent())
            return {};
        const auto *view = qobject_cast<const QWidget *>(parent());
        return MaterialIcon{QStringLiteral("check")}.icon(Theme::mc(view).brand, tokens::size::iconSm);
    }
    return QSortFilterProxyModel::data(index, role);
}

TimezonePickerDialog::TimezonePickerDialog(const QString &current, DeviceZone deviceZone, QWidget *parent)
    : QWidget(parent), current_(current)
{
    const auto l10n = AppLocalizations::of(parent ? parent : this);
    setObjectName(QStringLiteral("timezone:dialog"));
    setFixedSize(tokens::size::dialog, tokens::size::dialogTall);
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, Theme::mc(parent ? parent : this).surface);
    setPalette(ground);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(tokens::space::xxl, tokens::space::xl, tokens::space::xxl, tokens::space::md);
    column->setSpacing(0);
    auto *title = new QLabel(l10n->timezonePickerTitle(), this);
    title->setTextFormat(Qt::PlainText);
    Theme::styleText(title, &RudodazaText::heading, &RudodazaColors::ink);
    column->addWidget(title);
    column->addSpacing(tokens::space::lg);

    AppTextField::Args searchArgs;
    searchArgs.name = QStringLiteral("timezoneSearch");
    searchArgs.label = l10n->timezonePickerSearch();
    searchArgs.prefixIcon = MaterialIcon{QStringLiteral("search")};
    search_ = new AppTextField(searchArgs, this);
    search_->setObjectName(QStringLiteral("timezone:search"));
    connect(search_, &AppTextField::changed, this, [this] { redraw(); });
    column->addWidget(search_);
    column->addSpacing(tokens::space::md);

    deviceRow_ = new TapRow([this] { close(device_); }, this);
    deviceRow_->setObjectName(QStringLiteral("timezone:device"));
    auto *deviceLayout = new QHBoxLayout(deviceRow_);
    deviceLayout->setContentsMargins(tokens::space::xs, tokens::space::sm, tokens::space::xs, tokens::space::sm);
    deviceLayout->setSpacing(tokens::space::md);
    deviceLayout->addWidget(new IconView(MaterialIcon{QStringLiteral("phone_android")}, tokens::size::iconMd,
                                         &RudodazaColors::brand, deviceRow_));
    deviceText_ = new QLabel(deviceRow_);
    deviceText_->setTextFormat(Qt::PlainText);
    Theme::styleText(deviceText_, &RudodazaText::body, &RudodazaColors::ink);
    deviceLayout->addWidget(deviceText_, 1);
    column->addWidget(deviceRow_);
    auto *divider = new QFrame(this);
    divider->setFixedHeight(tokens::size::hairline);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, Theme::mc(parent ? parent : this).divider);
    divider->setPalette(line);
    deviceDivider_ = divider;
    column->addWidget(divider);

    all_ = DeviceTimezone::knownNames().values();
    std::sort(all_.begin(), all_.end());
    names_ = new QStringListModel(all_, this);
    list_ = new QListView(this);
    filter_ = new TimezoneFilterModel(current_, list_);
    filter_->setSourceModel(names_);
    list_->setModel(filter_);
    list_->setUniformItemSizes(true);
    list_->setObjectName(QStringLiteral("timezone:list"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // zone names are Latin: they read left to right on a Persian page too
    list_->setLayoutDirection(Qt::LeftToRight);
    list_->setFont(Theme::font(this, Theme::mt(this).body));
    connect(list_, &QListView::clicked, this,
            [this](const QModelIndex &index) { close(index.data(Qt::DisplayRole).toString()); });
    column->addWidget(list_, 1);
    noMatch_ = new QLabel(l10n->timezonePickerNoMatch(), this);
    noMatch_->setTextFormat(Qt::PlainText);
    noMatch_->setAlignment(Qt::AlignCenter);
    noMatch_->setObjectName(QStringLiteral("timezone:noMatch"));
    Theme::styleText(noMatch_, &RudodazaText::meta, &RudodazaColors::inkSoft);
    column->addWidget(noMatch_, 1);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *cancel = new TextButton(l10n->settingsCancel(), this);
    cancel->setObjectName(QStringLiteral("timezone:cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { close(std::nullopt); });
    actions->addWidget(cancel);
    column->addLayout(actions);

    redraw();
    fireAndForget(resolveDevice(std::move(deviceZone)), QStringLiteral("Timezone"), QStringLiteral("device zone"));
}

QCoro::Task<> TimezonePickerDialog::resolveDevice(DeviceZone deviceZone)
{
    QPointer<TimezonePickerDialog> self(this);
    auto resolving = deviceZone ? deviceZone() : DeviceTimezone::resolve();
    const QString zone = co_await std::move(resolving);
    if (!self)
        co_return;
    device_ = zone;
    redraw();
}

QStringList TimezonePickerDialog::matches() const
{
    return timezoneMatches(all_, search_->text());
}

void TimezonePickerDialog::redraw()
{
    filter_->setQuery(search_->text());
    const QStringList found = matches();
    const bool offer = offersDeviceZone(device_, current_, found);
    deviceText_->setText(AppLocalizations::of(this)->timezonePickerDevice(device_));
    deviceRow_->setVisible(offer);
    deviceDivider_->setVisible(offer);
    list_->setVisible(!found.isEmpty());
    noMatch_->setVisible(found.isEmpty());
}

void TimezonePickerDialog::close(const std::optional<QString> &zone)
{
    ModalLayer::of(this).close(this, zone ? std::optional<QVariant>(*zone) : std::nullopt);
}

QCoro::Task<std::optional<QString>> TimezonePickerDialog::ask(QWidget *context, QString current, DeviceZone deviceZone)
{
    auto *dialog = new TimezonePickerDialog(current, std::move(deviceZone), context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> result = co_await std::move(shown);
    if (!result)
        co_return std::nullopt;
    co_return result->toString();
}

} // namespace orvik
