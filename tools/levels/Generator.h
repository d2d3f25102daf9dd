// Generator of the level catalogue: a fixed seed, so the same catalogue every time.
#pragma once

#include <ostream>

#include "puzzle/model/Catalogue.h"

// Builds the whole catalogue; progress goes to `log`.
Catalogue generateCatalogue(std::ostream& log);
