#include "presentation/shared/kit/controls.h"

#include "core/theme/theme_tokens.h"
#include "core/async/fire_and_forget.h"
#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "core/utils/digits.h"
#include "presentation/shared/kit/text_direction.h"
#include "presentation/shared/theme/theme.h"

#include <QCache>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStylePainter>
#include <QStyleOptionComboBox>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace orvik {

void reportKitError(const QString &library, const QString &context, std::exception_ptr error)
{
    AppLogger::error(library, QStringLiteral("Error thrown while ") + context, error, errorStackTrace(error));
}

namespace {

bool pageIsRtl(const QWidget *widget)
{
    return widget->layoutDirection() == Qt::RightToLeft;
}

void pressOnEnter(QAbstractButton *button, QKeyEvent *event, const std::function<void(QKeyEvent *)> &base)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && button->isEnabled()
        && !event->isAutoRepeat()) {
        button->animateClick();
        event->accept();
        return;
    }
    base(event);
}

QColor hoverVeil(const QWidget *widget, bool pressed)
{
    QColor veil = Theme::mc(widget).ink;
    veil.setAlphaF(pressed ? 0.10f : 0.05f);
    return veil;
}

} // namespace

// --- icons and spinners ---

IconView::IconView(MaterialIcon icon, int size, InkRole ink, QWidget *parent)
    : QWidget(parent), icon_(std::move(icon)), size_(size), ink_(ink)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconView::setIcon(const MaterialIcon &icon)
{
    icon_ = icon;
    update();
}

void IconView::setColour(std::optional<QColor> colour)
{
    fixed_ = colour;
    update();
}

QColor IconView::colour() const
{
    return fixed_ ? *fixed_ : Theme::mc(this).*ink_;
}

void IconView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (icon_.mirrored && pageIsRtl(this)) {
        p.translate(width(), 0);
        p.scale(-1, 1);
    }
    p.setFont(icon_.font(size_));
    p.setPen(colour());
    p.drawText(rect(), Qt::AlignCenter, icon_.glyph());
}

void paintSpinner(QPainter &painter, const QRectF &box, double stroke, const QColor &colour, int angle)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const double half = stroke / 2;
    painter.drawArc(box.adjusted(half, half, -half, -half), -angle * 16, 270 * 16);
    painter.restore();
}

SpinnerView::SpinnerView(int size, double stroke, InkRole ink, QWidget *parent, int inset)
    : QWidget(parent), size_(size), stroke_(stroke), ink_(ink), inset_(inset), turn_(new QTimer(this))
{
    setFixedSize(size, size);
    turn_->setInterval(40);
    connect(turn_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 24) % 360;
        update();
    });
}

void SpinnerView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintSpinner(p, QRectF(rect()).adjusted(inset_, inset_, -inset_, -inset_), stroke_, Theme::mc(this).*ink_, angle_);
}

void SpinnerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    turn_->start();
}

void SpinnerView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    turn_->stop();
}

// --- DirectedText ---

// --- directed text ---

namespace {

QList<QString> layDirectedLines(const QString &text, const QFont &font, Qt::LayoutDirection direction, double width,
                                int maxLines)
{
    QList<QString> lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QTextLine> laid;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, width));
        laid << line;
    }
    layout.endLayout();
    const int keep = maxLines > 0 ? std::min<int>(maxLines, laid.size()) : laid.size();
    for (int i = 0; i < keep; ++i) {
        const QTextLine &line = laid.at(i);
        QString piece = text.mid(line.textStart(), line.textLength());
        if (i == keep - 1 && keep < laid.size()) {
            piece = text.mid(line.textStart());
            piece = QFontMetricsF(font).elidedText(piece.simplified(), Qt::ElideRight, width);
        }
        // a line's trailing blank would push the aligned text off its edge
        while (piece.endsWith(QLatin1Char(' ')) || piece.endsWith(QLatin1Char('\n')))
            piece.chop(1);
        lines << piece;
    }
    return lines;
}

} // namespace

