/*
 * Simulates an ad library as a small state machine over one process-wide State: loading,
 * available, showing, then loading again. Initialize starts the first load, Update counts down
 * either the load or the advert on screen, ShowInterstitial takes an available advert, and Close
 * ends it, starts the next load and calls back. Until Initialize has run, no advert becomes
 * available. The consent decision is a separate part, read from its file at the first question and
 * then answered from memory. Nothing locks the state, so the calls have to come from one thread.
 */
#include "platform/services/AdMediation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RegularFile.h"
#include "platform/services/Application.h"

namespace nw {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kKeptDebugLines = 20;

struct State {
    AdMediationSettings settings;
    bool initialized = false;
    // Not true together with showing: ShowInterstitial clears this as it sets the other, and
    // Update does no loading during an advert.
    bool available = false;
    float loadSecondsLeft = 0;  // until the next advert is available
    bool showing = false;
    std::string advertiser;
    float showSecondsLeft = 0;
    AdMediation::ClosedCallback onClosed;
    bool debug = false;
    AdMediation::DebugWriter debugWriter;
    std::vector<std::string> debugLines;
    std::optional<fs::path> consentFile;
    bool consentRead = false;
    std::optional<bool> consent;
};

State& S() {
    static State state;
    return state;
}

void DebugLog(const std::string& line) {
    if (S().debug) Log("AdMediation: " + line);
}

void StartLoading() {
    State& s = S();
    s.available = false;
    // Keeps the range ordered and non-negative: -1 and 2 give 0 to 2, while 3 and 1 give 1 to 1.
    const float lo = std::max(0.0f, std::min(s.settings.availabilityLatencyMin, s.settings.availabilityLatencyMax));
    const float hi = std::max(lo, s.settings.availabilityLatencyMax);
    s.loadSecondsLeft = Random::Range(lo, hi);
    DebugLog(s.settings.neverAvailable ? "loading an interstitial that never arrives"
                                       : "loading an interstitial, ready in " + std::to_string(s.loadSecondsLeft) + " s");
}

// The file holds "1" or "0"; written whole through a temporary file and a rename.
void ReadConsent() {
    State& s = S();
    if (s.consentRead) return;
    // Set before the attempt, so a missing or bad file is tried once, not at each question;
    // SetConsentFile clears it.
    s.consentRead = true;
    s.consent.reset();
    // Only a regular file, never through a link, and never blocking on a FIFO.
    const RegularFile file = ReadRegularFile(AdMediation::ConsentFile(), 64, FileLinks::Refuse);
    // A file that cannot be opened counts as no decision yet, the normal case on a first run, so
    // nothing is logged.
    if (file.failure == RegularFile::Failure::Open) return;
    std::istringstream in(file.bytes);
    std::string value;
    in >> value;
    if (value == "1" || value == "0")
        s.consent = value == "1";
    else
        Log("AdMediation: consent file " + AdMediation::ConsentFile().string() + " is unreadable; asking again");
}

bool WriteConsent(bool consent) {
    const fs::path path = AdMediation::ConsentFile();
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // A new file of a name unique to this process: never an existing file, never through a link.
    fs::path temp = path;
    temp += "." + std::to_string(::getpid()) + ".tmp";
    ::unlink(temp.c_str());  // left by an earlier process of the same id; unlink removes a link, not its target
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    if (ok) {
        const char text[] = {consent ? '1' : '0', '\n'};
        // Flushed before the rename, so the final name does not come to point at contents that
        // have not reached the disk.
        ok = ::write(fd, text, sizeof text) == static_cast<ssize_t>(sizeof text) && ::fsync(fd) == 0;
        // close comes first in the test so that the descriptor is released even after a failed
        // write.
        ok = ::close(fd) == 0 && ok;
    }
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        Log("AdMediation: cannot store the consent decision in " + path.string());
    }
    return ok;
}

}  // namespace

void AdMediation::Configure(const AdMediationSettings& settings) {
    S().settings = settings;
    // ShowInterstitial picks by index from this list, so it must not be empty; the built-in list
    // fills in.
    if (S().settings.advertisers.empty()) S().settings.advertisers = AdMediationSettings{}.advertisers;
    // Restarts a load in progress with the new latency; an advert already available or showing is
    // left as it is.
    if (S().initialized && !S().available && !S().showing) StartLoading();
}

