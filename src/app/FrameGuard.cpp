#include "app/FrameGuard.h"

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"

namespace nw::app {

namespace {

volatile sig_atomic_t gQuitSignal = 0;

extern "C" void OnQuitSignal(int signal) {
    if (gQuitSignal != 0) {
        // Asked twice: the frame that would see the first never came.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    gQuitSignal = signal;
}

}  // namespace

void InstallQuitSignals() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = OnQuitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
        return true;
    }();
    (void)installed;
}

int QuitSignal() { return gQuitSignal; }
void ClearQuitSignal() { gQuitSignal = 0; }

namespace {
// NW_WATCHDOG_SECONDS: another limit (tests make it tiny); anything but a positive number is ignored.
double LimitFromEnvironment(double fallback) {
    const char* text = std::getenv("NW_WATCHDOG_SECONDS");
    if (!text) return fallback;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(value) && value > 0 && value < 1e6 ? value : fallback;
}
}  // namespace

FrameWatchdog::FrameWatchdog(double limitSeconds) : limit_(LimitFromEnvironment(limitSeconds)) {
#ifndef __EMSCRIPTEN__
    // The browser build has no threads (and a page's hung frame is the browser's to report).
    thread_ = std::thread([this] { Run(); });
#endif
}

FrameWatchdog::~FrameWatchdog() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void FrameWatchdog::BeginFrame(long long frame, const std::string& scene) {
    {
        const std::lock_guard lock(mutex_);
        inFrame_ = true;
        reported_ = false;
        frame_ = frame;
        if (scene_ != scene) scene_ = scene;
        started_ = std::chrono::steady_clock::now();
    }
    // No wake-up here: waking the watchdog every frame cost a fifth of a headless run in thread switches.
    // It polls instead, so a hang is seen at most one poll late.
    doing_.store("the frame's start");
}

void FrameWatchdog::EndFrame() {
    const std::lock_guard lock(mutex_);
    inFrame_ = false;
}

void FrameWatchdog::Run() {
    using Clock = std::chrono::steady_clock;
    const auto limit = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit_));
    const auto poll = std::clamp<Clock::duration>(limit / 2, std::chrono::milliseconds(1), std::chrono::milliseconds(250));
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (!inFrame_ || reported_) {
            wake_.wait_for(lock, poll);
            continue;
        }
        const auto due = started_ + limit;
        if (Clock::now() < due) {
            // The frame may end and another begin meanwhile: look again within a poll.
            wake_.wait_until(lock, std::min(due, Clock::now() + poll));
            continue;
        }
        reported_ = true;
        ++reports_;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f",
                      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count());
        Log("Watchdog: frame " + std::to_string(frame_) + " of " + scene_ + " has taken " + seconds +
            " s so far, in " + doing_.load());
    }
}

}  // namespace nw::app
