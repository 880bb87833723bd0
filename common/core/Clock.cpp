/*
 * Supplies the default clock behind clock(), built on the steady clock and Qt's event loop.
 * setClock replaces it, and nullptr restores it. EventPacer reaches time and event handling only
 * through whichever clock is current.
 */
#include "core/Clock.h"

#include <QCoreApplication>
#include <chrono>
#include <thread>

namespace vtl {

namespace {

class SystemClock : public Clock {
public:
    int64_t nowMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void sleepMs(int64_t ms) override {
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    void processEvents() override {
        if (!QCoreApplication::instance()) return;
        QCoreApplication::processEvents(HeldUserInput::active() ? QEventLoop::ExcludeUserInputEvents
                                                                : QEventLoop::AllEvents);
    }
};

SystemClock systemClock;
Clock* current = &systemClock;

}  // namespace

Clock& clock() { return *current; }

void EventPacer::step() {
    const int64_t now = clock().nowMs();
    if (!first_ && now - last_ < stepMs_) return;
    first_ = false;
    clock().processEvents();
    // Reads the time again after handling events, so the next gap starts when handling ended.
    // Example: with stepMs 50 and handling that ends at 1020, a step at 1060 returns early and one
    // at 1070 handles events.
    last_ = clock().nowMs();
}

void setClock(Clock* clock) { current = clock ? clock : &systemClock; }

}  // namespace vtl
