#pragma once

namespace orvik {

// How images of an imaging device reach the application.
enum class CaptureMethod {
    twain, // acquired through a TWAIN driver
    hotFolder, // picked up from a folder the vendor's software writes to
    dicomStoreScp, // sent by the device to the application's DICOM receiver
    dicomWorklist, // the device takes its orders from a DICOM worklist
    vendorSdk, // only through the vendor's own programming interface
};

} // namespace orvik
