// A process that does nothing but save: it opens the store in the folder given, then raises a
// counter and flushes, over and over, until it is killed. Every flush writes the counter into
// many keys at once, so a file mixing two flushes would show. One byte on standard output says
// the first flush is done.
#include "engine/Log.h"
#include "engine/Settings.h"

#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    tw::setLogSink([](const std::string&) {});
    tw::FileSettings store(argv[1]);
    int32_t round = store.getInt("round");
    for (bool first = true;; first = false) {
        ++round;
        for (int k = 0; k < 100; ++k) store.setInt("copy_" + std::to_string(k), round);
        store.setInt("round", round);
        if (!store.flush()) return 1;
        if (first && ::write(1, "r", 1) != 1) return 1;
    }
}