QList<QString> directedLines(const QString &text, const QFont &font, Qt::LayoutDirection direction, double width,
                             int maxLines)
{
    if (text.isEmpty())
        return {};
    // Layouts ask a text's height at the same widths again and again (every pass, every row of a list), and
    // each answer is a shaping of the whole text: the answers are kept, per thread, as the layout is pure.
    thread_local QCache<QString, QList<QString>> laidOut(4096);
    const QString key = QString::number(width, 'g', 17) + QLatin1Char('\x1f') + QString::number(maxLines)
        + QLatin1Char(direction == Qt::RightToLeft ? 'r' : 'l') + font.key() + QLatin1Char('\x1f') + text;
    if (const QList<QString> *known = laidOut.object(key))
        return *known;
    QList<QString> lines = layDirectedLines(text, font, direction, width, maxLines);
    laidOut.insert(key, new QList<QString>(lines));
    return lines;
}

void paintDirectedLines(QPainter &painter, const QRectF &box, const QList<QString> &lines, const QFont &font,
                        Qt::LayoutDirection direction, bool pageRtl, bool centred)
{
    painter.save();
    painter.setFont(font);
    painter.setLayoutDirection(direction);
    const QFontMetricsF metrics(font);
    // aligned to the page's start, whatever the text's own direction
    const Qt::Alignment horizontal =
        centred ? Qt::AlignHCenter : (pageRtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    double y = box.top();
    for (const QString &line : lines) {
        QTextOption option(horizontal | Qt::AlignTop);
        option.setTextDirection(direction);
        option.setWrapMode(QTextOption::NoWrap);
        painter.drawText(QRectF(box.left(), y, box.width(), metrics.lineSpacing()), line, option);
        y += metrics.lineSpacing();
    }
    painter.restore();
}

DirectedText::DirectedText(const QString &text, QWidget *parent, StyleRole style, InkRole ink)
    : QWidget(parent), text_(text), style_(style), ink_(ink)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DirectedText::setText(const QString &text)
{
    text_ = text;
    updateGeometry();
    update();
}

void DirectedText::setTextStyle(StyleRole style, InkRole ink)
{
    style_ = style;
    ink_ = ink;
    updateGeometry();
    update();
}

void DirectedText::setMaxLines(int lines)
{
    maxLines_ = lines;
    updateGeometry();
    update();
}

void DirectedText::setDirected(bool directed)
{
    directed_ = directed;
    update();
}

void DirectedText::setCentred(bool centred)
{
    centred_ = centred;
    update();
}

Qt::LayoutDirection DirectedText::textDirection() const
{
    if (directed_)
        if (const std::optional<Qt::LayoutDirection> own = ownTextDirection(text_))
            return *own;
    return layoutDirection();
}

QFont DirectedText::textFont() const
{
    return Theme::font(this, Theme::mt(this).*style_, text_);
}

QList<QString> DirectedText::linesFor(double width) const
{
    return directedLines(text_, textFont(), textDirection(), width, maxLines_);
}

QSize DirectedText::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    const double natural = metrics.horizontalAdvance(text_) + 2;
    const int width = static_cast<int>(std::ceil(std::min(natural, 600.0)));
    return QSize(width, heightForWidth(width));
}

QSize DirectedText::minimumSizeHint() const
{
    return QSize(0, heightForWidth(std::max(width(), 40)));
}

int DirectedText::heightForWidth(int width) const
{
    const QFontMetricsF metrics(textFont());
    const int count = std::max<int>(1, static_cast<int>(linesFor(width).size()));
    return static_cast<int>(std::ceil(count * metrics.lineSpacing()));
}

void DirectedText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(Theme::mc(this).*ink_);
    paintDirectedLines(p, QRectF(0, 0, width(), height()), linesFor(width()), textFont(), textDirection(),
                       pageIsRtl(this), centred_);
}

void DirectedText::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange
        || event->type() == QEvent::StyleChange)
        updateGeometry();
}

// --- ScaleDownLabel ---

ScaleDownLabel::ScaleDownLabel(const QString &text, QWidget *parent, StyleRole style, InkRole ink)
    : QWidget(parent), text_(text), style_(style), ink_(ink)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ScaleDownLabel::setText(const QString &text)
{
    text_ = text;
    updateGeometry();
    update();
}

void ScaleDownLabel::setTextStyle(StyleRole style, InkRole ink)
{
    style_ = style;
    ink_ = ink;
    updateGeometry();
    update();
}

