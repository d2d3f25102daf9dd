#include "popups/RateUsPopup.h"

std::unique_ptr<RateUsPopup> RateUsPopup::create() {
    return std::make_unique<RateUsPopup>();
}
