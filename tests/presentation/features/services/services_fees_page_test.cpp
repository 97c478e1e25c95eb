#include "presentation/features/services/services_fees_page.h"

#include "core/json/ordered_json.h"
#include "data/local/config/clinic_config.h"
#include "presentation/features/settings/settings_fakes_fixture.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/fee_field.h"
#include "presentation/shared/kit/list_row_delegate.h"
#include "presentation/features/services/widgets/service_dialogs.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QKeyEvent>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>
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

using test::findIn;

void typeFee(AppTextField *field, const QString &text)
{
    test::typeOver(field->lineEdit(), text);
}

// The fee text a row shows, by the service's code.
QString feeShown(ServicesFeesPage *page, const QString &code)
{
    return page->shownRow(code).data(ListRowRole::trailing).toString();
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
        ServicesFeesActions s;
        s.clinicId = [] { return QStringLiteral("c1"); };
        s.settings = store;
        s.configuredCatalog = [] { return ClinicConfig::instance().procedureCatalog; };
        s.applyConfig = [](const ClinicSettings &saved) { ClinicConfig::instance().apply(saved); };
        s.money = [](bool persian, double amount) { return ClinicConfig::instance().isolatedMoney(persian, amount); };
        s.feeAffixes = [] { return feeFieldAffixes(ClinicConfig::instance()); };
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new ServicesFeesPage(s, &host);
        layout->addWidget(page);
        host.show();
        test::waitUntil([page] { return !page->cubit().state().loading; });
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
            {"en", Brightness::light, QSize(420, 860), 1},   {"en", Brightness::dark, QSize(420, 860), 1},
            {"fa", Brightness::light, QSize(420, 860), 1},   {"fa", Brightness::dark, QSize(420, 860), 1},
    };
    for (const Look &look : looks) {
        const QString language = QString::fromLatin1(look.language);
        const bool fa = language == QLatin1String("fa");
        SCOPED_TRACE(std::string(look.language) + " " + std::to_string(look.size.width()));
        ServicesWorld w(fa ? QStringLiteral("تومان") : QStringLiteral("$"));
        test::PageHost host(language, look.size, look.brightness);
        host.resize(look.size);
        ServicesFeesPage *page = w.open(host);
        if (look.columns > 1) {
            EXPECT_EQ(page->searchField()->width(), 680);
        }
        const QList<QWidget *> blocks = page->blocks();
        ASSERT_EQ(blocks.size(), 14);
        QSet<int> columns;
        for (QWidget *block : blocks)
            columns.insert(block->mapTo(page, QPoint(0, 0)).x());
        EXPECT_EQ(columns.size(), look.columns);
        // the first block starts at the reading start
        const int first = blocks.at(0)->mapTo(page, QPoint(0, 0)).x();
        const int second = blocks.at(1)->mapTo(page, QPoint(0, 0)).x();
        if (look.columns > 1) {
            EXPECT_EQ(first > second, fa);
        }
        // the floating button at the bottom end corner
        const QRect add(page->addButton()->mapTo(page, QPoint(0, 0)), page->addButton()->size());
        EXPECT_TRUE(page->addButton()->isVisible());
        EXPECT_GT(add.top(), page->height() * 3 / 4);
        EXPECT_EQ(add.center().x() < page->width() / 2, fa);

        // amounts in the clinic's currency, placed as it is written
        EXPECT_EQ(feeShown(page, QStringLiteral("D0150")),
                  fa ? QStringLiteral("۸۵۰٬۰۰۰ تومان") : QStringLiteral("$850,000"));
        EXPECT_EQ(feeShown(page, QStringLiteral("D0120")), fa ? QStringLiteral("تعرفه ثبت نشده") : QStringLiteral("No fee set"));
        EXPECT_FALSE(page->shownRow(QStringLiteral("D0150")).data(ListRowRole::trailingMuted).toBool());
        EXPECT_TRUE(page->shownRow(QStringLiteral("D0120")).data(ListRowRole::trailingMuted).toBool());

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
        const QModelIndex row = page->shownRow(code);
        ASSERT_TRUE(row.isValid()) << code.toStdString();
        EXPECT_FALSE(row.data(ListRowRole::hasMenu).toBool()) << code.toStdString();
    }
    const QModelIndex own = page->shownRow(kServicesCustomCode);
    ASSERT_TRUE(own.isValid());
    EXPECT_TRUE(own.data(ListRowRole::hasMenu).toBool());
    QStringList items;
    for (QAction *action : page->rowMenu()->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{"Edit", "Delete"}));
    // a built-in row opens no menu; the own row opens the page's one
    page->openRowMenu(page->shownRow(QStringLiteral("D0150")));
    EXPECT_FALSE(page->rowMenu()->isVisible());
    page->openRowMenu(own);
    EXPECT_TRUE(page->rowMenu()->isVisible());
    page->rowMenu()->hide();

    // a search by code: one block with one row; no match: an empty list
    typeFee(page->searchField(), QStringLiteral("D1110"));
    test::drainEvents();
    ASSERT_EQ(page->blocks().size(), 1);
    EXPECT_EQ(page->listOf(page->blocks().front())->model()->rowCount(), 1);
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
        const auto procedure = page->cubit().state().catalog.byCode(QStringLiteral("D1110"));
        ASSERT_TRUE(procedure);
        auto editing = page->editFee(*procedure);
        auto *dialog = openDialog<ServiceFeeDialog>(&host);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->feeField()->text(), QStringLiteral("1250.50"));
        EXPECT_EQ(dialog->feeField()->lineEdit()->selectedText(), QStringLiteral("1250.50"));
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
        EXPECT_EQ(feeShown(page, QStringLiteral("D1110")),
                  fa ? QStringLiteral("۱٬۲۵۰٬۰۰۰ تومان") : QStringLiteral("$1,250,000"));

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
    EXPECT_EQ(feeShown(page, code), QStringLiteral("No fee set"));

    // an edit starts from the service as it is
    const auto own = page->cubit().state().catalog.byCode(kServicesCustomCode);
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
    EXPECT_FALSE(page->shownRow(kServicesCustomCode).isValid());
}