void ScaleDownLabel::setColour(std::optional<QColor> colour)
{
    fixed_ = colour;
    update();
}

void ScaleDownLabel::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

QFont ScaleDownLabel::textFont() const
{
    return Theme::font(this, Theme::mt(this).*style_, text_);
}

double ScaleDownLabel::scale() const
{
    const double natural = QFontMetricsF(textFont()).horizontalAdvance(text_);
    return natural <= width() || natural <= 0 ? 1.0 : width() / natural;
}

QSize ScaleDownLabel::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + 1,
                 static_cast<int>(std::ceil(metrics.height())));
}

QSize ScaleDownLabel::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void ScaleDownLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(textFont());
    p.setPen(fixed_ ? *fixed_ : Theme::mc(this).*ink_);
    const double s = scale();
    const QRectF box(0, 0, width() / s, height() / s);
    p.scale(s, s);
    const Qt::Alignment aligned = QStyle::visualAlignment(layoutDirection(), alignment_);
    p.drawText(box, static_cast<int>(aligned | Qt::TextSingleLine), text_);
}

// --- Latin digits ---

QValidator::State LatinDigitsValidator::validate(QString &input, int &pos) const
{
    const EditValue value = LatinDigitsFormatter::formatEditUpdate({}, EditValue{input, pos, pos});
    input = value.text;
    pos = value.selectionExtent;
    return Acceptable;
}

void applyLatinDigits(QLineEdit *edit)
{
    edit->setValidator(new LatinDigitsValidator(edit));
}

// --- AppTextField ---

namespace {

// The box of a field: paints the outline around the editor, whose own frame is off.
class FieldBox : public QWidget {
public:
    explicit FieldBox(AppTextField *field, QWidget *parent) : QWidget(parent), field_(field)
    {
        setAttribute(Qt::WA_StyledBackground, false);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = field_->outlineWidth();
        const QRectF box = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
        p.setBrush(Theme::mc(this).surface);
        p.setPen(QPen(field_->outlineColour(), w));
        p.drawRoundedRect(box, tokens::radius::lg, tokens::radius::lg);
    }

private:
    AppTextField *field_;
};

// A prefix or suffix of a field ("+98", "mm"): in its own direction, left to right when it has no letter,
// so a code keeps its order in a right-to-left page.
QLabel *affixLabel(QWidget *parent, const QString &text)
{
    QLabel *label = styledLabel(parent, text, &RudodazaText::body, &RudodazaColors::inkMuted, false);
    label->setLayoutDirection(ownTextDirection(text).value_or(Qt::LeftToRight));
    return label;
}

const QString kBareEditor = QStringLiteral(
    "QLineEdit, QPlainTextEdit { border: none; background: transparent; padding: 0px; margin: 0px; }");

} // namespace

