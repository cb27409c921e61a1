#pragma once
// Keeps a run answerable: SIGTERM and SIGINT quit at the next frame (a second
// one, while the first waits for a frame that never comes, ends the process),
// and a watchdog thread logs a frame that takes longer than its limit, with
// the frame's number, scene and what it was doing.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace nw::app {

// Installs the handlers once; later calls do nothing.
void InstallQuitSignals();
// A quit signal arrived (and says which); cleared by ClearQuitSignal (tests).
int QuitSignal();
void ClearQuitSignal();

class FrameWatchdog {
public:
    explicit FrameWatchdog(double limitSeconds = 5.0);
    ~FrameWatchdog();
    FrameWatchdog(const FrameWatchdog&) = delete;
    FrameWatchdog& operator=(const FrameWatchdog&) = delete;

    // A frame starts; the scene name is copied (the watchdog reads it from its thread).
    void BeginFrame(long long frame, const std::string& scene);
    // What the frame does now: a string with static storage ("world step").
    void Doing(const char* what) { doing_.store(what); }
    // The frame is over; an idle watchdog says nothing however long the wait.
    void EndFrame();
    // Frames logged as slow so far.
    int Reports() const { return reports_.load(); }

private:
    void Run();

    const double limit_;
    std::atomic<const char*> doing_{"starting"};
    std::atomic<int> reports_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool inFrame_ = false;
    bool reported_ = false;
    bool stop_ = false;
    long long frame_ = 0;
    std::string scene_;
    std::chrono::steady_clock::time_point started_;
    std::thread thread_;  // last: starts once the rest exists (not in the browser build)
};

}  // namespace nw::app
