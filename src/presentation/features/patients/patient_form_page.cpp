#include "presentation/features/patients/patient_form_page.h"

#include "core/async/fire_and_forget.h"
#include "core/logging/app_logger.h"
#include "core/theme/theme_tokens.h"
#include "domain/entities/patient_sex.h"
#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/widgets/patient_form_dob_field.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/chrome/detail_scaffold.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/adaptive_layouts.h"
#include "presentation/shared/theme/theme.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kFormTag = QStringLiteral("PatientForm");

MaterialIcon icon(const char *name, bool mirrored = false)
{
    return MaterialIcon{QString::fromLatin1(name), AppFonts::IconStyle::regular, mirrored};
}

int at(PatientFormInput which)
{
    return static_cast<int>(which);
}

// Opens or closes "More details" on a click or a key.
class TapFilter : public QObject {
public:
    TapFilter(QWidget *target, std::function<void()> onTap) : QObject(target), onTap_(std::move(onTap))
    {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            onTap_();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                onTap_();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> onTap_;
};

} // namespace

PatientFormPage::PatientFormPage(std::optional<QString> patientId, PatientFormPageActions actions, QWidget *parent)
    : QWidget(parent), patientId_(std::move(patientId)), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("PatientFormPage"));
    auto *body = new QWidget(this);
    stack_ = new QStackedLayout(body);
    auto *loading = new QWidget(body);
    auto *centre = new QVBoxLayout(loading);
    centre->addWidget(
        new SpinnerView(tokens::size::spinnerPage, tokens::size::spinnerStroke, &RudodazaColors::brand, loading), 0,
        Qt::AlignCenter);
    notFoundHost_ = new QWidget(body);
    new QVBoxLayout(notFoundHost_);
    notFoundHost_->layout()->setContentsMargins(0, 0, 0, 0);
    formHost_ = new QWidget(body);
    new QVBoxLayout(formHost_);
    formHost_->layout()->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(loading);
    stack_->addWidget(notFoundHost_);
    stack_->addWidget(formHost_);

    auto *back = new AsyncIconButton(
        icon("arrow_back", true),
        [this]() -> QCoro::Task<> {
            if (actions_.back)
                actions_.back(this);
            co_return;
        },
        QString(), this);
    back->setObjectName(QStringLiteral("patientForm:back"));
    RudodazaDetailScaffold::Args args;
    args.leading = back;
    args.body = body;
    frame_ = new RudodazaDetailScaffold(std::move(args), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame_);

    if (patientId_) {
        stack_->setCurrentIndex(0);
        fireAndForget(load(QPointer<PatientFormPage>(this), *patientId_), kFormTag, QStringLiteral("load"));
    } else {
        showForm(std::nullopt);
    }
    retranslate();
}

PatientFormPage::~PatientFormPage() = default;

QCoro::Task<> PatientFormPage::load(QPointer<PatientFormPage> self, QString id)
{
    std::optional<Patient> found;
    try {
        auto reading = self->actions_.loadPatient(id);
        found = co_await std::move(reading);
    } catch (...) {
        AppLogger::error(kFormTag, QStringLiteral("reading the patient failed"), std::current_exception());
    }
    if (!self)
        co_return;
    if (found) {
        self->showForm(found);
    } else {
        self->stage_ = Stage::notFound;
        self->stack_->setCurrentIndex(1);
    }
    self->retranslate();
}

void PatientFormPage::showForm(std::optional<Patient> editing)
{
    editing_ = std::move(editing);
    seed_ = patientFormSeed(editing_);
    dateOfBirth_ = seed_.dateOfBirth;
    detailsOpen_ = detailsStartOpen(editing_);
    bloc_ = new PatientFormBloc(actions_.form, this);
    connect(bloc_, &PatientFormBloc::stateChanged, this, [this] { onState(); });
    form_ = buildForm(formHost_);
    formHost_->layout()->addWidget(form_);
    stage_ = Stage::form;
    stack_->setCurrentIndex(2);
    const QStringList start = patientFormStartTexts(editing_);
    for (int i = 0; i < inputs_.size(); ++i)
        inputs_.at(i)->setText(start.at(i));
    if (seed_.sex)
        sex_->setCurrentIndex(static_cast<int>(PatientSex::values().indexOf(*seed_.sex)));
    else
        sex_->setCurrentIndex(-1);
    dob_->setValue(dateOfBirth_);
    retranslate();
    render();
    inputs_.first()->editor()->setFocus();
}

