#include "core/errors/app_exception.h"
#include "domain/use_cases/ai/consult_use_cases.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

class FakeEtiology : public EtiologyRepository {
public:
    QCoro::Task<EtiologyCase> submitCase(EtiologyCaseInput input) override
    {
        received = input.presentingComplaint;
        if (fail)
            throw AppException(QStringLiteral("offline"));
        EtiologyCase c;
        c.id = QStringLiteral("e1");
        c.presentingComplaint = input.presentingComplaint;
        co_return c;
    }
    QCoro::Task<std::optional<EtiologyCase>> getCase(QString) override { co_return std::nullopt; }
    QCoro::Task<QList<EtiologyCase>> getRecentCases(int) override { co_return {}; }
    Stream<QList<EtiologyCase>> watchCasesForPatient(QString) override { return Stream<QList<EtiologyCase>>::just({}); }
    QCoro::Task<bool> saveImageUrl(QString, QString, QString) override { co_return false; }
    QCoro::Task<int> retryPendingImageUploads() override { co_return 0; }
    QString received;
    bool fail = false;
};

class FakePathology : public PathologyRepository {
public:
    QCoro::Task<PathologyCase> submitCase(PathologyCaseInput input) override
    {
        PathologyCase c;
        c.id = QStringLiteral("p1");
        c.patientId = input.patientId;
        co_return c;
    }
    QCoro::Task<std::optional<PathologyCase>> getCase(QString) override { co_return std::nullopt; }
    QCoro::Task<QList<PathologyCase>> getCasesForPatient(QString) override { co_return {}; }
    QCoro::Task<QList<PathologyCase>> getRecentCases(int) override { co_return {}; }
    Stream<QList<PathologyCase>> watchCasesForPatient(QString) override
    {
        return Stream<QList<PathologyCase>>::just({});
    }
    QCoro::Task<bool> saveImageUrl(QString, QString, QString) override { co_return false; }
    QCoro::Task<int> retryPendingImageUploads() override { co_return 0; }
};

} // namespace

TEST(ConsultUseCases, SubmitThroughTheirStoreAndPassFailuresOn)
{
    auto etiology = std::make_shared<FakeEtiology>();
    SubmitEtiologyCaseUseCase submitEtiology(etiology);
    EtiologyCaseInput input;
    input.patientId = QStringLiteral("pat");
    input.presentingComplaint = QStringLiteral("Swelling");
    EXPECT_EQ(test::run(submitEtiology.call(input)).id, QStringLiteral("e1"));
    EXPECT_EQ(etiology->received, QStringLiteral("Swelling"));
    etiology->fail = true;
    EXPECT_THROW(test::run(submitEtiology.call(input)), AppException);

    SubmitPathologyCaseUseCase submitPathology(std::make_shared<FakePathology>());
    PathologyCaseInput pathology;
    pathology.patientId = QStringLiteral("pat");
    EXPECT_EQ(test::run(submitPathology.call(pathology)).patientId, QStringLiteral("pat"));

    GenerateClinicalNoteUseCase note;
    test::run(note.call());
}
