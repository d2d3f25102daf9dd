#include "web/WebStorage.h"

#include "engine/Log.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

// Entries are "tintwell:FILE" holding the file's bytes one per character, and "tintwell#generation"
// naming the save that wrote them. The result is a malloc'd message, empty on success.
// clang-format off
EM_JS(char*, tw_store_io, (int save, const char* dirPtr), {
    var dir = UTF8ToString(dirPtr);
    var prefix = "tintwell:", genKey = "tintwell#generation";
    function result(text) {
        var n = lengthBytesUTF8(text) + 1, p = _malloc(n);
        stringToUTF8(text, p, n);
        return p;
    }
    // The line over the game when progress cannot be kept: "blocked", "full", "other-tab", or
    // null once a save has gone through.
    function line(kind) {
        if (Module.twStoreLine) Module.twStoreLine(kind);
    }
    function plainName(name) {
        return name.length > 0 && name.indexOf("/") < 0 && name !== "." && name !== "..";
    }
    var ls;
    try {
        ls = window.localStorage;
        if (!ls) throw new Error("no localStorage");
    } catch (e) {
        line("blocked");
        return result("the browser keeps no storage for this page (" + e.message + ")");
    }
    try {
        if (!save) {
            try { FS.mkdirTree(dir); } catch (e) {}
            var restored = 0;
            for (var i = 0; i < ls.length; ++i) {
                var key = ls.key(i);
                if (key === null || key.indexOf(prefix) !== 0) continue;
                var name = key.substring(prefix.length);
                if (!plainName(name)) continue;
                var text = ls.getItem(key) || "", bytes = new Uint8Array(text.length);
                for (var j = 0; j < text.length; ++j) bytes[j] = text.charCodeAt(j) & 255;
                FS.writeFile(dir + "/" + name, bytes);
                ++restored;
            }
            Module.twStoreGeneration = ls.getItem(genKey);
            return result("");
        }
        if (Module.twStoreBlocked) {
            line("other-tab");
            return result(Module.twStoreBlocked);
        }
        if (ls.getItem(genKey) !== Module.twStoreGeneration) {
            Module.twStoreBlocked = "another tab of the game has saved since this one started; " +
                "this tab's changes are not stored, so as not to overwrite that tab's progress";
            line("other-tab");
            return result(Module.twStoreBlocked);
        }
        var files = {}, changed = false;
        FS.readdir(dir).forEach(function(name) {
            if (!plainName(name) || name.slice(-4) === ".tmp") return;
            var path = dir + "/" + name;
            if (!FS.isFile(FS.stat(path).mode)) return;
            var bytes = FS.readFile(path), parts = [];
            for (var k = 0; k < bytes.length; k += 8192)
                parts.push(String.fromCharCode.apply(null, bytes.subarray(k, k + 8192)));
            files[prefix + name] = parts.join("");
        });
        var stale = [];
        for (var i = 0; i < ls.length; ++i) {
            var key = ls.key(i);
            if (key !== null && key.indexOf(prefix) === 0 && !(key in files)) stale.push(key);
        }
        for (var key in files) if (ls.getItem(key) !== files[key]) changed = true;
        if (!changed && stale.length === 0) return result("");
        // A save that the browser refuses part way (its storage is full) is undone, so that the
        // stored copy is always one whole save; nothing else is removed to make room.
        var before = [];
        try {
            for (var key in files) {
                if (ls.getItem(key) === files[key]) continue;
                before.push([key, ls.getItem(key)]);
                ls.setItem(key, files[key]);
            }
            stale.forEach(function(key) {
                before.push([key, ls.getItem(key)]);
                ls.removeItem(key);
            });
            var generation = Date.now().toString(36) + "-" + Math.random().toString(36).substring(2);
            ls.setItem(genKey, generation);
            Module.twStoreGeneration = generation;
        } catch (e) {
            before.reverse().forEach(function(b) {
                try {
                    if (b[1] === null) ls.removeItem(b[0]);
                    else ls.setItem(b[0], b[1]);
                } catch (ignored) {}
            });
            throw e;
        }
        line(null);
        return result("");
    } catch (e) {
        var full = e && (e.name === "QuotaExceededError" || e.code === 22);
        line(full ? "full" : "blocked");
        return result("the browser refused to store the settings (" + (e.name || "") + ": " +
                      e.message + ")");
    }
});
// A save the store itself could not make (its folder in the page's memory): the line says so.
EM_JS(void, tw_store_failed, (), {
    if (Module.twStoreLine) Module.twStoreLine("blocked");
});
// clang-format on

namespace tw::web {
namespace {
std::string storeIo(bool save, const std::filesystem::path& dir) {
    char* message = tw_store_io(save ? 1 : 0, dir.c_str());
    std::string text = message ? message : "";
    std::free(message);
    return text;
}
} // namespace

std::filesystem::path restoreFolder(const std::filesystem::path& dir) {
    std::string error = storeIo(false, dir);
    if (!error.empty())
        tw::log("settings: %s; progress lasts only while the page is open", error.c_str());
    return dir;
}

bool saveFolder(const std::filesystem::path& dir) {
    // The same refusal comes back at every flush; the log says it once.
    static std::string lastError;
    std::string error = storeIo(true, dir);
    if (error != lastError && !error.empty())
        tw::log("settings: not saved in the browser: %s", error.c_str());
    // Success clears this, so the same error is logged again if it returns later.
    lastError = error;
    return error.empty();
}

WebSettings::WebSettings(const std::filesystem::path& dir) : FileSettings(restoreFolder(dir)) {
    onSaveFailed = [](const std::filesystem::path&, const std::string&) { tw_store_failed(); };
}

bool WebSettings::flush() {
    // When the file itself could not be written, the browser's copy stays as it was.
    if (!FileSettings::flush()) return false;
    return saveFolder(path().parent_path());
}

} // namespace tw::web