QWidget *PatientFormPage::buildForm(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *outer = new QWidget(scroll);
    auto *inner = new QWidget(outer);
    new AdaptiveContainer(outer, inner, ContentWidth::kLists,
                          QMargins(tokens::space::xxl, tokens::space::xxl, tokens::space::xxl, tokens::space::xxl));
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::xl);

    photo_ = new PatientPhotoArea(editing_, inner);
    connect(photo_, &PatientPhotoArea::choose, this,
            [this] { fireAndForget(choosePhoto(), kFormTag, QStringLiteral("choose photo")); });
    column->addWidget(photo_, 0, Qt::AlignHCenter);

    const auto field = [this](QWidget *owner, const char *name, std::optional<MaterialIcon> prefix, int lines,
                              Qt::InputMethodHints hints, bool ltr) {
        AppTextField::Args args;
        args.name = QString::fromLatin1(name);
        args.prefixIcon = prefix;
        args.maxLines = lines;
        args.inputHints = hints;
        if (ltr)
            args.textDirection = Qt::LeftToRight;
        auto *f = new AppTextField(args, owner);
        connect(f, &AppTextField::changed, this, [this] { render(); });
        connect(f, &AppTextField::submitted, this, [this] { fireAndForget(save(), kFormTag, QStringLiteral("save")); });
        return f;
    };
    const auto pair = [this](QWidget *owner, QWidget *a, QWidget *b) {
        auto *box = new QWidget(owner);
        auto *grid = new AdaptiveFieldGrid(box, tokens::size::pairField, tokens::space::lg, tokens::space::lg);
        a->setParent(box);
        b->setParent(box);
        grid->addWidget(a);
        grid->addWidget(b);
        pairs_ << box;
        return box;
    };

    // the essentials
    auto *essentials = new QWidget(inner);
    auto *ess = new QVBoxLayout(essentials);
    ess->setContentsMargins(0, 0, 0, 0);
    ess->setSpacing(tokens::space::lg);
    inputs_.resize(kPatientFormInputs);
    inputs_[at(PatientFormInput::firstName)] = field(essentials, "firstName", icon("person"), 1, Qt::ImhNone, false);
    inputs_[at(PatientFormInput::lastName)] = field(essentials, "lastName", icon("person"), 1, Qt::ImhNone, false);
    inputs_[at(PatientFormInput::phone)] = field(essentials, "phone", icon("phone"), 1, Qt::ImhDialableCharactersOnly, true);
    inputs_[at(PatientFormInput::emergencyName)] = field(essentials, "emergencyName", icon("person"), 1, Qt::ImhNone, false);
    inputs_[at(PatientFormInput::emergencyRelation)] =
        field(essentials, "emergencyRelation", icon("family_restroom"), 1, Qt::ImhNone, false);
    inputs_[at(PatientFormInput::emergencyPhone)] =
        field(essentials, "emergencyPhone", icon("phone"), 1, Qt::ImhDialableCharactersOnly, true);
    connect(inputs_[at(PatientFormInput::firstName)], &AppTextField::changed, this,
            [this](const QString &text) { photo_->setInitial(patientFormInitial(text)); });
    ess->addWidget(pair(essentials, inputs_[at(PatientFormInput::firstName)], inputs_[at(PatientFormInput::lastName)]));
    ess->addWidget(inputs_[at(PatientFormInput::phone)]);
    reachHeading_ = styledLabel(essentials, QString(), &RudodazaText::heading, &RudodazaColors::ink);
    ess->addWidget(reachHeading_);
    ess->addWidget(pair(essentials, inputs_[at(PatientFormInput::emergencyName)],
                        inputs_[at(PatientFormInput::emergencyRelation)]));
    ess->addWidget(inputs_[at(PatientFormInput::emergencyPhone)]);
    column->addWidget(new AppCard(essentials, inner));

    // the details card
    auto *details = new QWidget(inner);
    auto *det = new QVBoxLayout(details);
    det->setContentsMargins(0, 0, 0, 0);
    det->setSpacing(tokens::space::lg);
    detailsHeader_ = new QWidget(details);
    detailsHeader_->setObjectName(QStringLiteral("patientForm:moreDetails"));
    detailsHeader_->setFocusPolicy(Qt::StrongFocus);
    detailsHeader_->setCursor(Qt::PointingHandCursor);
    auto *head = new QHBoxLayout(detailsHeader_);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(tokens::space::md);
    head->addWidget(new IconView(icon("tune"), tokens::size::iconMd, &RudodazaColors::inkMuted, detailsHeader_));
    detailsTitle_ = styledLabel(detailsHeader_, QString(), &RudodazaText::heading, &RudodazaColors::ink, false);
    head->addWidget(detailsTitle_, 1);
    detailsCaret_ = new IconView(icon("expand_more"), tokens::size::iconMd, &RudodazaColors::inkMuted, detailsHeader_);
    head->addWidget(detailsCaret_);
    new TapFilter(detailsHeader_, [this] { setDetailsOpen(!detailsOpen_); });
    det->addWidget(detailsHeader_);

    detailsBody_ = new QWidget(details);
    auto *body = new QVBoxLayout(detailsBody_);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(tokens::space::lg);
    dob_ = new DobField(detailsBody_);
    connect(dob_, &DobField::changed, this, [this](std::optional<QDate> date) { setDateOfBirth(date); });
    body->addWidget(dob_);
    auto *sexBox = new QWidget(detailsBody_);
    auto *sexColumn = new QVBoxLayout(sexBox);
    sexColumn->setContentsMargins(0, 0, 0, 0);
    sexColumn->setSpacing(tokens::space::xxs);
    sexLabel_ = styledLabel(sexBox, QString(), &RudodazaText::label, &RudodazaColors::inkSoft, false);
    sex_ = new FieldDropDown(sexBox);
    sex_->setObjectName(QStringLiteral("sexPicker"));
    sex_->setMinimumHeight(tokens::size::field - tokens::space::xs);
    for (int i = 0; i < PatientSex::values().size(); ++i)
        sex_->addItem(QString());
    connect(sex_, &QComboBox::activated, this, [this] { changed(); });
    sexColumn->addWidget(sexLabel_);
    sexColumn->addWidget(sex_);
    sexColumn->addStretch(1);
    inputs_[at(PatientFormInput::email)] = field(detailsBody_, "email", icon("mail"), 1, Qt::ImhEmailCharactersOnly, true);
    inputs_[at(PatientFormInput::telegram)] = field(detailsBody_, "telegram", icon("send"), 1, Qt::ImhNone, false);
    inputs_[at(PatientFormInput::preferredName)] = field(detailsBody_, "preferredName", std::nullopt, 1, Qt::ImhNone, false);
    inputs_[at(PatientFormInput::nationalId)] = field(detailsBody_, "nationalId", std::nullopt, 1, Qt::ImhDigitsOnly, true);
    inputs_[at(PatientFormInput::referralSource)] = field(detailsBody_, "referralSource", std::nullopt, 1, Qt::ImhNone, false);
    inputs_[at(PatientFormInput::medicalNotes)] = field(detailsBody_, "medicalNotes", std::nullopt, 3, Qt::ImhNone, false);
    body->addWidget(pair(detailsBody_, sexBox, inputs_[at(PatientFormInput::email)]));
    body->addWidget(inputs_[at(PatientFormInput::telegram)]);
    body->addWidget(pair(detailsBody_, inputs_[at(PatientFormInput::preferredName)],
                         inputs_[at(PatientFormInput::nationalId)]));
    body->addWidget(inputs_[at(PatientFormInput::referralSource)]);
    body->addWidget(inputs_[at(PatientFormInput::medicalNotes)]);
    if (!editing_) {
        auto *divider = new QFrame(detailsBody_);
        divider->setFrameShape(QFrame::HLine);
        divider->setFixedHeight(tokens::size::hairline);
        body->addWidget(divider);
        household_ = new HouseholdLinkRow(detailsBody_);
        connect(household_, &HouseholdLinkRow::pickRequested, this,
                [this] { fireAndForget(chooseHousehold(), kFormTag, QStringLiteral("choose household")); });
        connect(household_, &HouseholdLinkRow::cleared, this, [this] { setHouseholdMember(std::nullopt); });
        body->addWidget(household_);
    }
    det->addWidget(detailsBody_);
    column->addWidget(new AppCard(details, inner));

    save_ = new PrimaryButton(QString(), inner, icon("save"));
    save_->setObjectName(QStringLiteral("patientForm:save"));
    connect(save_, &QPushButton::clicked, this, [this] { fireAndForget(save(), kFormTag, QStringLiteral("save")); });
    column->addWidget(save_);
    column->addStretch(1);
    scroll->setWidget(outer);

    return scroll;
}

