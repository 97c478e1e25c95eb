#pragma once

namespace orvik {

// The patient's record ("PatientProfilePage" at "/patients/:id", also in the list's detail pane) and the
// services of the medical alerts banner that other screens show too.
void registerPatientProfilePages();

} // namespace orvik
