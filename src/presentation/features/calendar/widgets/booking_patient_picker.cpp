#include "presentation/features/calendar/widgets/booking_patient_picker.h"

#include "core/theme/theme_tokens.h"
#include "domain/entities/patient_status.h"
#include "l10n/areas/schedule_texts.h"
#include "presentation/features/calendar/rules/appointment_form_rules.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvik {

namespace {

QString nameOf(const Patient &p)
{
    return p.firstName + QLatin1Char(' ') + p.lastName;
}

bool inList(const QList<Patient> &patients, const QString &id)
{
    for (const Patient &p : patients)
        if (p.id == id)
            return true;
    return false;
}

QString plainIsolated(const QString &phone)
{
    return QChar(0x2066) + phone + QChar(0x2069);
}

} // namespace

QVariant PatientPickModel::data(const QModelIndex &index, int role) const
{
    const BookingPatientRow *row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole: return row->title;
    case Qt::AccessibleTextRole: return (QStringList{row->title} + row->subtitles).join(QStringLiteral(", "));
    case SubtitleRole: return row->subtitles;
    case SelectedRole: return row->selected;
    case PlaceholderRole: return row->placeholder;
    default: return {};
    }
}

QList<int> PatientPickModel::changedRoles(const BookingPatientRow &before, const BookingPatientRow &after) const
{
    QList<int> roles;
    if (before.title != after.title)
        roles << Qt::DisplayRole << Qt::AccessibleTextRole;
    if (before.subtitles != after.subtitles)
        roles << SubtitleRole << Qt::AccessibleTextRole;
    if (before.selected != after.selected)
        roles << SelectedRole;
    return roles;
}

void PatientPickFilter::setQuery(const QString &query)
{
    if (query == query_)
        return;
    query_ = query;
    invalidateRowsFilter();
}

bool PatientPickFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const auto *model = static_cast<const PatientPickModel *>(sourceModel());
    const BookingPatientRow &row = model->rows().at(sourceRow);
    if (row.placeholder)
        return query_.trimmed().isEmpty();
    return PatientSearch::matches(row.keys, query_);
}

void PatientPickDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QWidget *view = option.widget;
    const RudodazaColors &c = Theme::mc(view);
    const bool rtl = option.direction == Qt::RightToLeft;
    const bool selected = index.data(PatientPickModel::SelectedRole).toBool();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
        painter->fillRect(option.rect, c.hover);
    if (selected)
        painter->fillRect(option.rect, c.brandTint);
    const QRect inner =
        option.rect.adjusted(tokens::space::lg, tokens::space::sm, -tokens::space::lg, -tokens::space::sm);
    const int icon = tokens::size::iconLg;
    QRect iconBox(rtl ? inner.right() - icon : inner.left(), inner.top() + (inner.height() - icon) / 2, icon, icon);
    const MaterialIcon person{QStringLiteral("person")};
    painter->drawPixmap(iconBox, person.icon(c.inkSoft, icon).pixmap(icon, icon));
    QRect check;
    if (selected) {
        check = QRect(rtl ? inner.left() : inner.right() - icon, iconBox.top(), icon, icon);
        painter->drawPixmap(check, MaterialIcon{QStringLiteral("check")}.icon(c.brand, icon).pixmap(icon, icon));
    }
    QRect text = inner.adjusted(rtl ? icon : icon + tokens::space::md, 0, rtl ? -(icon + tokens::space::md) : -icon, 0);
    const Qt::Alignment align = Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    const QFont titleFont = Theme::font(view, Theme::mt(view).heading, index.data().toString());
    const QFont metaFont = Theme::font(view, Theme::mt(view).meta);
    const QStringList lines = index.data(PatientPickModel::SubtitleRole).toStringList();
    const int titleHeight = QFontMetrics(titleFont).height();
    const int metaHeight = QFontMetrics(metaFont).height();
    const int total = titleHeight + int(lines.size()) * metaHeight;
    int y = text.top() + (text.height() - total) / 2;
    painter->setFont(titleFont);
    painter->setPen(c.ink);
    QFontMetrics tm(titleFont);
    painter->drawText(QRect(text.left(), y, text.width(), titleHeight), align,
                      tm.elidedText(index.data().toString(), Qt::ElideRight, text.width()));
    y += titleHeight;
    painter->setFont(metaFont);
    painter->setPen(c.inkSoft);
    QFontMetrics mm(metaFont);
    for (const QString &line : lines) {
        painter->drawText(QRect(text.left(), y, text.width(), metaHeight), align,
                          mm.elidedText(line, Qt::ElideRight, text.width()));
        y += metaHeight;
    }
    painter->restore();
}