TEST(ServicesFeesPage, AFailedEditShowsTheSharedMessageAndKeepsTheList)
{
    ServicesWorld w;
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    ServicesFeesPage *page = w.open(host);
    w.store->row.reset(); // the row is gone from this device
    const auto procedure = page->cubit().state().catalog.byCode(QStringLiteral("D0150"));
    auto editing = page->editFee(*procedure);
    auto *dialog = openDialog<ServiceFeeDialog>(&host);
    ASSERT_NE(dialog, nullptr);
    typeFee(dialog->feeField(), QStringLiteral("5"));
    dialog->saveButton()->click();
    test::run(std::move(editing));
    ASSERT_NE(AppNotice::current(&host), nullptr);
    EXPECT_EQ(AppNotice::current(&host)->message(),
              QStringLiteral("Settings are still loading \u2014 try again in a moment."));
    EXPECT_EQ(page->cubit().state().catalog.feeFor(QStringLiteral("D0150")), 850000.0);
}

TEST(ServicesFeesPage, TheFeeFieldReplacesTheOldAmountAndRefusesWhatNoClinicCharges)
{
    struct Row {
        const char *name;
        const char *language;
        QString typed; // key by key into the field as it opens, nothing cleared first
        std::optional<double> stored; // none: refused at the field, nothing stored
        QString error;
    };
    const Row rows[] = {
        {"typing over the old amount replaces it", "en", "400000", 400000, {}},
        {"an amount no clinic charges is refused", "en", "850000000000000", std::nullopt,
         "A fee cannot be more than 1,000,000,000,000"},
        {"an amount no clinic charges is refused in Persian", "fa", "850000000000000", std::nullopt,
         "هزینه نمی\u200Cتواند بیشتر از ۱٬۰۰۰٬۰۰۰٬۰۰۰٬۰۰۰ باشد"},
        {"Persian digits give the same number", "fa", "۴۰۰۰۰۰", 400000, {}},
        {"Persian digits with Persian grouping", "en", "۴۰۰٬۰۰۰", 400000, {}},
        {"not a number is refused", "en", "4o0", std::nullopt, "Enter a valid amount"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ServicesWorld w;
        test::PageHost host(QString::fromLatin1(row.language), QSize(1280, 800));
        ServicesFeesPage *page = w.open(host);
        const auto procedure = page->cubit().state().catalog.byCode(QStringLiteral("D0150"));
        ASSERT_TRUE(procedure);
        auto editing = page->editFee(*procedure);
        auto *dialog = openDialog<ServiceFeeDialog>(&host);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->feeField()->text(), QStringLiteral("850000"));
        test::typeKeys(dialog->feeField()->lineEdit(), row.typed);
        dialog->saveButton()->click();
        test::drainEvents();
        if (row.stored) {
            test::run(std::move(editing));
            EXPECT_EQ(page->cubit().state().catalog.feeFor(QStringLiteral("D0150")), *row.stored);
            EXPECT_TRUE(w.stored().contains(QStringLiteral(R"("D0150":%1)").arg(qint64(*row.stored))))
                << w.stored().toStdString();
        } else {
            EXPECT_EQ(ModalLayer::of(&host).top(), dialog);
            EXPECT_EQ(dialog->feeField()->error(), row.error);
            EXPECT_TRUE(w.store->saves.isEmpty());
            EXPECT_EQ(page->cubit().state().catalog.feeFor(QStringLiteral("D0150")), 850000.0);
            dialog->cancelButton()->click();
            test::run(std::move(editing));
        }
    }
}