AppTextField::AppTextField(const Args &args, QWidget *parent) : QWidget(parent), args_(args)
{
    setObjectName(args.name + QStringLiteral("TextField"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::tight);

    label_ = styledLabel(this, args.label, &RudodazaText::label, &RudodazaColors::inkSoft);
    label_->setObjectName(args.name + QStringLiteral("Label"));
    label_->setVisible(!args.label.isEmpty());
    column->addWidget(label_);

    box_ = new FieldBox(this, this);
    auto *row = new QHBoxLayout(box_);
    row->setContentsMargins(12, 9, args.suffix ? 4 : 12, 9);
    row->setSpacing(tokens::space::xs);
    if (args.prefixIcon)
        row->addWidget(new IconView(*args.prefixIcon, tokens::size::iconSm, &RudodazaColors::inkMuted, box_), 0, Qt::AlignVCenter);
    if (!args.prefixText.isEmpty())
        row->addWidget(affixLabel(box_, args.prefixText));
    if (args.maxLines > 1) {
        multi_ = new QPlainTextEdit(box_);
        multi_->setObjectName(args.name + QStringLiteral("Field"));
        multi_->setStyleSheet(kBareEditor);
        multi_->setPlaceholderText(args.hintText);
        multi_->setTabChangesFocus(true);
        multi_->document()->setDocumentMargin(0);
        multi_->setFixedHeight(static_cast<int>(multi_->fontMetrics().lineSpacing() * args.maxLines + 4));
        if (args.textDirection)
            multi_->setLayoutDirection(*args.textDirection);
        connect(multi_, &QPlainTextEdit::textChanged, this, &AppTextField::edited);
        multi_->installEventFilter(this);
        row->addWidget(multi_, 1);
    } else {
        line_ = new QLineEdit(box_);
        line_->setObjectName(args.name + QStringLiteral("Field"));
        line_->setStyleSheet(kBareEditor);
        line_->setFrame(false);
        line_->setPlaceholderText(args.hintText);
        line_->setAlignment(args.textAlign);
        line_->setInputMethodHints(args.inputHints);
        if (args.maxLength > 0)
            line_->setMaxLength(args.maxLength);
        if (args.textDirection)
            line_->setLayoutDirection(*args.textDirection);
        if (args.obscureText)
            line_->setEchoMode(QLineEdit::Password);
        if (args.latinDigits)
            applyLatinDigits(line_);
        connect(line_, &QLineEdit::textEdited, this, &AppTextField::edited);
        connect(line_, &QLineEdit::returnPressed, this, [this] { emit submitted(text()); });
        line_->installEventFilter(this);
        row->addWidget(line_, 1);
    }
    if (!args.suffixText.isEmpty())
        row->addWidget(affixLabel(box_, args.suffixText));
    if (args.suffix) {
        args.suffix->setParent(box_);
        // the trailing button keeps the field at its one-line height
        args.suffix->setFixedSize(28, editor()->sizeHint().height());
        row->addWidget(args.suffix, 0, Qt::AlignVCenter);
    }
    column->addWidget(box_);

    helper_ = styledLabel(this, args.helperText, &RudodazaText::meta, &RudodazaColors::inkMuted);
    helper_->setObjectName(args.name + QStringLiteral("Helper"));
    column->addWidget(helper_);
    errorLabel_ = styledLabel(this, QString(), &RudodazaText::meta, &RudodazaColors::danger);
    errorLabel_->setObjectName(args.name + QStringLiteral("Error"));
    column->addWidget(errorLabel_);
    setError(args.errorText);
    setEnabled(args.enabled);
    setFocusProxy(editor());
}

QWidget *AppTextField::editor() const
{
    return line_ ? static_cast<QWidget *>(line_) : multi_;
}

QString AppTextField::text() const
{
    return line_ ? line_->text() : multi_->toPlainText();
}

void AppTextField::setText(const QString &text)
{
    if (line_)
        line_->setText(text);
    else
        multi_->setPlainText(text);
}

void AppTextField::setLabel(const QString &text)
{
    label_->setText(text);
    label_->setVisible(!text.isEmpty());
}

void AppTextField::setHint(const QString &text)
{
    if (line_)
        line_->setPlaceholderText(text);
    else
        multi_->setPlaceholderText(text);
}

void AppTextField::setHelper(const QString &text)
{
    args_.helperText = text;
    helper_->setText(text);
    helper_->setVisible(!text.isEmpty() && error_.isEmpty());
}

void AppTextField::setError(const QString &text)
{
    error_ = text;
    errorLabel_->setText(text);
    // six lines at most; the rest is cut
    errorLabel_->setMaximumHeight(errorLabel_->fontMetrics().lineSpacing() * 6 + 2);
    errorLabel_->setVisible(!text.isEmpty());
    helper_->setVisible(!args_.helperText.isEmpty() && text.isEmpty());
    box_->update();
}

void AppTextField::setObscured(bool obscured)
{
    if (line_)
        line_->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
}

bool AppTextField::validate()
{
    const QString problem = args_.validator ? args_.validator(text()) : QString();
    setError(problem);
    return problem.isEmpty();
}

double AppTextField::outlineWidth() const
{
    const bool focused = editor()->hasFocus();
    const bool failed = !error_.isEmpty();
    if (failed && focused)
        return 2.0;
    if (failed || focused)
        return 1.5;
    return 1.0;
}

QColor AppTextField::outlineColour() const
{
    const RudodazaColors &c = Theme::mc(this);
    if (!error_.isEmpty())
        return c.danger;
    if (editor()->hasFocus())
        return c.brand;
    return c.borderStrong;
}

void AppTextField::edited()
{
    // the last check's message belongs to the text it was about
    if (!error_.isEmpty())
        setError(QString());
    emit changed(text());
}

bool AppTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editor() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        box_->update();
    return QWidget::eventFilter(watched, event);
}

