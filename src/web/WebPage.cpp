/*
 * Carries the game's requests to the page and brings the answers back, through small JavaScript
 * functions that mostly call optional hooks on Module. A hook the page has not set makes its call
 * do nothing or answer 0. Strings go in as pointers that JavaScript decodes during the call; the
 * one string that comes back is malloc'd, and the C++ side frees it.
 */
#include "web/WebPage.h"

#include <emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(char*, tw_query_value, (const char* name), {
    var v = new URLSearchParams(location.search).get(UTF8ToString(name)) || "";
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});
EM_JS(void, tw_set_surround, (const char* image), {
    if (Module.twSetSurround) Module.twSetSurround(UTF8ToString(image));
});
// One number per call, so `height` picks the side; the 0 for a page without twFrame sends main()
// to the canvas's own size.
EM_JS(int, tw_page_frame, (int height), {
    var f = Module.twFrame;
    return f ? (height ? f.height : f.width) : 0;
});
EM_JS(double, tw_splash_shown_for, (), {
    return Module.twSplashShownFor ? Module.twSplashShownFor() : 0;
});
EM_JS(void, tw_game_shown, (), {
    if (Module.twShown) Module.twShown();
});
EM_JS(int, tw_open_tab, (const char* url), {
    var w = window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    // With noopener the call returns null even when the tab opened.
    return 1;
});
EM_JS(void, tw_vibrate, (int ms), {
    if (navigator.vibrate) navigator.vibrate(ms);
});
EM_JS(void, tw_page_quit, (), {
    if (Module.twQuit) Module.twQuit();
});
EM_JS(int, tw_fetch_now, (const char* file), {
    return Module.twFetchNow ? (Module.twFetchNow(UTF8ToString(file)) ? 1 : 0) : 0;
});
// Without the twPending hook no file counts as pending, so WebMain's beforeUse never calls
// fetchNow.
EM_JS(int, tw_pending, (const char* file), {
    return Module.twPending && Module.twPending(UTF8ToString(file)) ? 1 : 0;
});
EM_JS(void, tw_menu_takes_taps, (), {
    if (Module.twMenuTakesTaps) Module.twMenuTakesTaps();
});
// clang-format on

namespace tw::web {

std::string queryValue(const std::string& name) {
    // The buffer holds the UTF-8 bytes plus a terminator ("none" takes 5) and must be copied
    // before it is freed.
    char* v = tw_query_value(name.c_str());
    std::string value = v ? v : "";
    std::free(v);
    return value;
}

void setSurround(const std::string& backgroundImage) {
    tw_set_surround(backgroundImage.c_str());
}

void pageFrame(int& width, int& height) {
    width = tw_page_frame(0);
    height = tw_page_frame(1);
}

double splashShownFor() {
    return tw_splash_shown_for();
}

void gameShown() {
    tw_game_shown();
}

// True means the tab was asked for, not that it opened.
bool openInNewTab(const std::string& url) {
    return tw_open_tab(url.c_str()) != 0;
}

void vibrate(int milliseconds) {
    tw_vibrate(milliseconds);
}

void pageQuit() {
    tw_page_quit();
}

bool fetchNow(const std::string& file) {
    return tw_fetch_now(file.c_str()) != 0;
}

bool pending(const std::string& file) {
    return tw_pending(file.c_str()) != 0;
}

void menuTakesTaps() {
    tw_menu_takes_taps();
}

} // namespace tw::web