TEST(ServicesFeesPage, ASearchKeystrokeRemovesRowsBySignalAndMakesNoWidget)
{
    ServicesWorld w;
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    ServicesFeesPage *page = w.open(host);
    int removed = 0, inserted = 0, changed = 0, resets = 0, layouts = 0;
    QList<QAbstractItemModel *> models{&page->model()};
    for (ServiceCategoryFilter *filter : page->filters())
        models << filter;
    for (QAbstractItemModel *model : models) {
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex &, int first, int last) {
            removed += last - first + 1;
        });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int first, int last) {
            inserted += last - first + 1;
        });
        QObject::connect(model, &QAbstractItemModel::dataChanged, [&] { ++changed; });
        QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
        QObject::connect(model, &QAbstractItemModel::layoutChanged, [&] { ++layouts; });
    }
    const int shownBefore = [&] {
        int n = 0;
        for (ServiceCategoryFilter *filter : page->filters())
            n += filter->rowCount();
        return n;
    }();
    const int objectsBefore = static_cast<int>(page->findChildren<QObject *>().size());

    // one letter: the rows without it go, one by one or in runs, from the filters only
    test::typeKeys(page->searchField()->lineEdit(), QStringLiteral("x"));
    test::drainEvents();
    int shownAfter = 0;
    for (ServiceCategoryFilter *filter : page->filters())
        shownAfter += filter->rowCount();
    EXPECT_GT(removed, 0);
    EXPECT_EQ(removed - inserted, shownBefore - shownAfter);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(layouts, 0);
    EXPECT_EQ(static_cast<int>(page->findChildren<QObject *>().size()), objectsBefore);

    // a fee changed: one row of the model reports its fee, nothing is removed or reset
    removed = inserted = changed = 0;
    test::run(page->cubit().setFee(QStringLiteral("D0120"), 75));
    test::drainEvents();
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(inserted, 0);
    EXPECT_GE(changed, 1);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(static_cast<int>(page->findChildren<QObject *>().size()), objectsBefore);
}

