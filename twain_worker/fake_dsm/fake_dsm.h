#pragma once

// A data source manager of our own for tests, set up by the scenario file named in
// ORVIK_FAKE_DSM_SCENARIO. Lines of the scenario:
//   absent                     (in-process build only) no manager is installed
//   log <path>                 append every triplet and its return code to this file
//   opendsm fail | closedsm fail | opends fail (an empty name opens the first source)
//   userselect success | cancel
//   crash getfirst             an access violation inside MSG_GETFIRST
//   generate <n>               n sources "Source 1" .. "Source n", version 1.0, manufacturer "Fake"
//   source <name>|<major>|<minor>|<info>|<manufacturer>   one source; \xHH stands for a byte
// The acquisition (numbers in decimal or 0x hex):
//   set <cap> fail             MSG_SET of the capability fails
//   current <cap> <value>      MSG_GETCURRENT answers this one value, whatever was set
//   current <cap> enum <index> <v>,<v>,...   ... an enumeration of 16-bit items at that current index
//   current <cap> fail         MSG_GETCURRENT fails (else it answers the value last set, or fails)
//   enableds fail
//   window <left> <top> <width> <height> ignoreclose|closerequest   a visible window from MSG_ENABLEDS
//   event xferready|closereq|closeok|none [<ms>]   the source's signal after MSG_ENABLEDS, at once or by a timer
//   foreign <n>                n messages that are not the source's, posted before its signal
//   imageinfo <w> <h> <bpp> <pixel> <planar> <compression> | imageinfo fail
//   setupmem <min> <max> <preferred> | setupmem fail
//   memxfer [rows=<n>] [deliver=<rows>] [last=<rc>] [byteswritten=<n>] [bytesperrow=<n>] [cancelat=<block>]
//                              strips of `rows` rows (default: as many as the buffer holds) until `deliver`
//                              rows (default: all) went, the last one with rc `last` (default 6)
//   crash memxfer              an access violation inside DAT_IMAGEMEMXFER
//   native [rc=<n>] [null]     the native transfer's return code (default 6), or no handle
//   dib bits=<n> width=<n> height=<n> [clrused=<n>] [palette=grey|colour] [max=<v>] [compression=<n>]
//       [bisize=<n>] [size=<bytes>]   the native bitmap (see fake_dsm_layout.h for its pixels)
//   endxfer <count>            the Count MSG_ENDXFER answers
// The call log has one line a triplet, "<group>/<dat>/0x<msg> <rc>", with " cap=0x<cap>" on capability calls.
// Its record offsets are its own (fake_dsm_layout.h).

#include <cstdint>

namespace fake_dsm {

std::uint16_t entry(void *origin, void *destination, std::uint32_t group, std::uint16_t argumentType,
                    std::uint16_t message, void *data);

// False when the scenario says "absent": the in-process loader then finds no manager.
bool present();

} // namespace fake_dsm