const AdMediationSettings& AdMediation::Settings() { return S().settings; }

void AdMediation::Initialize() {
    if (S().initialized) {
        DebugLog("initialised again");
        return;
    }
    S().initialized = true;
    DebugLog("initialised");
    StartLoading();
}

bool AdMediation::IsInitialized() { return S().initialized; }

bool AdMediation::IsInterstitialAvailable() { return S().initialized && S().available && !S().showing; }

bool AdMediation::ShowInterstitial(ClosedCallback onClosed) {
    if (!IsInterstitialAvailable()) {
        DebugLog("show asked with no interstitial available");
        return false;
    }
    State& s = S();
    s.available = false;
    s.showing = true;
    const auto& names = s.settings.advertisers;
    s.advertiser = names[static_cast<std::size_t>(Random::Range(0, static_cast<int>(names.size())))];
    // Zero or less ends the advert at the next Update, not inside this call.
    s.showSecondsLeft = std::max(0.0f, s.settings.advertSeconds);
    s.onClosed = std::move(onClosed);
    DebugLog("showing an advert by " + s.advertiser);
    return true;
}

bool AdMediation::IsShowing() { return S().showing; }

const std::string& AdMediation::ShowingAdvertiser() { return S().advertiser; }

float AdMediation::ShowingSecondsLeft() { return S().showing ? S().showSecondsLeft : 0.0f; }

void AdMediation::Close() {
    State& s = S();
    if (!s.showing) return;
    // The state is cleared and the callback moved out before it runs, so a nested Close returns at
    // once and nothing here touches the state afterwards.
    s.showing = false;
    const std::string advertiser = std::exchange(s.advertiser, {});
    ClosedCallback callback = std::exchange(s.onClosed, {});
    DebugLog("advert by " + advertiser + " closed");
    StartLoading();
    // Last: the callback may well ask for the next advert.
    if (callback) callback(advertiser);
}

void AdMediation::Update(float realDeltaSeconds) {
    State& s = S();
    const float dt = std::isfinite(realDeltaSeconds) && realDeltaSeconds > 0 ? realDeltaSeconds : 0.0f;
    if (s.showing) {
        s.showSecondsLeft -= dt;
        if (s.showSecondsLeft <= 0) Close();
        // An advert's last step does not count towards the next load, which begins with the
        // following Update.
        return;
    }
    if (!s.initialized || s.available || s.settings.neverAvailable) return;
    s.loadSecondsLeft -= dt;
    if (s.loadSecondsLeft <= 0) {
        s.available = true;
        DebugLog("interstitial available");
    }
}

void AdMediation::SetDebug(bool on) { S().debug = on; }

bool AdMediation::IsDebug() { return S().debug; }

void AdMediation::DebugText(std::string_view line) {
    State& s = S();
    if (s.debugWriter) {
        s.debugWriter(line);
        return;
    }
    s.debugLines.emplace_back(line);
    if (s.debugLines.size() > kKeptDebugLines) s.debugLines.erase(s.debugLines.begin());
}

void AdMediation::SetDebugWriter(DebugWriter writer) { S().debugWriter = std::move(writer); }

const std::vector<std::string>& AdMediation::DebugLines() { return S().debugLines; }

bool AdMediation::HasConsentDecision() {
    ReadConsent();
    return S().consent.has_value();
}

std::optional<bool> AdMediation::ConsentDecision() {
    ReadConsent();
    return S().consent;
}

void AdMediation::SetConsent(bool consent) {
    // Marks the file as read, so a later question does not replace this decision with the stored
    // one.
    S().consentRead = true;
    S().consent = consent;  // holds for this run even if the file cannot be written
    WriteConsent(consent);
    DebugLog(std::string("consent stored: ") + (consent ? "yes" : "no"));
}

void AdMediation::SetConsentFile(const fs::path& path) {
    S().consentFile = path;
    S().consentRead = false;
}

fs::path AdMediation::ConsentFile() {
    return S().consentFile ? *S().consentFile : Application::PersistentDataPath() / "ad-consent";
}

// The consent file stays on disk, but a path given to SetConsentFile is dropped with the rest, so
// the default path applies again.
void AdMediation::Reset() { S() = State{}; }

}  // namespace nw
