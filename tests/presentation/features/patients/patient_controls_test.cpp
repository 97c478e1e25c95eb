#include "data/documents/patient_photo.h"
#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/rules/patient_tag_colors.h"
#include "presentation/features/patients/widgets/patient_controls.h"
#include "presentation/features/patients/widgets/patient_tag_editor.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

PatientTag tag(const QString &id, const QString &label, std::optional<QString> color = {})
{
    return PatientTag{id, QStringLiteral("p1"), label, std::move(color), QDateTime::fromSecsSinceEpoch(1767225600)};
}

struct TagStore {
    QList<PatientTag> saved;
    QStringList deleted;
    bool saveFails = false;
    int lookups = 0;

    PatientControlServices services()
    {
        PatientControlServices s;
        s.tagsOf = [this](QString) -> QCoro::Task<QList<PatientTag>> { co_return QList<PatientTag>(saved); };
        s.saveTag = [this](PatientTag t) -> QCoro::Task<> {
            if (saveFails)
                throw std::runtime_error("refused");
            saved.prepend(t);
            co_return;
        };
        s.deleteTag = [this](QString id) -> QCoro::Task<> {
            deleted << id;
            co_return;
        };
        s.resolvePhoto = [this](QString id, std::optional<QString> key,
                                std::optional<QString> url) -> QCoro::Task<std::optional<QString>> {
            ++lookups;
            Q_UNUSED(id);
            co_return url && !url->isEmpty() ? url : key;
        };
        s.newId = [] { return QStringLiteral("new-tag"); };
        s.now = [] { return QDateTime::fromSecsSinceEpoch(1767225600); };
        return s;
    }
};

} // namespace