AppTextField *PatientFormPage::input(PatientFormInput which) const
{
    return inputs_.value(at(which));
}

QString PatientFormPage::title() const
{
    return frame_->title();
}

bool PatientFormPage::namesSideBySide() const
{
    const QWidget *first = input(PatientFormInput::firstName);
    const QWidget *last = input(PatientFormInput::lastName);
    return first && last && first->geometry().top() == last->geometry().top();
}

void PatientFormPage::setDetailsOpen(bool open)
{
    detailsOpen_ = open;
    render();
}

void PatientFormPage::changed()
{
    ++changes_;
    render();
}

void PatientFormPage::setDateOfBirth(std::optional<QDate> date)
{
    dateOfBirth_ = date;
    dob_->setValue(date);
    changed();
}

void PatientFormPage::setHouseholdMember(std::optional<Patient> member)
{
    member_ = std::move(member);
    if (household_)
        household_->setMember(member_);
    changed();
}

void PatientFormPage::setPickedPhoto(std::optional<PreparedPhoto> photo)
{
    photoPicked_ = std::move(photo);
    photo_->setPicked(photoPicked_ ? std::optional(photoPicked_->bytes) : std::nullopt);
    changed();
}

PatientFormValues PatientFormPage::currentValues() const
{
    PatientFormValues values;
    for (const AppTextField *f : inputs_)
        values.texts << f->text();
    values.dateOfBirth = dateOfBirth_;
    if (sex_ && sex_->currentIndex() >= 0)
        values.sex = PatientSex::values().value(sex_->currentIndex());
    values.photoPicked = photoPicked_.has_value();
    values.memberChosen = member_.has_value();
    return values;
}