QSize PatientPickDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QWidget *view = option.widget;
    const int lines = int(index.data(PatientPickModel::SubtitleRole).toStringList().size());
    const int height = QFontMetrics(Theme::font(view, Theme::mt(view).heading)).height()
        + lines * QFontMetrics(Theme::font(view, Theme::mt(view).meta)).height() + 2 * tokens::space::sm;
    return QSize(option.rect.width(), std::max(height, int(tokens::size::rowHeight)));
}

QString notBookableText(const ScheduleTexts &texts, NotBookableReason reason)
{
    switch (reason) {
    case NotBookableReason::deleted: return texts.pickerDeleted();
    case NotBookableReason::archived: return texts.pickerArchived();
    case NotBookableReason::nonPatient: return texts.pickerNonPatient();
    }
    return {};
}

QList<BookingPatientRow> patientPickRows(const ScheduleTexts &texts, const QList<Patient> &patients,
                                      const std::optional<QString> &selectedId, const std::optional<QString> &keepId,
                                      const std::optional<Patient> &keep,
                                      const std::function<QString(const QString &)> &isolatedPhone)
{
    const std::optional<Patient> kept = keepId ? BookablePatients::resolve(*keepId, patients, keep) : std::nullopt;
    const auto phoneOf = isolatedPhone ? isolatedPhone : plainIsolated;
    QList<BookingPatientRow> rows;
    rows.reserve(patients.size() + 2);
    if (keepId && !kept) {
        BookingPatientRow placeholder;
        placeholder.id = *keepId;
        placeholder.title = texts.pickerNotSynced();
        placeholder.placeholder = true;
        placeholder.selected = selectedId == keepId;
        rows.append(placeholder);
    }
    const auto rowOf = [&](const Patient &p, bool isKept) {
        BookingPatientRow row;
        row.id = p.id;
        row.title = nameOf(p);
        if (isKept)
            if (const auto reason = notBookableReason(p, !inList(patients, p.id)))
                row.subtitles << notBookableText(texts, *reason);
        if (p.phoneNumber && !p.phoneNumber->trimmed().isEmpty())
            row.subtitles << phoneOf(*p.phoneNumber);
        row.selected = selectedId && *selectedId == p.id;
        row.keys = PatientSearch::keysOf(p);
        return row;
    };
    // the same order as the rule's offer, so that the shown rows are BookablePatients::offer
    if (kept)
        rows.append(rowOf(*kept, true));
    for (const Patient &p : patients)
        if ((!kept || p.id != kept->id) && PatientStatus::inWorkingSet(p.status))
            rows.append(rowOf(p, false));
    return rows;
}

// --- the sheet ---