// --- buttons ---

PrimaryButton::PrimaryButton(const QString &label, QWidget *parent, std::optional<MaterialIcon> icon)
    : QPushButton(label, parent), icon_(std::move(icon)), spin_(new QTimer(this))
{
    setMinimumHeight(40);
    setCursor(Qt::PointingHandCursor);
    setProperty("kind", QStringLiteral("filled"));
    spin_->setInterval(40);
    connect(spin_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 24) % 360;
        update();
    });
}

void PrimaryButton::setMaterialIcon(std::optional<MaterialIcon> icon)
{
    icon_ = std::move(icon);
    updateGeometry();
    update();
}

void PrimaryButton::setBusy(bool busy)
{
    busy_ = busy;
    setEnabled(!busy);
    if (busy)
        spin_->start();
    else
        spin_->stop();
    update();
}

void PrimaryButton::setTone(Tone tone)
{
    tone_ = tone;
    update();
}

QSize PrimaryButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int iconPart = icon_ ? 18 + 8 : 0;
    return QSize(std::max(64, metrics.horizontalAdvance(text()) + iconPart + 36), std::max(40, metrics.height() + 20));
}

void PrimaryButton::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // room for the focus mark outside the fill
    const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
    const bool live = isEnabled() || busy_;
    const QColor toneFill = tone_ == Tone::danger ? c.danger : tone_ == Tone::tonal ? c.brandTint : c.brand;
    const QColor tonePressed =
        tone_ == Tone::danger ? c.dangerDeep : tone_ == Tone::tonal ? c.brandTint.darker(108) : c.brandDeep;
    QColor fill = live ? toneFill : c.borderStrong;
    if (live && isDown())
        fill = tonePressed;
    else if (live && underMouse() && !busy_)
        fill = fill.lighter(108);
    const double radius = box.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, radius, radius);
    if (hasFocus()) {
        // the focus mark in ink against the page, as strong as the text it sits beside
        p.setPen(QPen(c.ink, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius + 2, radius + 2);
    }
    const QColor toneOn = tone_ == Tone::danger ? c.onDanger : tone_ == Tone::tonal ? c.brandOnTint : c.onBrand;
    const QColor on = live ? toneOn : c.inkFaint;
    const QRectF spinnerBox(0, 0, 20, 20);
    if (busy_ && !icon_) {
        paintSpinner(p, spinnerBox.translated(box.center() - spinnerBox.center()), 2, on, angle_);
        return;
    }
    const QFontMetricsF metrics(font());
    const double labelWidth = busy_ ? 0 : metrics.horizontalAdvance(text());
    const double iconWidth = icon_ ? (busy_ ? 20 : 18) : 0;
    const double gap = icon_ && labelWidth > 0 ? 8 : 0;
    const double total = iconWidth + gap + labelWidth;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    double x = box.center().x() - total / 2;
    const double iconX = rtl ? x + labelWidth + gap : x;
    const double labelX = rtl ? x : x + iconWidth + gap;
    if (icon_) {
        const QRectF iconBox(iconX, box.center().y() - iconWidth / 2, iconWidth, iconWidth);
        if (busy_) {
            paintSpinner(p, iconBox, 2, on, angle_);
        } else {
            p.setFont(icon_->font(18));
            p.setPen(on);
            p.drawText(iconBox, Qt::AlignCenter, icon_->glyph());
        }
    }
    if (!busy_) {
        p.setFont(font());
        p.setPen(on);
        p.drawText(QRectF(labelX, box.top(), labelWidth + 1, box.height()), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
}

void PrimaryButton::keyPressEvent(QKeyEvent *event)
{
    pressOnEnter(this, event, [this](QKeyEvent *e) { QPushButton::keyPressEvent(e); });
}

SecondaryButton::SecondaryButton(const QString &label, QWidget *parent, std::optional<MaterialIcon> icon, int iconSize)
    : QPushButton(label, parent), icon_(std::move(icon)), iconSize_(iconSize)
{
    setMinimumHeight(36);
    setCursor(Qt::PointingHandCursor);
    redrawIcon();
}

void SecondaryButton::setDanger(bool danger)
{
    danger_ = danger;
    setProperty("tone", danger ? QStringLiteral("danger") : QString());
    style()->unpolish(this);
    style()->polish(this);
    redrawIcon();
    update();
}

void SecondaryButton::setBusy(bool busy)
{
    if (busy == busy_)
        return;
    busy_ = busy;
    if (!spin_) {
        spin_ = new QTimer(this);
        spin_->setInterval(40);
        connect(spin_, &QTimer::timeout, this, [this] {
            angle_ = (angle_ + 24) % 360;
            redrawIcon();
        });
    }
    if (busy)
        spin_->start();
    else
        spin_->stop();
    setEnabled(!busy);
    redrawIcon();
}

void SecondaryButton::redrawIcon()
{
    const RudodazaColors &c = Theme::mc(this);
    const QColor ink = isEnabled() ? (danger_ ? c.dangerDeep : c.brand) : c.inkFaint;
    setIconSize(QSize(iconSize_, iconSize_));
    if (busy_) {
        const qreal ratio = devicePixelRatioF();
        QPixmap ring(QSize(iconSize_, iconSize_) * ratio);
        ring.setDevicePixelRatio(ratio);
        ring.fill(Qt::transparent);
        QPainter p(&ring);
        p.setRenderHint(QPainter::Antialiasing);
        paintSpinner(p, QRectF(0, 0, iconSize_, iconSize_), 2, danger_ ? c.dangerDeep : c.brand, angle_);
        p.end();
        QIcon turning;
        turning.addPixmap(ring, QIcon::Normal);
        turning.addPixmap(ring, QIcon::Disabled);
        setIcon(turning);
        return;
    }
    if (!icon_)
        return;
    setIcon(icon_->icon(ink, iconSize_, layoutDirection()));
}

void SecondaryButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange
        || event->type() == QEvent::EnabledChange || event->type() == QEvent::LayoutDirectionChange)
        redrawIcon();
}

