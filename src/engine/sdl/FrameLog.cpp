#include "engine/sdl/FrameLog.h"

#include <algorithm>
#include <cstring>

namespace tw::sdl {
namespace {

// Changed areas this close together are drawn as one.
constexpr int kMergeGap = 8;
// More changed areas than this, or more than this share of the frame, and the frame is drawn
// whole: each area costs a pass over the commands.
constexpr size_t kMostAreas = 24;
constexpr double kMostShare = 0.6;
// How far ahead in the earlier frame a command is looked for.
constexpr size_t kLookAhead = 64;

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
bool sameRect(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y;
}
bool sameQuad(const SoftQuad& a, const SoftQuad& b) {
    const tw::Affine &m = a.toFrame, &n = b.toFrame;
    return m.a == n.a && m.b == n.b && m.c == n.c && m.d == n.d && m.tx == n.tx && m.ty == n.ty &&
           a.tint == b.tint;
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r;
    SDL_UnionRect(&a, &b, &r);
    return r;
}

bool closeTo(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect grown{a.x - kMergeGap, a.y - kMergeGap, a.w + 2 * kMergeGap, a.h + 2 * kMergeGap};
    return SDL_HasIntersection(&grown, &b);
}

} // namespace

void FrameLog::clear() {
    commands_.clear();
    vertices_.clear();
    quads_.clear();
}

void FrameLog::add(DrawCommand c, const SDL_Rect& area) {
    SDL_Rect cut;
    if (!SDL_IntersectRect(&c.bounds, &area, &cut)) cut = {0, 0, 0, 0};
    if (c.clipped && !SDL_IntersectRect(&cut, &c.clip, &cut)) cut = {0, 0, 0, 0};
    c.bounds = cut;
    commands_.push_back(c);
}

bool FrameLog::same(const DrawCommand& a, const FrameLog& aLog, const DrawCommand& b) const {
    if (a.kind != b.kind || a.content != b.content || a.blend != b.blend ||
        a.clipped != b.clipped || (a.clipped && !sameRect(a.clip, b.clip)) ||
        !sameRect(a.bounds, b.bounds) || a.count != b.count || !(a.tint == b.tint))
        return false;
    switch (a.kind) {
    case DrawCommand::Kind::Copy:
        return sameRect(a.src, b.src) && sameRect(a.dst, b.dst) && a.angle == b.angle &&
               a.flip == b.flip;
    case DrawCommand::Kind::Fill:
        return sameRect(a.dst, b.dst);
    case DrawCommand::Kind::Geometry:
        for (size_t i = 0; i < 4 * a.count; ++i)
            if (!sameVertex(aLog.vertices_[a.first + i], vertices_[b.first + i])) return false;
        return true;
    case DrawCommand::Kind::Blend:
        for (size_t i = 0; i < a.count; ++i)
            if (!sameQuad(aLog.quads_[a.first + i], quads_[b.first + i])) return false;
        return true;
    }
    return false;
}

bool FrameLog::startChangesSince(const FrameLog& other, size_t n,
                                 std::vector<SDL_Rect>& out) const {
    out.clear();
    if (commands_.size() < n || other.commands_.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        const DrawCommand &was = other.commands_[i], &is = commands_[i];
        if (same(was, other, is)) continue;
        for (const SDL_Rect& r : {was.bounds, is.bounds})
            if (r.w > 0 && r.h > 0) out.push_back(r);
    }
    return true;
}

void FrameLog::copyStart(const FrameLog& from, size_t n) {
    commands_.assign(from.commands_.begin(),
                     from.commands_.begin() +
                         static_cast<long>(std::min(n, from.commands_.size())));
    vertices_ = from.vertices_;
    quads_.clear(); // the start kept never holds a batch of soft quads
}

std::vector<SDL_Rect> FrameLog::changesSince(const FrameLog& before, const SDL_Rect& area) const {
    // Pair the commands of the two frames in order; a pixel that no unpaired command touches
    // is drawn by the same commands in the same order in both, so it keeps its colour.
    std::vector<SDL_Rect> changed;
    auto mark = [&](const SDL_Rect& r) {
        if (r.w > 0 && r.h > 0) changed.push_back(r);
    };
    const auto& old = before.commands_;
    size_t next = 0;
    for (const DrawCommand& c : commands_) {
        size_t found = old.size();
        for (size_t k = next; k < old.size() && k < next + kLookAhead; ++k)
            if (same(old[k], before, c)) {
                found = k;
                break;
            }
        if (found == old.size()) {
            mark(c.bounds);
            continue;
        }
        for (size_t k = next; k < found; ++k) mark(old[k].bounds);
        next = found + 1;
    }
    for (size_t k = next; k < old.size(); ++k) mark(old[k].bounds);

    // A few areas, each the union of the changes close together.
    std::vector<SDL_Rect> areas;
    for (SDL_Rect r : changed) {
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < areas.size(); ++i)
                if (closeTo(areas[i], r)) {
                    r = unite(r, areas[i]);
                    areas.erase(areas.begin() + static_cast<long>(i));
                    merged = true;
                    break;
                }
        }
        areas.push_back(r);
    }
    double covered = 0;
    for (const SDL_Rect& r : areas) covered += double(r.w) * r.h;
    if (areas.size() > kMostAreas || covered > kMostShare * double(area.w) * area.h) return {area};
    return areas;
}

} // namespace tw::sdl