BookingPatientSheet::BookingPatientSheet(const Start &start, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picker:sheet"));
    const auto texts = ScheduleTexts::of(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(tokens::space::xl, tokens::space::lg, tokens::space::xl, tokens::space::lg);
    column->setSpacing(tokens::space::md);
    auto *title = styledLabel(this, texts->pickerSelectPatient(), &RudodazaText::title, &RudodazaColors::ink);
    title->setObjectName(QStringLiteral("picker:title"));
    column->addWidget(title);
    AppTextField::Args args;
    args.name = QStringLiteral("picker:search");
    args.hintText = texts->pickerSearch();
    args.prefixIcon = MaterialIcon{QStringLiteral("search")};
    search_ = new AppTextField(args, this);
    column->addWidget(search_);

    model_.setRows(
        patientPickRows(*texts, start.patients, start.selectedId, start.keepId, start.keep, start.isolatedPhone));
    filter_.setSourceModel(&model_);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("picker:list"));
    list_->setModel(&filter_);
    list_->setItemDelegate(new PatientPickDelegate(list_));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setMouseTracking(true);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setAccessibleName(texts->pickerSelectPatient());
    empty_ = styledLabel(this, QString(), &RudodazaText::body, &RudodazaColors::inkSoft);
    empty_->setObjectName(QStringLiteral("picker:empty"));
    empty_->setAlignment(Qt::AlignCenter);
    auto *holder = new QWidget(this);
    stack_ = new QStackedLayout(holder);
    stack_->addWidget(list_);
    stack_->addWidget(empty_);
    column->addWidget(holder, 1);

    connect(search_, &AppTextField::changed, this, [this] { refilter(); });
    connect(search_, &AppTextField::submitted, this, [this] {
        if (filter_.rowCount() > 0)
            pick(filter_.index(0, 0));
    });
    connect(list_, &QListView::activated, this, [this](const QModelIndex &index) { pick(index); });
    connect(list_, &QListView::clicked, this, [this](const QModelIndex &index) { pick(index); });
    search_->lineEdit()->installEventFilter(this);
    setFocusProxy(search_->lineEdit());
    refilter();
}

