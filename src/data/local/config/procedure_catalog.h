#pragma once

// The catalogue is a domain value (the money and claim rules read it); the clinic configuration builds it.
#include "domain/catalogs/procedure_catalog.h"
