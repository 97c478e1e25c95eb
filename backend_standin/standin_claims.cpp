#include "standin_claims.h"

#include <QUuid>

namespace standin {

ClaimsService::ClaimsService(Db &db, RowStore &rows) : db_(db), rows_(rows)
{
    db_.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS tamin_submissions(submission_id TEXT PRIMARY KEY, claim_id TEXT NOT NULL, "
        "clinic_id TEXT NOT NULL, reference TEXT NOT NULL, created_ms INTEGER NOT NULL)"));
}

Response ClaimsService::submit(const Request &request, const QString &clinicId)
{
    if (qgetenv("ORVIK_STANDIN_TAMIN") == "off")
        return functionError(503, QStringLiteral("tamin_not_configured"));
    const QJsonObject body = request.jsonObject();
    const QString submissionId = body.value(QStringLiteral("submissionId")).toString().trimmed();
    const QString claimId = body.value(QStringLiteral("claimId")).toString().trimmed();
    if (submissionId.isEmpty() || claimId.isEmpty())
        return functionError(400, QStringLiteral("bad_request"));
    const auto claim = rows_.get(QStringLiteral("insurance_claims"), claimId);
    if (!claim || claim->value(QStringLiteral("clinic_id")).toString() != clinicId)
        return functionError(404, QStringLiteral("claim_not_found"));

    const auto earlier = db_.query(
        QStringLiteral("SELECT claim_id, clinic_id, reference FROM tamin_submissions WHERE submission_id = ?"),
        {submissionId});
    if (!earlier.empty()) {
        const QVariantMap &row = earlier.front();
        if (row.value(QStringLiteral("claim_id")).toString() != claimId
            || row.value(QStringLiteral("clinic_id")).toString() != clinicId)
            return functionError(409, QStringLiteral("submission_conflict"));
        return jsonResponse(200,
                            QJsonObject{{QStringLiteral("ok"), true},
                                        {QStringLiteral("reference"), row.value(QStringLiteral("reference")).toString()},
                                        {QStringLiteral("duplicate"), true}});
    }
    const auto submission = rows_.get(QStringLiteral("claim_submissions"), submissionId);
    if (submission
        && (submission->value(QStringLiteral("clinic_id")).toString() != clinicId
            || submission->value(QStringLiteral("claim_id")).toString() != claimId))
        return functionError(409, QStringLiteral("submission_conflict"));
    const QString reference = QStringLiteral("TMN-") + QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper();
    db_.exec(QStringLiteral("INSERT INTO tamin_submissions(submission_id, claim_id, clinic_id, reference, created_ms) "
                            "VALUES(?, ?, ?, ?, ?)"),
             {submissionId, claimId, clinicId, reference, QDateTime::currentMSecsSinceEpoch()});
    // The answer goes onto the submission row, which reaches the device by pull. The device may not have
    // pushed its pending row yet: the row is then made here, and the push merges into it.
    QJsonObject row = submission.value_or(QJsonObject{{QStringLiteral("id"), submissionId},
                                                      {QStringLiteral("claim_id"), claimId},
                                                      {QStringLiteral("payer"), QStringLiteral("tamin")},
                                                      {QStringLiteral("clinic_id"), clinicId},
                                                      {QStringLiteral("deleted"), false}});
    row.insert(QStringLiteral("submission_ref"), reference);
    row.insert(QStringLiteral("submitted_at"), isoNow(rows_.now()));
    row.insert(QStringLiteral("response_status"), QStringLiteral("accepted"));
    row.insert(QStringLiteral("response_message"), QStringLiteral("Received and accepted"));
    rows_.put(QStringLiteral("claim_submissions"), row);
    return jsonResponse(200,
                        QJsonObject{{QStringLiteral("ok"), true},
                                    {QStringLiteral("reference"), reference},
                                    {QStringLiteral("duplicate"), false}});
}

} // namespace standin
