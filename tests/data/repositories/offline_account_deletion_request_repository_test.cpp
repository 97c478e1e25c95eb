#include "core/errors/refusals.h"
#include "data/local/tables/account_deletion_requests_table.h"
#include "data/repositories/offline_account_deletion_request_repository.h"
#include "store_world.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {
const QString kAccountDeletionRequestsTable = QStringLiteral("account_deletion_requests");

struct DeletionWorld : test::StoreWorld {
    std::shared_ptr<OfflineAccountDeletionRequestRepository> store =
        OfflineAccountDeletionRequestRepository::create(db, *engine);
    DeletionWorld() : test::StoreWorld(QStringLiteral("deletion.db")) { ClinicSession::instance().isOwner = true; }

    std::optional<db::TableRow> stored(const QString &id)
    {
        return test::run(db->selectOne(db::accountDeletionRequestsTable(), QStringLiteral("id = ?"), {id}));
    }
    QString statusOf(const QString &id)
    {
        const auto row = stored(id);
        return row ? row->text(QStringLiteral("status")) : QStringLiteral("<none>");
    }
};

AccountDeletionRequest request(const QString &id, const QString &status = QStringLiteral("pending"))
{
    AccountDeletionRequest r;
    r.id = id;
    r.requestedBy = QStringLiteral("u1");
    r.reason = QStringLiteral("closing");
    r.contact = QStringLiteral("0912");
    r.status = status;
    r.clinicName = QStringLiteral("Daro");
    r.createdAt = QDateTime(QDate(2026, 2, 1), QTime(9, 0), Qt::UTC);
    return r;
}

QJsonObject pulled(const QString &id, const QString &status, const QString &createdAt, const QString &updatedAt)
{
    return QJsonObject{
        {"id", id}, {"clinic_id", "c1"}, {"status", status}, {"created_at", createdAt}, {"updated_at", updatedAt}};
}
} // namespace

TEST(OfflineAccountDeletionRequestRepository, CreateStoresAndQueuesPendingForTheSessionClinic)
{
    DeletionWorld w;
    test::run(w.store->create(request(QStringLiteral("r1"), QStringLiteral("acknowledged"))));
    EXPECT_EQ(
        w.payloads(kAccountDeletionRequestsTable),
        QStringList{QStringLiteral(
            R"({"id":"r1","clinic_id":"c1","requested_by":"u1","reason":"closing","contact":"0912","status":"pending","clinic_name":"Daro","created_at":"2026-02-01T09:00:00.000Z","deleted":false})")});
    const auto open = test::run(w.store->latestOpen());
    ASSERT_TRUE(open);
    EXPECT_EQ(open->id, QStringLiteral("r1"));
    EXPECT_EQ(open->status, QStringLiteral("pending"));

    // The unsent filing wins over a pulled copy.
    test::run(
        w.store->applyRemote(pulled(QStringLiteral("r1"), QStringLiteral("acknowledged"),
                                    QStringLiteral("2026-02-01T09:00:00Z"), QStringLiteral("2099-01-01T00:00:00Z"))));
    EXPECT_EQ(w.statusOf(QStringLiteral("r1")), QStringLiteral("pending"));

    // Filing again over a reviewed row keeps the backend's review columns.
    QJsonObject reviewed = pulled(QStringLiteral("r5"), QStringLiteral("acknowledged"),
                                  QStringLiteral("2026-02-01T09:00:00Z"), QStringLiteral("2026-02-02T00:00:00Z"));
    reviewed["reviewed_by"] = "staff";
    reviewed["review_note"] = "seen";
    test::run(w.store->applyRemote(reviewed));
    test::run(w.store->create(request(QStringLiteral("r5"))));
    const auto row = w.stored(QStringLiteral("r5"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("status")), QStringLiteral("pending"));
    EXPECT_EQ(row->textOrNull(QStringLiteral("reviewed_by")), std::optional<QString>(QStringLiteral("staff")));
    EXPECT_EQ(row->textOrNull(QStringLiteral("review_note")), std::optional<QString>(QStringLiteral("seen")));
}

TEST(OfflineAccountDeletionRequestRepository, CancelSetsCancelledFromAnyStatusAndIgnoresUnknownIds)
{
    DeletionWorld w;
    test::run(w.store->cancel(QStringLiteral("nope")));
    EXPECT_TRUE(w.payloads(kAccountDeletionRequestsTable).isEmpty());

    // Closed on the backend already: still withdrawn here and queued.
    test::run(
        w.store->applyRemote(pulled(QStringLiteral("r2"), QStringLiteral("rejected"),
                                    QStringLiteral("2026-01-01T00:00:00Z"), QStringLiteral("2026-01-02T00:00:00Z"))));
    test::run(w.store->cancel(QStringLiteral("r2")));
    EXPECT_EQ(w.statusOf(QStringLiteral("r2")), QStringLiteral("cancelled"));
    EXPECT_EQ(w.payloads(kAccountDeletionRequestsTable),
              QStringList{QStringLiteral(R"({"id":"r2","clinic_id":"c1","status":"cancelled","deleted":false})")});

    // The withdrawal not yet pushed wins over a pulled copy.
    test::run(
        w.store->applyRemote(pulled(QStringLiteral("r2"), QStringLiteral("pending"),
                                    QStringLiteral("2026-01-01T00:00:00Z"), QStringLiteral("2099-01-01T00:00:00Z"))));
    EXPECT_EQ(w.statusOf(QStringLiteral("r2")), QStringLiteral("cancelled"));
}