void SecondaryButton::keyPressEvent(QKeyEvent *event)
{
    pressOnEnter(this, event, [this](QKeyEvent *e) { QPushButton::keyPressEvent(e); });
}

TextButton::TextButton(const QString &label, QWidget *parent, std::optional<MaterialIcon> icon, int iconSize)
    : QPushButton(label, parent), icon_(std::move(icon)), iconSize_(iconSize)
{
    setProperty("kind", QStringLiteral("text"));
    setCursor(Qt::PointingHandCursor);
    redrawIcon();
}

void TextButton::redrawIcon()
{
    if (!icon_)
        return;
    setIconSize(QSize(iconSize_, iconSize_));
    setIcon(icon_->icon(isEnabled() ? Theme::mc(this).brand : Theme::mc(this).inkFaint, iconSize_, layoutDirection()));
}

void TextButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange
        || event->type() == QEvent::EnabledChange || event->type() == QEvent::LayoutDirectionChange)
        redrawIcon();
}

void TextButton::keyPressEvent(QKeyEvent *event)
{
    pressOnEnter(this, event, [this](QKeyEvent *e) { QPushButton::keyPressEvent(e); });
}

AsyncIconButton::AsyncIconButton(MaterialIcon icon, Action onPressed, const QString &tooltip, QWidget *parent)
    : QToolButton(parent), icon_(std::move(icon)), onPressed_(std::move(onPressed)), spin_(new QTimer(this))
{
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    if (!tooltip.isEmpty())
        setToolTip(tooltip.toHtmlEscaped());
    setAccessibleName(tooltip);
    spin_->setInterval(40);
    connect(spin_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 24) % 360;
        update();
    });
    connect(this, &QToolButton::clicked, this, [this] {
        if (running_)
            return;
        // the task reports its own failure
        fireAndForget(run(), QStringLiteral("AsyncIconButton"), QStringLiteral("running the async action"));
    });
}

QCoro::Task<> AsyncIconButton::run()
{
    running_ = true;
    setEnabled(false);
    spin_->start();
    update();
    QPointer<AsyncIconButton> self(this);
    try {
        auto action = onPressed_();
        co_await std::move(action);
    } catch (...) {
        reportKitError(QStringLiteral("AsyncIconButton"), QStringLiteral("running the async action"),
                       std::current_exception());
    }
    if (!self)
        co_return;
    running_ = false;
    spin_->stop();
    setEnabled(true);
    update();
}

