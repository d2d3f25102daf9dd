// Generator of the level catalogue.
#include "Generator.h"

Catalogue generateCatalogue(std::ostream& log) {
    log << "not yet\n";
    return builtinCatalogue();
}
