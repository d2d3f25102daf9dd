// What the game asks of the page it runs in: the address's options, the colour around the
// portrait frame, links in a new tab, vibration, the end of the game, and the files the page
// still has to fetch. Only the browser build has these; each call is a small piece of JavaScript.
#pragma once

#include <string>

namespace tw::web {

// The value of NAME in the page address's query ("?ads=none" gives "none"), or "" when absent.
std::string queryValue(const std::string& name);

// Paints the page around the portrait frame in the main colour of the given background image
// (an asset name such as "bg_1.png"), so that the frame sits in the skin's colour.
void setSurround(const std::string& backgroundImage);

// The frame the page has chosen, in device pixels (0 × 0 when it has not said).
void pageFrame(int& width, int& height);
// Seconds the page has shown the splash's pictures before the game started.
double splashShownFor();
// The game has drawn its first frame past the splash: the canvas takes the page's splash's place.
void gameShown();

// Opens the address in a new tab, detached from the game's page.
bool openInNewTab(const std::string& url);
void vibrate(int milliseconds);

// The game has ended (the quit prompt's Yes): the page leaves for where the player came from.
void pageQuit();

// The page fetches the files the first screens do not need while the game runs. If the game
// needs one of them before it has arrived, this fetches it at once, so that no screen is ever
// built from a missing image. Returns false when the file is not one the page knows of.
bool fetchNow(const std::string& file);
// True while the page is still fetching FILE in the background.
bool pending(const std::string& file);
// The menu has come up and takes taps: the page starts fetching the files the first screens do
// not need (it holds them back until then, so that they never compete with the first screens').
void menuTakesTaps();

} // namespace tw::web