bool BookingPatientSheet::eventFilter(QObject *watched, QEvent *event)
{
    // Down from the search goes into the list
    if (watched == search_->lineEdit() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down && filter_.rowCount() > 0) {
        list_->setFocus();
        list_->setCurrentIndex(filter_.index(0, 0));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void BookingPatientSheet::refilter()
{
    filter_.setQuery(search_->text());
    const auto texts = ScheduleTexts::of(this);
    if (filter_.rowCount() == 0) {
        empty_->setText(search_->text().trimmed().isEmpty() ? texts->pickerNoPatients() : texts->pickerNoMatch());
        stack_->setCurrentWidget(empty_);
    } else {
        stack_->setCurrentWidget(list_);
    }
}

QStringList BookingPatientSheet::shownIds() const
{
    QStringList ids;
    for (int i = 0; i < filter_.rowCount(); ++i)
        ids << model_.rows().at(filter_.mapToSource(filter_.index(i, 0)).row()).id;
    return ids;
}

void BookingPatientSheet::pick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QString id = model_.rows().at(filter_.mapToSource(index).row()).id;
    // the sheet stands inside the glass body that the layer opened
    ModalLayer::of(this).close(parentWidget(), QVariant(id));
}

QCoro::Task<std::optional<QString>> BookingPatientSheet::ask(QWidget *context, Start start)
{
    auto *sheet = new BookingPatientSheet(start, context);
    const QWidget *window = context->window();
    sheet->setFixedHeight(window->height() * 8 / 10);
    sheet->setMaximumWidth(tokens::size::pickerSheetColumn);
    auto shown = showGlassModalSheet(context, sheet);
    const std::optional<QVariant> result = co_await std::move(shown);
    if (!result || result->typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return result->toString();
}

QCoro::Task<std::optional<QString>> showBookingPatientSearch(QWidget *context, BookingPatientSheet::Start start)
{
    auto asking = BookingPatientSheet::ask(context, std::move(start));
    co_return co_await std::move(asking);
}

// --- the field ---

BookingPatientField::BookingPatientField(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("form:patient"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::micro);
    box_ = new QWidget(this);
    box_->setObjectName(QStringLiteral("form:patientBox"));
    box_->setFocusPolicy(Qt::StrongFocus);
    box_->setCursor(Qt::PointingHandCursor);
    box_->setMinimumHeight(tokens::size::field);
    box_->installEventFilter(this);
    auto *row = new QHBoxLayout(box_);
    row->setContentsMargins(tokens::space::md, tokens::space::xs, tokens::space::md, tokens::space::xs);
    row->setSpacing(tokens::space::md);
    auto *icon =
        new IconView(MaterialIcon{QStringLiteral("person")}, tokens::size::iconMd, &RudodazaColors::inkSoft, box_);
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    caption_ = styledLabel(box_, QString(), &RudodazaText::caption, &RudodazaColors::inkSoft, false);
    name_ = styledLabel(box_, QString(), &RudodazaText::body, &RudodazaColors::ink, false);
    name_->setObjectName(QStringLiteral("form:patientName"));
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(caption_);
    texts->addWidget(name_);
    row->addLayout(texts, 1);
    row->addWidget(new IconView(MaterialIcon{QStringLiteral("arrow_drop_down")}, tokens::size::iconMd,
                                &RudodazaColors::inkSoft, box_));
    column->addWidget(box_);
    error_ = styledLabel(this, QString(), &RudodazaText::caption, &RudodazaColors::danger);
    error_->setObjectName(QStringLiteral("form:patientError"));
    error_->hide();
    column->addWidget(error_);
    Theme::follow(box_, [this] { restyle(); });
    retranslate();
}

void BookingPatientField::setPatients(const QList<Patient> &patients)
{
    patients_ = patients;
    render();
}

void BookingPatientField::setKept(const std::optional<QString> &keepId, const std::optional<Patient> &keep)
{
    keepId_ = keepId;
    keep_ = keep;
    render();
}

void BookingPatientField::setPhoneFormat(std::function<QString(const QString &)> isolatedPhone)
{
    isolatedPhone_ = std::move(isolatedPhone);
}

void BookingPatientField::setValue(const std::optional<QString> &id)
{
    value_ = id;
    render();
}

QString BookingPatientField::label() const
{
    if (!value_ || value_->isEmpty())
        return {};
    const auto texts = ScheduleTexts::of(this);
    const std::optional<Patient> p = BookablePatients::resolve(*value_, patients_, keep_);
    if (!p)
        return texts->pickerNotSynced();
    QString text = nameOf(*p);
    if (const auto reason = notBookableReason(*p, !inList(patients_, *value_)))
        text += QStringLiteral(" (") + notBookableText(*texts, *reason) + QLatin1Char(')');
    return text;
}

bool BookingPatientField::validate()
{
    const bool ok = value_ && !value_->isEmpty();
    error_->setText(ok ? QString() : ScheduleTexts::of(this)->formRequired());
    error_->setVisible(!ok);
    restyle();
    return ok;
}

QString BookingPatientField::error() const
{
    return error_->isVisible() ? error_->text() : QString();
}

void BookingPatientField::restyle()
{
    const RudodazaColors &c = Theme::mc(box_);
    box_->setStyleSheet(QStringLiteral("#form\\:patientBox { border: %1px solid %2; border-radius: %3px; }"
                                       "#form\\:patientBox:focus { border-color: %4; }")
                            .arg(tokens::size::hairline)
                            .arg((error_->isHidden() ? c.border : c.danger).name())
                            .arg(tokens::radius::sm)
                            .arg(c.brand.name()));
}

void BookingPatientField::render()
{
    name_->setText(label());
    box_->setAccessibleName(caption_->text() + QStringLiteral(": ") + label());
}

void BookingPatientField::retranslate()
{
    const auto texts = ScheduleTexts::of(this);
    if (!texts)
        return;
    caption_->setText(texts->pickerSelectPatient() + QStringLiteral(" *"));
    render();
}

QCoro::Task<> BookingPatientField::open()
{
    if (opening_)
        co_return;
    opening_ = true;
    QPointer<BookingPatientField> self(this);
    BookingPatientSheet::Start start{patients_, value_, keepId_, keep_, isolatedPhone_};
    auto asking = showBookingPatientSearch(this, std::move(start));
    const std::optional<QString> picked = co_await std::move(asking);
    if (!self)
        co_return;
    opening_ = false;
    if (picked && picked != value_) {
        value_ = picked;
        render();
        if (error_->isVisible())
            validate();
        emit changed(*picked);
    }
    box_->setFocus();
}

void BookingPatientField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

bool BookingPatientField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == box_) {
        const bool tapped = event->type() == QEvent::MouseButtonRelease;
        bool keyed = false;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            keyed = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        }
        if (tapped || keyed) {
            auto opening = open();
            Q_UNUSED(opening);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvik
