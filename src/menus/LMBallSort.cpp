#include "menus/LMBallSort.h"

std::unique_ptr<LMBallSort> LMBallSort::create() { return std::make_unique<LMBallSort>(); }

std::unique_ptr<tw::Scene> LMBallSort::scene() {
    auto scene = std::make_unique<tw::Scene>();
    scene->addChild(create());
    return scene;
}
