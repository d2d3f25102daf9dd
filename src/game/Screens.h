// Every screen of the game wired into the app: the full screens the navigator goes to and the
// overlays that open over them. The only place that knows all the screens.
#pragma once

class App;

// Fills in the app's navigator and overlays with the screens' own factories. Start-up needs them
// before the splash runs: the program calls this once, each test for its own fresh App.
void installScreens(App& app);
