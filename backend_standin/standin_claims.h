#pragma once

#include "standin_db.h"
#include "standin_http.h"
#include "standin_rows.h"

namespace standin {

// "tamin-submit-claim": records one submission per submissionId (a repeat answers as the first did) and
// writes the insurer's answer onto that claim_submissions row, making the row when the device has not pushed
// it yet. With ORVIK_STANDIN_TAMIN=off it answers as a server without electronic submission (503).
class ClaimsService {
public:
    ClaimsService(Db &db, RowStore &rows);
    Response submit(const Request &request, const QString &clinicId);

private:
    Db &db_;
    RowStore &rows_;
};

} // namespace standin