void AsyncIconButton::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() && isEnabled()) {
        p.setPen(Qt::NoPen);
        p.setBrush(hoverVeil(this, isDown()));
        p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
    if (hasFocus()) {
        p.setPen(QPen(c.ink, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    const QRectF box(width() / 2.0 - 12, height() / 2.0 - 12, 24, 24);
    if (running_) {
        paintSpinner(p, box.adjusted(2, 2, -2, -2), 2, c.brand, angle_);
        return;
    }
    if (icon_.mirrored && layoutDirection() == Qt::RightToLeft) {
        p.translate(width(), 0);
        p.scale(-1, 1);
    }
    p.setFont(icon_.font(24));
    p.setPen(c.inkSoft);
    p.drawText(box, Qt::AlignCenter, icon_.glyph());
}

// --- cards, tiles and rows ---

AppCard::AppCard(QWidget *child, QWidget *parent, QMargins insets, std::function<void()> onTap,
                 std::optional<QColor> colour, QMargins margin)
    : QWidget(parent), onTap_(std::move(onTap)), colour_(colour), margin_(margin)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin + insets);
    layout->addWidget(child);
    child->setParent(this);
    if (onTap_)
        setCursor(Qt::PointingHandCursor);
}

void AppCard::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect().marginsRemoved(margin_)).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(c.border, tokens::size::hairline));
    p.setBrush(colour_ ? *colour_ : c.surface);
    p.drawRoundedRect(box, tokens::radius::xl, tokens::radius::xl);
    if (onTap_ && (hovered_ || pressed_)) {
        p.setPen(Qt::NoPen);
        p.setBrush(hoverVeil(this, pressed_));
        p.drawRoundedRect(box, tokens::radius::xl, tokens::radius::xl);
    }
}

void AppCard::mousePressEvent(QMouseEvent *event)
{
    if (!onTap_)
        return QWidget::mousePressEvent(event);
    pressed_ = true;
    update();
}

void AppCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (!onTap_)
        return QWidget::mouseReleaseEvent(event);
    const bool inside = rect().contains(event->position().toPoint());
    pressed_ = false;
    update();
    if (inside)
        onTap_();
}

void AppCard::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    hovered_ = true;
    update();
}

void AppCard::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    hovered_ = false;
    update();
}

ActionTile::ActionTile(MaterialIcon icon, const QString &title, std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(tokens::space::xl, tokens::space::xl, tokens::space::xl, tokens::space::xl);
    column->setSpacing(0);
    iconBox_ = new QWidget(this);
    iconBox_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *inBox = new QHBoxLayout(iconBox_);
    inBox->setContentsMargins(tokens::space::md, tokens::space::md, tokens::space::md, tokens::space::md);
    inBox->addWidget(new IconView(std::move(icon), 24, &RudodazaColors::brand, iconBox_));
    auto *iconRow = new QHBoxLayout;
    iconRow->addWidget(iconBox_);
    iconRow->addStretch();
    column->addLayout(iconRow);
    column->addStretch(1);
    column->addSpacing(tokens::space::lg);
    auto *label = new DirectedText(title, this, &RudodazaText::heading, &RudodazaColors::ink);
    label->setDirected(false);
    label->setMaxLines(2);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(label);
}

QSize ActionTile::sizeHint() const
{
    return QSize(180, 140);
}

void ActionTile::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(hasFocus() ? c.ink : c.border, hasFocus() ? 2 : 1));
    p.setBrush(c.surface);
    p.drawRoundedRect(box, tokens::radius::xl, tokens::radius::xl);
    if (underMouse() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(hoverVeil(this, isDown()));
        p.drawRoundedRect(box, tokens::radius::xl, tokens::radius::xl);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(c.brandTint);
    p.drawRoundedRect(QRectF(iconBox_->geometry()), tokens::radius::lg, tokens::radius::lg);
}