bool PatientFormPage::dirty() const
{
    return stage_ == Stage::form && patientFormDirty(seed_, currentValues());
}

bool PatientFormPage::busy() const
{
    return saving_ || checking_ || (bloc_ && bloc_->state().phase == PatientFormPhase::submitting);
}

void PatientFormPage::render()
{
    if (stage_ != Stage::form)
        return;
    detailsBody_->setVisible(detailsOpen_);
    detailsCaret_->setIcon(icon(detailsOpen_ ? "expand_less" : "expand_more"));
    save_->setBusy(busy());
}

void PatientFormPage::retranslate()
{
    const auto texts = PatientsTexts::of(this);
    if (!texts)
        return;
    frame_->setTitle(patientId_ ? texts->patientFormEditTitle() : texts->patientFormNewTitle());
    if (stage_ == Stage::notFound) {
        // the kit's empty state takes its texts once: a new language builds it again
        delete notFound_;
        EmptyState::Args missing;
        missing.icon = icon("error_outline");
        missing.title = texts->patientFormNotFound();
        missing.message = texts->patientFormNotFoundText();
        notFound_ = new EmptyState(missing, notFoundHost_);
        notFound_->setObjectName(QStringLiteral("patientForm:notFound"));
        notFoundHost_->layout()->addWidget(notFound_);
    }
    if (stage_ != Stage::form)
        return;
    const auto label = [&](PatientFormInput which, const QString &text, const QString &helper = QString(),
                           const QString &hint = QString()) {
        input(which)->setLabel(text);
        input(which)->setHelper(helper);
        input(which)->setHint(hint);
    };
    const auto need = [&](bool required) { return required ? texts->patientFormRequired() : texts->patientFormOptional(); };
    label(PatientFormInput::firstName, texts->patientFormFirstName(), texts->patientFormRequired());
    label(PatientFormInput::lastName, texts->patientFormLastName(), texts->patientFormRequired());
    label(PatientFormInput::phone, texts->patientFormPhone(), need(ownPhoneRequired(editing_)));
    label(PatientFormInput::emergencyName, texts->patientFormEmergencyName());
    label(PatientFormInput::emergencyRelation, texts->patientFormEmergencyRelation());
    label(PatientFormInput::emergencyPhone, texts->patientFormEmergencyPhone(), need(emergencyPhoneRequired(editing_)));
    label(PatientFormInput::email, texts->patientFormEmail());
    label(PatientFormInput::telegram, texts->patientFormTelegram(), QString(), texts->patientFormTelegramHint());
    label(PatientFormInput::preferredName, texts->patientFormPreferredName());
    label(PatientFormInput::nationalId, texts->patientFormNationalId());
    label(PatientFormInput::referralSource, texts->patientFormReferral(), QString(), texts->patientFormReferralHint());
    label(PatientFormInput::medicalNotes, texts->patientFormNotes());
    reachHeading_->setText(texts->patientFormReachHeading());
    detailsTitle_->setText(texts->patientFormMoreDetails());
    detailsHeader_->setAccessibleName(texts->patientFormMoreDetails());
    sexLabel_->setText(texts->patientFormSex());
    sex_->setAccessibleName(texts->patientFormSex());
    for (int i = 0; i < PatientSex::values().size(); ++i) {
        const QString code = PatientSex::values().at(i);
        sex_->setItemText(i, patientSexLabelFor(code, isPersian(*texts)).value_or(code));
    }
    save_->setText(editing_ ? texts->patientFormUpdate() : texts->patientFormCreate());
}

void PatientFormPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

bool PatientFormPage::validateShown()
{
    const auto texts = PatientsTexts::of(this);
    if (!texts)
        return false;
    const auto show = [&](PatientFormInput which, std::optional<PatientFieldProblem> problem) {
        input(which)->setError(problem ? patientFieldProblemText(*texts, *problem) : QString());
        return !problem;
    };
    const bool editing = editing_.has_value();
    bool ok = true;
    ok &= show(PatientFormInput::firstName, requiredNameProblem(input(PatientFormInput::firstName)->text()));
    ok &= show(PatientFormInput::lastName, requiredNameProblem(input(PatientFormInput::lastName)->text()));
    ok &= show(PatientFormInput::phone,
               phoneFieldProblem(input(PatientFormInput::phone)->text(),
                                 editing ? editing_->phoneNumber : std::nullopt, ownPhoneRequired(editing_), editing));
    ok &= show(PatientFormInput::emergencyPhone,
               phoneFieldProblem(input(PatientFormInput::emergencyPhone)->text(),
                                 editing ? editing_->emergencyContactPhone : std::nullopt,
                                 emergencyPhoneRequired(editing_), editing));
    if (detailsOpen_)
        ok &= show(PatientFormInput::email, emailProblem(input(PatientFormInput::email)->text()));
    return ok;
}

SavePatientForm PatientFormPage::formValues() const
{
    const PatientFormValues values = currentValues();
    const auto text = [&](PatientFormInput which) { return values.texts.at(at(which)); };
    SavePatientForm form;
    form.editing = editing_;
    form.firstName = text(PatientFormInput::firstName);
    form.lastName = text(PatientFormInput::lastName);
    form.dateOfBirth = values.dateOfBirth;
    form.sex = values.sex;
    form.phone = text(PatientFormInput::phone);
    form.email = text(PatientFormInput::email);
    form.telegram = text(PatientFormInput::telegram);
    form.medicalNotes = text(PatientFormInput::medicalNotes);
    form.nationalId = text(PatientFormInput::nationalId);
    form.preferredName = text(PatientFormInput::preferredName);
    form.referralSource = text(PatientFormInput::referralSource);
    form.emergencyName = text(PatientFormInput::emergencyName);
    form.emergencyRelation = text(PatientFormInput::emergencyRelation);
    form.emergencyPhone = text(PatientFormInput::emergencyPhone);
    form.householdMember = member_;
    if (photoPicked_) {
        form.photoBytes = photoPicked_->bytes;
        form.photoExtension = photoPicked_->extension;
    }
    return form;
}

