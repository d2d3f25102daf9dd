// The renderer's images: decoded from the image set of the frame's density when first drawn or
// when a scene that shows them comes on, held while a node of the running scenes names them; those
// of the screen left last are kept in a small cache, the oldest let go first when it is full.
#include "engine/sdl/SdlRenderer.h"

#include "engine/Log.h"

#include <SDL_image.h>

#include <algorithm>

namespace tw::sdl {
namespace {
// The bytes of a picture of w × h pixels.
size_t bytesOf(int w, int h) {
    return static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)) * 4;
}
} // namespace

size_t SdlRenderer::bytesHeld(const Texture& t) {
    size_t bytes = !t.texture  ? 0
                   : t.uniform ? bytesOf(t.pixels->w, t.pixels->h)
                               : bytesOf(t.width, t.height);
    if (t.margined) bytes += bytesOf(t.width, t.height + 2 * kMargin);
    for (const auto& [size, copy] : t.scaled) {
        const auto [w, h, tint] = size;
        if (copy.texture) bytes += copy.tileW > 0 ? bytesOf(copy.tileW, copy.tileH) : bytesOf(w, h);
        if (copy.margined) bytes += bytesOf(w, h + 2 * kMargin);
    }
    return bytes;
}

SdlRenderer::Texture SdlRenderer::decode(const std::string& name) {
    Texture t;
    auto path = resources_ ? resources_->imagePathOf(name, density_) : std::filesystem::path{};
    std::error_code ec;
    if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
        ++decodes_;
        if (SDL_Surface* s = IMG_Load(path.string().c_str())) {
            t = makeTexture(s);
            SDL_FreeSurface(s);
        }
        if (!t.texture) tw::log("cannot load image \"%s\": %s", name.c_str(), SDL_GetError());
    } // a missing image is already reported by Resources when its size is asked
    return t;
}

SdlRenderer::Texture* SdlRenderer::image(const std::string& name) {
    auto it = images_.find(name);
    if (it == images_.end()) {
        auto recent = std::find_if(recent_.begin(), recent_.end(),
                                   [&](const Recent& r) { return r.name == name; });
        Texture t;
        if (recent != recent_.end() && recent->texture.texture) {
            t = std::move(recent->texture);
        } else {
            t = decode(name);
            // Let go of past the cache's limits: its copies are made again as they were.
            if (recent != recent_.end() && t.texture) t.scaled = std::move(recent->texture.scaled);
        }
        if (recent != recent_.end()) recent_.erase(recent);
        it = images_.emplace(name, std::move(t)).first;
    }
    return it->second.texture ? &it->second : nullptr;
}

void SdlRenderer::useImages(const std::vector<std::string>& names,
                            const std::vector<std::string>& shown) {
    auto named = [&](const std::string& name) {
        return std::binary_search(names.begin(), names.end(), name);
    };
    bool released = false;
    for (auto it = images_.begin(); it != images_.end();) {
        if (named(it->first)) {
            ++it;
            continue;
        }
        // No frame draws it now: its scaled copies go, but not what they were (see end()).
        if (it->second.texture) {
            if (!released) released = true, ++releases_;
            dropCopies(it->second);
            recent_.push_front({it->first, std::move(it->second), releases_});
        }
        it = images_.erase(it);
    }
    // Named again: back from the cache (a hidden node's image too), or decoded when shown.
    for (auto it = recent_.begin(); it != recent_.end();) {
        if (it->texture.texture && named(it->name)) {
            images_.emplace(it->name, std::move(it->texture));
            it = recent_.erase(it);
        } else {
            ++it;
        }
    }
    for (const std::string& name : shown) image(name);
    trimRecent();
}

void SdlRenderer::trimRecent() {
    size_t count = 0, bytes = 0;
    for (const Recent& r : recent_)
        if (r.texture.texture) ++count, bytes += bytesHeld(r.texture);
    // Those of the screen left last stay, within the limits; the oldest go first. One drawn in
    // the last frames keeps what it was drawn at, so that it draws as it did if it comes back
    // (decoded again).
    for (auto it = recent_.end(); it != recent_.begin();) {
        --it;
        if (!it->texture.texture) continue;
        if (it->letGoAt == releases_ && count <= recentMost_ && bytes <= recentBytesMost_) break;
        bytes -= bytesHeld(it->texture);
        --count;
        letGo(it->texture);
    }
    forgetEmptyRecent();
}

void SdlRenderer::forgetEmptyRecent() {
    std::erase_if(recent_,
                  [](const Recent& r) { return !r.texture.texture && r.texture.scaled.empty(); });
}

tw::ImageCounts SdlRenderer::imageCounts() const {
    tw::ImageCounts counts;
    for (const auto& [name, t] : images_)
        if (t.texture) ++counts.inUse, counts.bytes += bytesHeld(t);
    for (const Recent& r : recent_)
        if (r.texture.texture) ++counts.recent, counts.bytes += bytesHeld(r.texture);
    counts.decodes = decodes_;
    return counts;
}

} // namespace tw::sdl