ListRow::ListRow(const Args &args, QWidget *parent) : QWidget(parent), onTap_(args.onTap)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(args.insets);
    row->setSpacing(0);
    if (args.leading) {
        args.leading->setParent(this);
        row->addWidget(args.leading, 0, Qt::AlignVCenter);
        row->addSpacing(tokens::space::lg);
    }
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    title_ = new DirectedText(args.title, this, &RudodazaText::heading, &RudodazaColors::ink);
    title_->setObjectName(QStringLiteral("listRowTitle"));
    title_->setDirected(args.directed);
    title_->setMaxLines(args.maxLines);
    column->addWidget(title_);
    if (args.subtitle) {
        args.subtitle->setParent(this);
        // the subtitle's default look, unless it brings its own
        if (auto *label = qobject_cast<QLabel *>(args.subtitle); label && label->styleSheet().isEmpty())
            Theme::styleText(label, &RudodazaText::meta, &RudodazaColors::inkMuted);
        column->addSpacing(tokens::space::xxs);
        column->addWidget(args.subtitle);
    }
    row->addLayout(column, 1);
    if (args.trailing) {
        args.trailing->setParent(this);
        row->addSpacing(tokens::space::md);
        row->addWidget(args.trailing, 0, Qt::AlignVCenter);
    }
    if (onTap_)
        setCursor(Qt::PointingHandCursor);
}

void ListRow::paintEvent(QPaintEvent *)
{
    if (!onTap_ || !(hovered_ || pressed_))
        return;
    QPainter p(this);
    p.fillRect(rect(), hoverVeil(this, pressed_));
}

void ListRow::mousePressEvent(QMouseEvent *event)
{
    if (!onTap_)
        return QWidget::mousePressEvent(event);
    pressed_ = true;
    update();
}

void ListRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (!onTap_)
        return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    update();
    if (rect().contains(event->position().toPoint()))
        onTap_();
}

void ListRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    hovered_ = true;
    update();
}

void ListRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    hovered_ = false;
    update();
}

SectionHeader::SectionHeader(const Args &args, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (args.icon) {
        row->addWidget(new IconView(*args.icon, 20, &RudodazaColors::brand, this), 0, Qt::AlignVCenter);
        row->addSpacing(tokens::space::xs);
    }
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    QLabel *title = styledLabel(this, args.title, args.compact ? &RudodazaText::heading : &RudodazaText::title,
                                &RudodazaColors::ink);
    title->setObjectName(QStringLiteral("sectionTitle"));
    column->addWidget(title);
    if (!args.subtitle.isEmpty()) {
        column->addSpacing(tokens::space::micro);
        column->addWidget(styledLabel(this, args.subtitle, &RudodazaText::body, &RudodazaColors::inkSoft));
    }
    row->addLayout(column, 1);
    if (!args.actionLabel.isEmpty() && args.onAction) {
        action_ = new TextButton(args.actionLabel, this);
        action_->setObjectName(QStringLiteral("sectionAction"));
        connect(action_, &QPushButton::clicked, this, [onAction = args.onAction] { onAction(); });
        row->addWidget(action_, 0, Qt::AlignVCenter);
    }
}

QLabel *styledLabel(QWidget *parent, const QString &text, StyleRole style, InkRole ink, bool wrap)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setText(text);
    Theme::styleText(label, style, ink);
    return label;
}

FieldDropDown::FieldDropDown(QWidget *parent) : QComboBox(parent)
{
    setStyleSheet(QStringLiteral("QComboBox::drop-down { border: none; width: %1px; }")
                      .arg(tokens::size::iconMd + tokens::space::md));
}

void FieldDropDown::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    QStyleOptionComboBox label = option;
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        label.palette.setBrush(QPalette::ButtonText, label.palette.placeholderText());
        label.currentText = placeholderText();
    }
    // the style aligns the label by the application's direction: it keeps to this field's reading side
    label.textAlignment = (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute
        | Qt::AlignVCenter;
    painter.drawControl(QStyle::CE_ComboBoxLabel, label);
    painter.end();
    const QRect opener = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    const MaterialIcon icon{QStringLiteral("expand_more")};
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(icon.font(tokens::size::iconSm));
    p.setPen(isEnabled() ? Theme::mc(this).inkSoft : Theme::mc(this).inkFaint);
    p.drawText(opener, Qt::AlignCenter, icon.glyph());
}

} // namespace orvik