QCoro::Task<> PatientFormPage::save()
{
    if (stage_ != Stage::form || busy())
        co_return;
    auto running = runSave(QPointer<PatientFormPage>(this));
    co_await std::move(running);
}

QCoro::Task<> PatientFormPage::runSave(QPointer<PatientFormPage> self)
{
    // the e-mail is off screen while the card is closed: tested on its own, then shown in the opened card
    if (!self->detailsOpen_ && emailProblem(self->input(PatientFormInput::email)->text())) {
        self->setDetailsOpen(true);
        QTimer::singleShot(0, self, [self] {
            if (self)
                self->validateShown();
        });
        co_return;
    }
    if (!self->validateShown())
        co_return;
    self->saving_ = true;
    self->render();
    if (!self->editing_ && self->actions_.duplicates) {
        self->checking_ = true;
        self->render();
        QList<Patient> matches;
        try {
            const SavePatientForm typed = self->formValues();
            QList<Patient> family;
            if (self->member_ && self->member_->familyId && !self->member_->familyId->isEmpty()) {
                auto reading = self->actions_.familyMembers(*self->member_->familyId);
                family = co_await std::move(reading);
            }
            if (!self)
                co_return;
            DedupCandidate candidate;
            candidate.firstName = typed.firstName;
            candidate.lastName = typed.lastName;
            candidate.phone = typed.phone;
            candidate.email = typed.email;
            candidate.nationalId = typed.nationalId;
            if (typed.dateOfBirth)
                candidate.dateOfBirth = QDateTime(*typed.dateOfBirth, QTime(0, 0));
            candidate.householdIds = householdIdsFor(self->member_, family);
            auto checking = self->actions_.duplicates(candidate);
            matches = co_await std::move(checking);
        } catch (...) {
            AppLogger::warning(kFormTag, QStringLiteral("the duplicate check failed; saving without it"));
            matches.clear();
        }
        if (!self)
            co_return;
        self->checking_ = false;
        self->render();
        if (!matches.isEmpty()) {
            auto asking = DuplicateDialog::ask(self, matches, self->actions_.pick.isolatedPhone);
            const std::optional<DuplicateAnswer> answer = co_await std::move(asking);
            if (!self)
                co_return;
            if (!answer || !answer->createAnyway) {
                self->saving_ = false;
                self->render();
                if (answer && answer->open && self->actions_.openAbove)
                    fireAndForget(self->actions_.openAbove(self, QStringLiteral("/patients/") + answer->open->id),
                                  kFormTag, QStringLiteral("open a listed patient"));
                co_return;
            }
        }
    }
    self->saving_ = false;
    auto saving = self->bloc_->save(self->formValues());
    co_await std::move(saving);
}

void PatientFormPage::onState()
{
    render();
    const PatientFormState &state = bloc_->state();
    const auto texts = PatientsTexts::of(this);
    if (!texts)
        return;
    if (state.phase == PatientFormPhase::success && state.saved) {
        leaving_ = true;
        QString message;
        if (state.photoFailed) {
            message = texts->patientFormPhotoFailed();
        } else {
            switch (patientSavedMessage(editing_.has_value(), actions_.syncStatus ? actions_.syncStatus() : std::nullopt)) {
            case PatientSavedMessage::updated: message = texts->patientFormUpdated(); break;
            case PatientSavedMessage::savedLocally: message = texts->patientFormSavedLocally(); break;
            case PatientSavedMessage::created: message = texts->patientFormCreated(); break;
            }
        }
        showAppNotice(this, message);
        if (editing_) {
            if (actions_.closeWith)
                fireAndForget(actions_.closeWith(this, QVariant(true)), kFormTag, QStringLiteral("close"));
        } else if (actions_.replaceWith) {
            fireAndForget(actions_.replaceWith(this, QStringLiteral("/patients/") + state.saved->id), kFormTag,
                          QStringLiteral("open the new patient"));
        }
    } else if (state.phase == PatientFormPhase::error) {
        if (state.gone())
            showAppNotice(this, texts->patientFormNotFound());
        else
            showAppError(this, state.error);
    }
}

