#pragma once

#include "data/documents/patient_summary_pdf.h"

namespace orvik {

// The 3D chart picture of the profile's summary PDF: the patient's records in the clinic's numbering.
PatientSummaryPdf::ChartPicture summaryChartPicture(bool persian);

// The patient's record ("PatientProfilePage" at "/patients/:id", also in the list's detail pane) and the
// services of the medical alerts banner that other screens show too.
void registerPatientProfilePages();

} // namespace orvik
