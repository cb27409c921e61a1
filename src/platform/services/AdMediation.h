#pragma once
// A stand-in for an ad-mediation library: no network, a house advert instead.
// After Initialize an interstitial becomes available after a random latency;
// showing it covers the game for a few seconds, then the closing callback runs
// with the advertiser's name and the next advert starts loading. Time is real
// time, fed by Update(dtSeconds) from the frame loop, so a paused game (time
// scale near 0) still sees its advert close. Headless, the advert simply runs
// out; the window layer may draw it (Showing()) and close it early (Close()).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nw {

struct AdMediationSettings {
    // Real seconds from initialising (or from the last advert closing) until the
    // next interstitial is available: uniform between min and max.
    float availabilityLatencyMin = 0.5f;
    float availabilityLatencyMax = 2.0f;
    // Never becomes available: exercises the game's give-up after 2.7 s.
    bool neverAvailable = false;
    float advertSeconds = 5.0f;  // how long an advert stays on screen
    std::vector<std::string> advertisers = {"Nightward House Ads"};
};

class AdMediation {
public:
    using ClosedCallback = std::function<void(const std::string& advertiser)>;
    using DebugWriter = std::function<void(std::string_view line)>;

    static void Configure(const AdMediationSettings& settings);
    static const AdMediationSettings& Settings();

    // Starts loading adverts; again after a new consent decision is harmless.
    static void Initialize();
    static bool IsInitialized();

    static bool IsInterstitialAvailable();
    // Shows the available interstitial; false (and nothing shown) when none is.
    static bool ShowInterstitial(ClosedCallback onClosed);
    static bool IsShowing();
    static const std::string& ShowingAdvertiser();
    static float ShowingSecondsLeft();
    // The advert's close button.
    static void Close();

    // Real seconds since the last call; negative or non-finite counts as 0.
    static void Update(float realDeltaSeconds);

    // Debug mode: the library logs its own steps, and callers add lines through DebugText.
    static void SetDebug(bool on);
    static bool IsDebug();
    // Writes a line on screen. Until the UI installs a writer the lines are kept
    // (the last 20) for DebugLines().
    static void DebugText(std::string_view line);
    static void SetDebugWriter(DebugWriter writer);
    static const std::vector<std::string>& DebugLines();

    // The consent to personalised adverts, kept in a small file so that it
    // survives restarts. Until set: Application::PersistentDataPath() / "ad-consent".
    static bool HasConsentDecision();
    static std::optional<bool> ConsentDecision();
    static void SetConsent(bool consent);
    static void SetConsentFile(const std::filesystem::path& path);
    static std::filesystem::path ConsentFile();

    // Back to the state at start-up, keeping nothing but the consent file (tests).
    static void Reset();
};

}  // namespace nw