QCoro::Task<> PatientFormPage::choosePhoto()
{
    QPointer<PatientFormPage> self(this);
    auto asking = PatientPhotoArea::askChoice(this, photoPicked_.has_value());
    const auto choice = co_await std::move(asking);
    if (!self || !choice)
        co_return;
    if (*choice == PatientPhotoArea::Choice::remove) {
        setPickedPhoto(std::nullopt);
        co_return;
    }
    const PictureRequest request{1024, 85};
    const bool camera = *choice == PatientPhotoArea::Choice::camera;
    std::shared_ptr<PicturePicker> picker = camera ? actions_.camera : actions_.gallery;
    std::optional<PickedPicture> picked;
    bool fallBack = false;
    try {
        if (picker) {
            auto picking = picker->pick(this, request);
            picked = co_await std::move(picking);
        }
    } catch (...) {
        // no camera on this device: the device's pictures instead
        fallBack = camera;
        AppLogger::error(kFormTag, camera ? QStringLiteral("the camera gave no picture; opening the device's pictures")
                                          : QStringLiteral("picking a photo failed"),
                         std::current_exception());
    }
    if (fallBack && self && self->actions_.gallery) {
        try {
            auto picking = self->actions_.gallery->pick(self, request);
            picked = co_await std::move(picking);
        } catch (...) {
            AppLogger::error(kFormTag, QStringLiteral("picking a photo failed"), std::current_exception());
        }
    }
    if (!self || !picked)
        co_return;
    if (const auto prepared = preparePatientPhoto(picked->bytes))
        self->setPickedPhoto(*prepared);
}

QCoro::Task<> PatientFormPage::chooseHousehold()
{
    QPointer<PatientFormPage> self(this);
    auto asking = PatientSearchDialog::ask(this, actions_.pick, editing_ ? std::optional(editing_->id) : std::nullopt);
    std::optional<Patient> chosen = co_await std::move(asking);
    if (self && chosen)
        self->setHouseholdMember(std::move(chosen));
}

QCoro::Task<bool> PatientFormPage::confirmLeave()
{
    if (leaving_ || (!busy() && !dirty()))
        co_return true;
    if (busy())
        co_return false;
    QPointer<PatientFormPage> self(this);
    auto asking = PatientFormLeaveDialog::ask(this);
    const bool discard = co_await std::move(asking);
    if (self && discard)
        self->leaving_ = true;
    co_return discard;
}

PatientFormLeaveDialog::PatientFormLeaveDialog(QWidget *parent) : ModalPanel(parent) { }

void PatientFormLeaveDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

QCoro::Task<bool> PatientFormLeaveDialog::ask(QWidget *context)
{
    const auto texts = PatientsTexts::of(context);
    auto *panel = new PatientFormLeaveDialog(context);
    panel->setObjectName(QStringLiteral("patientForm:leaveDialog"));
    panel->setFixedWidth(tokens::size::dialog);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(tokens::space::xxl, tokens::space::xxl, tokens::space::xxl, tokens::space::lg);
    layout->setSpacing(tokens::space::xl);
    layout->addWidget(new DirectedText(texts->patientFormLeaveQuestion(), panel, &RudodazaText::body));
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *keep = new TextButton(texts->patientFormKeepEditing(), panel);
    keep->setObjectName(QStringLiteral("patientForm:keepEditing"));
    auto *discard = new PrimaryButton(texts->patientFormDiscard(), panel);
    discard->setObjectName(QStringLiteral("patientForm:discard"));
    actions->addWidget(keep);
    actions->addWidget(discard);
    layout->addLayout(actions);
    QObject::connect(keep, &QPushButton::clicked, panel, [panel] { panel->closeWith(QVariant(false)); });
    QObject::connect(discard, &QPushButton::clicked, panel, [panel] { panel->closeWith(QVariant(true)); });
    auto shown = showModalPanel(context, panel);
    const std::optional<QVariant> answer = co_await std::move(shown);
    co_return answer && answer->toBool();
}

} // namespace orvik
