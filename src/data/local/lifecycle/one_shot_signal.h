#pragma once

// The one-shot completion moved to core/async; this name stays for includes written before the move.
#include "core/async/one_shot.h"
