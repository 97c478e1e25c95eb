#include "presentation/features/services/services_fees_page.h"

#include "core/json/ordered_json.h"
#include "data/local/config/clinic_config.h"
#include "presentation/features/settings/settings_fakes_fixture.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QString kServicesCustomCode = QStringLiteral("CU-0a1b2c3d");

template <class T>
T *findIn(QWidget *root, const QString &name)
{
    for (QWidget *w : root->findChildren<QWidget *>(name))
        if (auto *t = dynamic_cast<T *>(w))
            return t;
    return nullptr;
}

void typeFee(AppTextField *field, const QString &text)
{
    QLineEdit *edit = field->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &erase);
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
    }
}

QStringList labelTexts(QWidget *root)
{
    QStringList texts;
    for (QLabel *label : root->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

// The page over the settings-store fake, with the clinic's currency applied.
struct ServicesWorld {
    std::shared_ptr<test::FakeSettingsStore> store = std::make_shared<test::FakeSettingsStore>();

    explicit ServicesWorld(const QString &currency = QStringLiteral("$"))
    {
        ClinicSettings row(QStringLiteral("c1"));
        row.currencySymbol = currency;
        row.procedureCatalogJson = QStringLiteral(
            R"({"fees":{"D0150":850000,"D1110":1250.5,"%1":300},"custom":[{"code":"%1","name":"Night guard","tooth":true,"minutes":30}]})")
                                       .arg(kServicesCustomCode);
        store->row = row;
        ClinicConfig::instance().apply(row);
    }
    ~ServicesWorld() { ClinicConfig::instance().clear(); }

    ServicesFeesPage *open(test::PageHost &host)
    {
        ServicesFeesServices s;
        s.clinicId = [] { return QStringLiteral("c1"); };
        s.settings = store;
        s.configuredCatalog = [] { return ClinicConfig::instance().procedureCatalog; };
        s.applyConfig = [](const ClinicSettings &saved) { ClinicConfig::instance().apply(saved); };
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new ServicesFeesPage(s, &host);
        layout->addWidget(page);
        host.show();
        test::waitUntil([page] { return !page->state().loading(); });
        test::drainEvents();
        return page;
    }
    QString stored() const { return store->row ? store->row->procedureCatalogJson : QString(); }
};

template <class Dialog>
Dialog *openDialog(QWidget *host)
{
    test::drainEvents();
    return dynamic_cast<Dialog *>(ModalLayer::of(host).top());
}

} // namespace

TEST(ServicesFeesPage, BlocksFlowInColumnsFromTheReadingStartAndTheButtonSitsAtTheEndCorner)
{
    struct Look {
        const char *language;
        Brightness brightness;
        QSize size;
        int columns;
    };
    const Look looks[] = {
            {"en", Brightness::light, QSize(1920, 1080), 4}, {"en", Brightness::dark, QSize(1920, 1080), 4},
            {"en", Brightness::light, QSize(1280, 800), 2},  {"en", Brightness::dark, QSize(1280, 800), 2},
            {"fa", Brightness::light, QSize(1920, 1080), 4}, {"fa", Brightness::dark, QSize(1920, 1080), 4},
            {"fa", Brightness::light, QSize(1280, 800), 2},  {"fa", Brightness::dark, QSize(1280, 800), 2},
    };
    for (const Look &look : looks) {
        const QString language = QString::fromLatin1(look.language);
        const bool fa = language == QLatin1String("fa");
        SCOPED_TRACE(std::string(look.language) + " " + std::to_string(look.size.width()));
        ServicesWorld w(fa ? QStringLiteral("تومان") : QStringLiteral("$"));
        test::PageHost host(language, look.size, look.brightness);
        host.resize(look.size);
        ServicesFeesPage *page = w.open(host);
        EXPECT_EQ(page->searchField()->width(), 680);
        const QList<QWidget *> blocks = page->blocks();
        ASSERT_EQ(blocks.size(), 14);
        QSet<int> columns;
        for (QWidget *block : blocks)
            columns.insert(block->mapTo(page, QPoint(0, 0)).x());
        EXPECT_EQ(columns.size(), look.columns);
        // the first block starts at the reading start
        const int first = blocks.at(0)->mapTo(page, QPoint(0, 0)).x();
        const int second = blocks.at(1)->mapTo(page, QPoint(0, 0)).x();
        EXPECT_EQ(first > second, fa);
        // the floating button at the bottom end corner
        const QRect add(page->addButton()->mapTo(page, QPoint(0, 0)), page->addButton()->size());
        EXPECT_TRUE(page->addButton()->isVisible());
        EXPECT_GT(add.top(), page->height() * 3 / 4);
        EXPECT_EQ(add.center().x() < page->width() / 2, fa);

        // amounts in the clinic's currency, placed as it is written
        auto *row = findIn<QWidget>(page, QStringLiteral("services:row:D0150"));
        ASSERT_NE(row, nullptr);
        auto *fee = findIn<QLabel>(row, QStringLiteral("services:fee"));
        ASSERT_NE(fee, nullptr);
        EXPECT_EQ(fee->text(), fa ? QStringLiteral("۸۵۰٬۰۰۰ تومان") : QStringLiteral("$850,000"));
        auto *bare = findIn<QLabel>(findIn<QWidget>(page, QStringLiteral("services:row:D0120")),
                                    QStringLiteral("services:fee"));
        ASSERT_NE(bare, nullptr);
        EXPECT_EQ(bare->text(), fa ? QStringLiteral("تعرفه ثبت نشده") : QStringLiteral("No fee set"));

        test::renderToPng(&host,
                          QStringLiteral("services_fees_%1_%2_%3x%4")
                              .arg(language, QString::fromLatin1(look.brightness == Brightness::dark ? "dark" : "light"))
                              .arg(look.size.width())
                              .arg(look.size.height()),
                          look.size);
    }
}

TEST(ServicesFeesPage, OnlyTheClinicsOwnServicesHaveAMenu)
{
    ServicesWorld w;
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    ServicesFeesPage *page = w.open(host);
    ASSERT_NE(findIn<QLabel>(page, QStringLiteral("detailTitle")), nullptr);
    EXPECT_EQ(findIn<QLabel>(page, QStringLiteral("detailTitle"))->text(), QStringLiteral("Services & fees"));
    for (const QString &code : {QStringLiteral("D0150"), QStringLiteral("D9944"), QStringLiteral("D1110")}) {
        auto *row = findIn<QWidget>(page, QStringLiteral("services:row:") + code);
        ASSERT_NE(row, nullptr) << code.toStdString();
        EXPECT_EQ(findIn<QToolButton>(row, QStringLiteral("services:menu")), nullptr) << code.toStdString();
    }
    auto *own = findIn<QWidget>(page, QStringLiteral("services:row:") + kServicesCustomCode);
    ASSERT_NE(own, nullptr);
    auto *menu = findIn<QToolButton>(own, QStringLiteral("services:menu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->menu(), nullptr);
    QStringList items;
    for (QAction *action : menu->menu()->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{"Edit", "Delete"}));

    // a search by code: one block with one row; no match: an empty list
    typeFee(page->searchField(), QStringLiteral("D1110"));
    test::drainEvents();
    ASSERT_EQ(page->blocks().size(), 1);
    int rows = 0;
    for (QWidget *child : page->blocks().front()->findChildren<QWidget *>())
        rows += dynamic_cast<ListRow *>(child) != nullptr;
    EXPECT_EQ(rows, 1);
    typeFee(page->searchField(), QStringLiteral("nothing at all"));
    test::drainEvents();
    EXPECT_TRUE(page->blocks().isEmpty());
}

TEST(ServicesFeesPage, TheFeeDialogKeepsWhatIsNoAmountAndSavesWhatIs)
{
    for (const char *language : {"en", "fa"}) {
        const bool fa = QLatin1String(language) == QLatin1String("fa");
        ServicesWorld w(fa ? QStringLiteral("تومان") : QStringLiteral("$"));
        test::PageHost host(QString::fromLatin1(language), QSize(1280, 800));
        ServicesFeesPage *page = w.open(host);
        const auto procedure = page->state().catalog().byCode(QStringLiteral("D1110"));
        ASSERT_TRUE(procedure);
        auto editing = page->editFee(*procedure);
        auto *dialog = openDialog<ServiceFeeDialog>(&host);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->feeField()->text(), QStringLiteral("1250.50"));
        // the currency placed as it is written
        const QStringList affixes = labelTexts(dialog->feeField()->fieldBox());
        EXPECT_TRUE(affixes.contains(fa ? QStringLiteral(" تومان") : QStringLiteral("$ "))) << affixes.join('|').toStdString();
        test::renderToPng(&host, QStringLiteral("services_fees_fee_dialog_%1").arg(QLatin1String(language)),
                          QSize(1280, 800));

        const QString invalid = fa ? QStringLiteral("یک مبلغ معتبر وارد کنید") : QStringLiteral("Enter a valid amount");
        for (const QString &typed : {QStringLiteral("-5"), QStringLiteral("abc"), QStringLiteral("1e400")}) {
            typeFee(dialog->feeField(), typed);
            dialog->saveButton()->click();
            test::drainEvents();
            EXPECT_EQ(dialog->feeField()->error(), invalid) << typed.toStdString();
            EXPECT_EQ(ModalLayer::of(&host).top(), dialog);
        }
        // typing clears the error
        typeFee(dialog->feeField(), QStringLiteral("۱٬۲۵۰٫۵"));
        EXPECT_TRUE(dialog->feeField()->error().isEmpty());
        typeFee(dialog->feeField(), QStringLiteral("1,250,000"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog->feeField()->lineEdit(), &enter);
        test::run(std::move(editing));
        EXPECT_EQ(ModalLayer::of(&host).depth(), 0);
        EXPECT_TRUE(w.stored().contains(QStringLiteral(R"("D1110":1250000,)"))) << w.stored().toStdString();
        auto *fee =
            findIn<QLabel>(findIn<QWidget>(page, QStringLiteral("services:row:D1110")), QStringLiteral("services:fee"));
        ASSERT_NE(fee, nullptr);
        EXPECT_EQ(fee->text(), fa ? QStringLiteral("۱٬۲۵۰٬۰۰۰ تومان") : QStringLiteral("$1,250,000"));

        // an empty field clears the fee
        auto clearing = page->editFee(*procedure);
        dialog = openDialog<ServiceFeeDialog>(&host);
        ASSERT_NE(dialog, nullptr);
        typeFee(dialog->feeField(), QString());
        dialog->saveButton()->click();
        test::run(std::move(clearing));
        EXPECT_FALSE(w.stored().contains(QStringLiteral("D1110"))) << w.stored().toStdString();
    }
}

TEST(ServicesFeesPage, OwnServicesAreAddedEditedAndDeletedThroughTheirDialogs)
{
    ServicesWorld w;
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    ServicesFeesPage *page = w.open(host);

    // an empty name and a bad fee: both errors, the dialog stays; Enter does not submit
    page->addButton()->click();
    auto *dialog = openDialog<CustomServiceDialog>(&host);
    ASSERT_NE(dialog, nullptr);
    typeFee(dialog->feeField(), QStringLiteral("x"));
    dialog->saveButton()->click();
    test::drainEvents();
    EXPECT_EQ(dialog->nameField()->error(), QStringLiteral("Required"));
    EXPECT_EQ(dialog->feeField()->error(), QStringLiteral("Enter a valid amount"));
    typeFee(dialog->nameField(), QStringLiteral("  Splint therapy "));
    typeFee(dialog->feeField(), QString());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog->nameField()->lineEdit(), &enter);
    test::drainEvents();
    EXPECT_EQ(ModalLayer::of(&host).top(), dialog);
    dialog->toothSwitch()->click();
    test::renderToPng(&host, QStringLiteral("services_fees_custom_dialog_en"), QSize(1280, 800));
    dialog->saveButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return w.store->saves.size() == 1; }));
    test::drainEvents();
    const json::Object stored = json::parse(w.stored())->toObject();
    const json::Object added = stored.value(QStringLiteral("custom")).toArray().at(1).toObject();
    EXPECT_EQ(added.value(QStringLiteral("name")).toString(), QStringLiteral("Splint therapy"));
    EXPECT_EQ(added.value(QStringLiteral("tooth")), json::Value(true));
    EXPECT_EQ(added.value(QStringLiteral("minutes")), json::Value(30));
    const QString code = added.value(QStringLiteral("code")).toString();
    auto *row = findIn<QWidget>(page, QStringLiteral("services:row:") + code);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(findIn<QLabel>(row, QStringLiteral("services:fee"))->text(), QStringLiteral("No fee set"));

    // an edit starts from the service as it is
    const auto own = page->state().catalog().byCode(kServicesCustomCode);
    ASSERT_TRUE(own);
    auto editing = page->editCustom(own);
    dialog = openDialog<CustomServiceDialog>(&host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameField()->text(), QStringLiteral("Night guard"));
    EXPECT_EQ(dialog->feeField()->text(), QStringLiteral("300"));
    EXPECT_TRUE(dialog->toothSwitch()->isChecked());
    dialog->cancelButton()->click();
    test::run(std::move(editing));
    EXPECT_EQ(w.store->saves.size(), 1);

    // the delete asks first, with the name isolated
    auto deleting = page->deleteCustom(*own);
    auto *question = openDialog<DeleteServiceDialog>(&host);
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(labelTexts(question).contains(QStringLiteral("Delete \u201C\u2068Night guard\u2069\u201D?")))
        << labelTexts(question).join('|').toStdString();
    question->deleteButton()->click();
    test::run(std::move(deleting));
    EXPECT_FALSE(w.stored().contains(kServicesCustomCode)) << w.stored().toStdString();
    EXPECT_EQ(findIn<QWidget>(page, QStringLiteral("services:row:") + kServicesCustomCode), nullptr);
}

TEST(ServicesFeesPage, AFailedEditShowsTheSharedMessageAndKeepsTheList)
{
    ServicesWorld w;
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    ServicesFeesPage *page = w.open(host);
    w.store->row.reset(); // the row is gone from this device
    const auto procedure = page->state().catalog().byCode(QStringLiteral("D0150"));
    auto editing = page->editFee(*procedure);
    auto *dialog = openDialog<ServiceFeeDialog>(&host);
    ASSERT_NE(dialog, nullptr);
    typeFee(dialog->feeField(), QStringLiteral("5"));
    dialog->saveButton()->click();
    test::run(std::move(editing));
    ASSERT_NE(AppNotice::current(&host), nullptr);
    EXPECT_EQ(AppNotice::current(&host)->message(),
              QStringLiteral("Settings are still loading \u2014 try again in a moment."));
    EXPECT_EQ(page->state().catalog().feeFor(QStringLiteral("D0150")), 850000.0);
}