TEST(OfflineAccountDeletionRequestRepository, OnlyTheOwnerFilesOrWithdrawsEvenOnABlockedDevice)
{
    DeletionWorld w;
    SyncEngine::deviceGateDeniesWrites = [] { return true; };
    test::run(w.store->create(request(QStringLiteral("r1")))); // the device gate does not stop it
    EXPECT_EQ(w.statusOf(QStringLiteral("r1")), QStringLiteral("pending"));

    ClinicSession::instance().isOwner = false;
    EXPECT_THROW(test::run(w.store->create(request(QStringLiteral("r3")))), AccountDeletionOwnerOnly);
    EXPECT_THROW(test::run(w.store->cancel(QStringLiteral("r1"))), AccountDeletionOwnerOnly);
    EXPECT_FALSE(w.stored(QStringLiteral("r3")));
    EXPECT_EQ(w.statusOf(QStringLiteral("r1")), QStringLiteral("pending"));
    EXPECT_EQ(w.payloads(kAccountDeletionRequestsTable).size(), 1);
}

TEST(OfflineAccountDeletionRequestRepository, LatestOpenPicksTheNewestPendingOrAcknowledged)
{
    struct Case {
        const char *name;
        QStringList statuses; // oldest first
        QString expected; // id, or empty for none
    };
    const std::vector<Case> cases{
        {"newer cancelled hides no older pending", {"pending", "cancelled"}, "q0"},
        {"acknowledged is open", {"cancelled", "acknowledged"}, "q1"},
        {"only cancelled", {"cancelled", "cancelled"}, ""},
        {"backend's own value and wrong case", {"rejected", "Pending"}, ""},
    };
    for (const auto &c : cases) {
        DeletionWorld w;
        for (int i = 0; i < c.statuses.size(); ++i)
            test::run(w.store->applyRemote(pulled(QStringLiteral("q%1").arg(i), c.statuses[i],
                                                  QStringLiteral("2026-01-0%1T00:00:00Z").arg(i + 1),
                                                  QStringLiteral("2026-01-09T00:00:00Z"))));
        const auto open = test::run(w.store->latestOpen());
        EXPECT_EQ(open ? open->id : QString(), c.expected) << c.name;
    }
}

TEST(OfflineAccountDeletionRequestRepository, PullRule)
{
    DeletionWorld w;
    const QString t1 = QStringLiteral("2026-01-05T00:00:00Z");
    test::run(w.store->applyRemote(pulled(QStringLiteral("r"), QStringLiteral("pending"), t1, t1)));
    test::run(w.store->applyRemote(pulled(QStringLiteral("r"), QStringLiteral("acknowledged"), t1, t1)));
    EXPECT_EQ(w.statusOf(QStringLiteral("r")), QStringLiteral("acknowledged")); // equal time lets it in
    test::run(w.store->applyRemote(
        pulled(QStringLiteral("r"), QStringLiteral("old"), t1, QStringLiteral("2026-01-04T00:00:00Z"))));
    EXPECT_EQ(w.statusOf(QStringLiteral("r")), QStringLiteral("acknowledged"));

    // Missing status and creation time take "pending" and the device's time.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    test::run(w.store->applyRemote(QJsonObject{{"id", "bare"}}));
    const auto bare = w.stored(QStringLiteral("bare"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->text(QStringLiteral("status")), QStringLiteral("pending"));
    EXPECT_EQ(bare->text(QStringLiteral("clinic_id")), QStringLiteral("c1"));
    EXPECT_GE(bare->dateTime(QStringLiteral("created_at")), before);

    // A pulled soft deletion is kept and drops out of the list; a realtime deletion removes the row.
    QJsonObject soft = pulled(QStringLiteral("r"), QStringLiteral("pending"), t1, QStringLiteral("2026-01-06T00:00:00Z"));
    soft["deleted"] = true;
    test::run(w.store->applyRemote(soft));
    ASSERT_TRUE(w.stored(QStringLiteral("r")));
    const auto all = test::run(w.store->getAll());
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].id, QStringLiteral("bare"));
    test::run(w.store->applyRemote(QJsonObject{{"id", "r"}, {"__deleted", true}}));
    EXPECT_FALSE(w.stored(QStringLiteral("r")));

    EXPECT_THROW(test::run(w.store->applyRemote(QJsonObject{{"id", 1}})), std::exception);
    EXPECT_THROW(test::run(w.store->applyRemote(QJsonObject{{"id", "x"}, {"status", 3}})), std::exception);
    EXPECT_FALSE(w.stored(QStringLiteral("x")));
}
