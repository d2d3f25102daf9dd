// The dead-end watch: a new position drops the old search; the new one is judged in slices.
#include "puzzle/model/DeadEndWatch.h"

bool DeadEndWatch::update(const Play& play, std::size_t work) {
    const DeadEnd before = shown_;
    Board now = play.board();
    if (!position_ || now != *position_) {
        position_ = std::move(now);
        judged_ = false;
        judge_.reset();
        shown_ = DeadEnd::None;
    }
    // A ball on its way belongs to the position already; the verdict waits until it is down.
    if (!judged_ && !play.busy()) {
        judge_.emplace(*position_, limits_);
        judged_ = true;
    }
    if (judge_) {
        switch (judge_->step(work)) {
        case Verdict::Pending:
            break;
        case Verdict::NoWayOut:
            shown_ = DeadEnd::UndoOrRestart;
            judge_.reset();
            break;
        case Verdict::NoWayOutUnlessOpened:
            shown_ = DeadEnd::OpenSpareStand;
            judge_.reset();
            break;
        case Verdict::Solvable:
        case Verdict::NotProven:
            judge_.reset();
            break;
        }
    }
    return shown_ != before;
}