TEST(ServicesFeesPage, ALanguageChangeKeepsTheSearchTheWidgetsAndTheListPosition)
{
    ServicesWorld w;
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    ServicesFeesPage *page = w.open(host);
    test::typeKeys(page->searchField()->lineEdit(), QStringLiteral("a"));
    test::drainEvents();
    page->scrollArea()->verticalScrollBar()->setValue(200);
    const int position = page->scrollArea()->verticalScrollBar()->value();
    ASSERT_GT(position, 0);
    QWidget *search = page->searchField();
    const int objects = static_cast<int>(page->findChildren<QObject *>().size());

    AppLocalizations::install(&host, lookupAppLocalizations(QLocale(QLocale::Persian)));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(page, &change);
    test::drainEvents();
    EXPECT_EQ(page->searchField(), search);
    EXPECT_EQ(page->searchField()->text(), QStringLiteral("a"));
    EXPECT_EQ(page->scrollArea()->verticalScrollBar()->value(), position);
    EXPECT_EQ(static_cast<int>(page->findChildren<QObject *>().size()), objects);
    EXPECT_EQ(findIn<QLabel>(page, QStringLiteral("detailTitle"))->text(), QStringLiteral("خدمات و تعرفه\u200Cها"));
    EXPECT_EQ(feeShown(page, QStringLiteral("D0150")), QStringLiteral("\u2066$۸۵۰٬۰۰۰\u2069"));
}

namespace {

double luminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text in a box of the picture: its ground is the colour most of the box has, its ink
// the pixel farthest from that ground.
double textContrast(const QImage &picture, const QRect &box)
{
    QHash<QRgb, int> counts;
    const QRect inside = box.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y)];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(QColor(it.key()), QColor(ground)));
    return best;
}

} // namespace

TEST(ServicesFeesPage, ALiveThemeSwitchLeavesEveryTextReadable)
{
    for (const Brightness start : {Brightness::light, Brightness::dark}) {
        const Brightness next = start == Brightness::light ? Brightness::dark : Brightness::light;
        SCOPED_TRACE(start == Brightness::light ? "light to dark" : "dark to light");
        ServicesWorld w;
        test::PageHost host(QStringLiteral("en"), QSize(1280, 800), start);
        ServicesFeesPage *page = w.open(host);
        host.setTheme(next);
        test::drainEvents();
        const QImage picture = host.grab().toImage();
        struct Sample {
            QString what;
            QRect box;
        };
        QList<Sample> samples;
        // the texts on screen: the title bar and what the scrolling area's viewport shows
        const QWidget *viewport = page->scrollArea()->viewport();
        const QRect onScreen(viewport->mapTo(&host, QPoint(0, 0)), viewport->size());
        for (QLabel *label : page->findChildren<QLabel *>()) {
            const QRect box(label->mapTo(&host, QPoint(0, 0)), label->size());
            if (label->isVisible() && !label->text().isEmpty() && label->width() > 0
                && (!page->scrollArea()->isAncestorOf(label) || onScreen.contains(box)))
                samples << Sample{label->objectName() + ": " + label->text(), box};
        }
        for (QWidget *block : page->blocks()) {
            QListView *list = page->listOf(block);
            for (int row = 0; row < std::min(3, list->model()->rowCount()); ++row) {
                const QModelIndex index = list->model()->index(row, 0);
                const QRect rect = list->visualRect(index);
                const QRect box(list->viewport()->mapTo(&host, rect.topLeft()), rect.size());
                if (onScreen.contains(box))
                    samples << Sample{index.data().toString(), box};
            }
        }
        ASSERT_GE(samples.size(), 12);
        for (const Sample &sample : samples)
            EXPECT_GE(textContrast(picture, sample.box), 4.5) << sample.what.toStdString();
    }
}