TEST(PatientTagColor, StoredColourOrThePaletteByLabel)
{
    const struct {
        const char *name;
        PatientTag tag;
        QColor colour;
    } rows[] = {
        {"VIP without a colour: 239 mod 9 = 5", tag("t", "VIP"), QColor("#42A5F5")},
        {"a stored colour in lower case", tag("t", "Other", QStringLiteral("#42a5f5")), QColor("#42A5F5")},
        {"a colour of five digits falls back", tag("t", "VIP", QStringLiteral("42A5F")), QColor("#42A5F5")},
        {"eight digits carry alpha", tag("t", "x", QStringLiteral("80EF5350")), QColor::fromRgba(0x80EF5350)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(patientTagColor(row.tag).rgba(), row.colour.rgba());
    }
    test::PageHost en(QStringLiteral("en"));
    test::PageHost fa(QStringLiteral("fa"));
    EXPECT_EQ(patientTagColorName(*PatientsTexts::of(&en), QStringLiteral("#ef5350")), QStringLiteral("Red"));
    EXPECT_EQ(patientTagColorName(*PatientsTexts::of(&fa), QStringLiteral("#ef5350")), QStringLiteral("قرمز"));
    EXPECT_EQ(patientTagColorName(*PatientsTexts::of(&en), QStringLiteral("#123456")), QStringLiteral("#123456"));
}

TEST(PatientTagEditor, RefusesTheSameTagInAnySpellingAndAddsNewOnesFirst)
{
    const char *const sameAsExisting[] = {
        "vip", " VIP ", "V-I-P", "V.I.P", "V_I_P", "V–I–P", "V\u200CIP", "V I P",
        "مشتري", "مشترى", "ويژه", "مشتـری", "خانوادة", "أحمد", "إحمد", "آحمد",
    };
    test::PageHost host(QStringLiteral("en"), QSize(600, 800));
    TagStore store;
    const QList<PatientTag> existing{tag("t1", "VIP"), tag("t2", QStringLiteral("مشتری")),
                                     tag("t3", QStringLiteral("ویژه")), tag("t4", QStringLiteral("خانواده")),
                                     tag("t5", QStringLiteral("احمد"))};
    auto *layout = new QVBoxLayout(&host);
    auto *editor = new PatientTagEditor(QStringLiteral("p1"), existing, store.services(), &host);
    layout->addWidget(editor);
    host.show();
    test::drainEvents();
    for (const char *label : sameAsExisting) {
        SCOPED_TRACE(label);
        editor->labelField()->setText(QString::fromUtf8(label));
        test::run(editor->add());
        EXPECT_EQ(editor->labelField()->error(), QStringLiteral("This patient already has that tag."));
        EXPECT_TRUE(store.saved.isEmpty());
    }
    editor->labelField()->setText(QStringLiteral("   "));
    test::run(editor->add());
    EXPECT_TRUE(store.saved.isEmpty()) << "a blank label does nothing";

    editor->select(QStringLiteral("#26A69A"));
    editor->labelField()->setText(QStringLiteral("  Needs  sedation "));
    test::run(editor->add());
    ASSERT_EQ(store.saved.size(), 1);
    EXPECT_EQ(store.saved.at(0).label, QStringLiteral("Needs  sedation"));
    EXPECT_EQ(store.saved.at(0).color, QStringLiteral("#26A69A"));
    EXPECT_EQ(editor->tags().at(0).id, QStringLiteral("new-tag"));
    EXPECT_TRUE(editor->labelField()->text().isEmpty());
    EXPECT_EQ(editor->selectedColor(), QStringLiteral("#26A69A"));
    test::renderToPng(&host, QStringLiteral("patients_tag_editor_en"), QSize(600, 800));

    store.saveFails = true;
    editor->labelField()->setText(QStringLiteral("Allergic"));
    test::run(editor->add());
    EXPECT_EQ(editor->labelField()->text(), QStringLiteral("Allergic")) << "a failed save keeps the text";
    test::run(editor->remove(QStringLiteral("t1")));
    EXPECT_EQ(store.deleted, QStringList{"t1"});
    EXPECT_FALSE(std::any_of(editor->tags().cbegin(), editor->tags().cend(),
                             [](const PatientTag &t) { return t.id == QLatin1String("t1"); }));
}

TEST(PatientTagEditor, PersianLook)
{
    test::PageHost host(QStringLiteral("fa"), QSize(600, 800), Brightness::dark);
    TagStore store;
    auto *layout = new QVBoxLayout(&host);
    auto *editor = new PatientTagEditor(QStringLiteral("p1"),
                                        {tag("t1", "VIP"), tag("t2", QStringLiteral("دیابتی"), QStringLiteral("#EF5350"))},
                                        store.services(), &host);
    layout->addWidget(editor);
    host.show();
    test::drainEvents();
    EXPECT_TRUE(editor->swatches().at(0)->isChecked());
    EXPECT_EQ(editor->swatches().at(7)->accessibleName(), QStringLiteral("قهوه\u200Cای"));
    test::renderToPng(&host, QStringLiteral("patients_tag_editor_fa"), QSize(600, 800));
}

TEST(PatientAvatar, InitialsAndWhenTheLookupRestarts)
{
    test::PageHost host(QStringLiteral("en"));
    TagStore store;
    PatientAvatar avatar({QStringLiteral("p1"), QStringLiteral("AR"), std::nullopt, std::nullopt, 32}, &host,
                         store.services());
    test::drainEvents();
    EXPECT_DOUBLE_EQ(avatar.initialsPixelSize(), 25.6);
    EXPECT_FALSE(avatar.photo());
    EXPECT_EQ(avatar.lookups(), 1);
    PatientAvatar::Args args = avatar.args();
    args.initials = QStringLiteral("A");
    args.radius = 48;
    avatar.setArgs(args);
    EXPECT_EQ(avatar.lookups(), 1) << "initials and size only redraw";
    args.photoKey = QStringLiteral("key.png");
    args.photoUrl = QStringLiteral("https://x/url.png");
    avatar.setArgs(args);
    test::drainEvents();
    EXPECT_EQ(avatar.lookups(), 2);
    EXPECT_EQ(avatar.photo(), QStringLiteral("https://x/url.png")) << "the URL wins over the key";
}

TEST(PatientPhotoLookup, UrlThenKeyThenTheAvatarDocument)
{
    const auto documents = [](QString) -> QCoro::Task<QList<PatientDocument>> {
        PatientDocument d;
        d.title = PatientPhoto::kAvatarTitle;
        d.remoteUrl = QStringLiteral("https://x/doc.png");
        co_return QList<PatientDocument>{d};
    };
    PatientPhoto photo([](QByteArray, QString) -> QCoro::Task<QString> { co_return QString(); }, documents);
    EXPECT_EQ(test::run(photo.resolveStored("p", QStringLiteral("k"), QStringLiteral("u"))), QStringLiteral("u"));
    EXPECT_EQ(test::run(photo.resolveStored("p", QStringLiteral("k"), QString())), QStringLiteral("k"));
    EXPECT_EQ(test::run(photo.resolveStored("p", QString(), QString())), QStringLiteral("https://x/doc.png"));
}

TEST(PatientStatusChip, NewReadsNewInTheBrandColour)
{
    for (const char *language : {"en", "fa"}) {
        test::PageHost host(QString::fromLatin1(language), QSize(300, 100), Brightness::light, QColor("#7B2D8E"));
        auto *layout = new QVBoxLayout(&host);
        auto *chip = new PatientStatusChip(PatientDisplayStatus::newPatient, &host);
        layout->addWidget(chip);
        host.show();
        test::drainEvents();
        EXPECT_EQ(chip->ink(), Theme::mc(chip).brand);
        EXPECT_EQ(chip->accessibleName(),
                  QLatin1String(language) == QLatin1String("en") ? QStringLiteral("New") : QStringLiteral("جدید"));
    }
}
