#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameFixture.h"
#include "ads/AdService.h"
#include "ads/GDPRDialogue.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Application.h"
#include "platform/vr/VRRuntime.h"
#include "settings/Management.h"
#include "story/Stages.h"
#include "menus/TouchMenu.h"

namespace nw::test {
namespace {

// The settings object as the menu scene brings it, and the ad platform's clock
// driven as the frame loop drives it (real time, so a paused game still closes its advert).
class AdsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        AdMediation::Reset();
        AdMediation::SetConsentFile(dataDir / "ad-consent");
        AdMediationSettings platform;
        platform.availabilityLatencyMin = platform.availabilityLatencyMax = 0.5f;
        platform.advertSeconds = 3.0f;
        AdMediation::Configure(platform);
    }
    void TearDown() override {
        AdMediation::Reset();
        GameFixture::TearDown();
    }
    // A fresh settings object, as at the start of a run (the one before persists: it goes first).
    void LoadSettings(const std::string& adFields = "") {
        if (SceneObject* old = world.FindWithTag("Settings")) {
            world.Destroy(old);
            Frames(1);
        }
        Load(R"({"objects": [{"prefab": "SettingsObject", "components": [{"type": "AdService")" +
             (adFields.empty() ? "" : ", " + adFields) + "}]}]}");
        Frames(1);
        ads = world.FindWithTag<AdService>("Settings");
    }
    // Frames at 60 per second, the ad platform's clock ticking along.
    void Play(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            AdMediation::Update(world.GetTime().unscaledDeltaTime);
        }
    }
    void StoreConsent(const char* text) { std::ofstream(dataDir / "ad-consent") << text; }
    bool Mentions(std::string_view part) const {
        for (const std::string& line : log.Lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    SceneObject* Panel() { return world.FindWithTag("Settings")->FindChild("Canvas"); }

    AdService* ads = nullptr;
};

TEST_F(AdsTest, TheCapCountsWholeGameSecondsFromTheLastAttemptThatPassed) {
    StoreConsent("1");
    LoadSettings();
    ASSERT_NE(ads, nullptr);
    Play(10);
    ads->showInterstitial();  // the first of the run is never capped
    EXPECT_TRUE(log.Contains("Show Interstitial"));
    EXPECT_FALSE(Mentions("Ad Cap Limit"));
    EXPECT_FALSE(ads->firstAd);
    EXPECT_EQ(ads->secondsCounter, 0);
    Play(60);
    log.Clear();
    ads->showInterstitial();
    EXPECT_TRUE(log.Contains("Ad Cap Limit. Please wait 120 seconds."));
    EXPECT_EQ(ads->secondsCounter, 60);  // a refused attempt does not restart the clock
    Play(140);
    log.Clear();
    ads->showInterstitial();
    EXPECT_FALSE(Mentions("Ad Cap Limit"));
    EXPECT_TRUE(log.Contains("Show Interstitial"));
    EXPECT_EQ(ads->secondsCounter, 0);
}

TEST_F(AdsTest, TheShowRoutineWaitsForAnAdvertAndReportsItsClosing) {
    StoreConsent("1");
    LoadSettings();
    ads->showInterstitial();  // the platform needs 0.5 s to have one ready
    Play(0.3);
    EXPECT_FALSE(ads->adIsActive);
    Play(0.4);
    EXPECT_TRUE(log.Contains("Interstitial Available"));
    EXPECT_TRUE(ads->adIsActive);
    EXPECT_TRUE(AdMediation::IsShowing());
    AdMediation::SetDebug(true);
    Play(3.1);
    EXPECT_FALSE(ads->adIsActive);
    EXPECT_TRUE(log.Contains("Interstitial closed from: Nightward House Ads -> Resume Game "));
    ASSERT_FALSE(AdMediation::DebugLines().empty());
    EXPECT_EQ(AdMediation::DebugLines().back(), "Interstitial closed from: Nightward House Ads -> Resume Game ");
}

TEST_F(AdsTest, NoAdvertWithinTwentySevenPollsGivesUp) {
    StoreConsent("0");
    AdMediationSettings never;
    never.neverAvailable = true;
    AdMediation::Configure(never);
    LoadSettings();
    ads->showInterstitial();
    Play(2.6);
    EXPECT_FALSE(log.Contains("Cant reach ad server in desired time."));
    Play(0.2);
    EXPECT_TRUE(log.Contains("Cant reach ad server in desired time."));
    EXPECT_FALSE(ads->adIsActive);
}

TEST_F(AdsTest, ANewAttemptReplacesTheWaitingOne) {
    StoreConsent("1");
    AdMediationSettings never;
    never.neverAvailable = true;
    AdMediation::Configure(never);
    LoadSettings("\"AdCapSeconds\": 1");
    ads->showInterstitial();
    Play(2.0);
    ads->showInterstitial();  // restarts the 27 polls
    Play(1.5);
    EXPECT_FALSE(log.Contains("Cant reach ad server in desired time."));
    Play(1.3);
    EXPECT_EQ(log.Count("Cant reach ad server in desired time."), 1);
}

TEST_F(AdsTest, NoAttemptInVRPlayInTestModeOrWithAdvertsOff) {
    StoreConsent("1");
    LoadSettings();
    VRRuntime* vr = VRRuntime::Of(world);
    vr->LoadDeviceByName("cardboard");
    vr->SetDisplayEnabled(true);
    ads->showInterstitial();
    EXPECT_TRUE(log.Contains("Test Mode. No Ads possible."));
    EXPECT_FALSE(log.Contains("Show Interstitial"));
    EXPECT_TRUE(ads->firstAd);  // the cap was never reached
    vr->SetDisplayEnabled(false);
    log.Clear();
    ads->showInterstitial();
    EXPECT_TRUE(log.Contains("Show Interstitial"));

    LoadSettings("\"testMode\": true");
    log.Clear();
    ads->showInterstitial();
    EXPECT_TRUE(log.Contains("Test Mode. No Ads possible."));

    LoadSettings("\"AllowAds\": false");
    Frames(1);
    EXPECT_EQ(world.FindWithTag<AdService>("Settings"), nullptr);  // it removed itself
}

TEST_F(AdsTest, ConsentIsAskedOnceAndRemembered) {
    LoadSettings();
    EXPECT_TRUE(Panel()->ActiveSelf());
    EXPECT_FALSE(AdMediation::IsInitialized());  // waits for the answer
    world.FindWithTag<GDPRDialogue>("Settings")->BtnDecline();
    EXPECT_FALSE(Panel()->ActiveSelf());
    EXPECT_TRUE(AdMediation::IsInitialized());
    EXPECT_EQ(AdMediation::ConsentDecision(), std::optional<bool>(false));

    // The next run of the game: the decision is read back and nobody is asked.
    AdMediation::Reset();
    AdMediation::SetConsentFile(dataDir / "ad-consent");
    LoadSettings();
    EXPECT_FALSE(Panel()->ActiveSelf());
    EXPECT_TRUE(log.Contains("GDPR consent already set."));
    EXPECT_TRUE(AdMediation::IsInitialized());

    // Shown again from a menu, the same buttons store a new answer.
    world.FindWithTag<GDPRDialogue>("Settings")->_Canvas->SetActive(true);
    world.FindWithTag<GDPRDialogue>("Settings")->BtnAgree();
    EXPECT_FALSE(Panel()->ActiveSelf());
    AdMediation::Reset();
    AdMediation::SetConsentFile(dataDir / "ad-consent");
    EXPECT_EQ(AdMediation::ConsentDecision(), std::optional<bool>(true));
}

// Started past the menu in a viewer the screen dialogue could not be answered; in touch play it would sit
// over the controls and the pause menu. Either way it stays hidden, nothing is decided and no advert
// platform starts; the main menu asks when it opens.
class AdsPastTheMenuTest : public AdsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AdsPastTheMenuTest, TheQuestionIsLeftToTheMenu) {
    Load(GetParam());
    Frames(1);
    EXPECT_FALSE(Panel()->ActiveSelf());
    EXPECT_FALSE(AdMediation::HasConsentDecision());
    EXPECT_FALSE(AdMediation::IsInitialized());
    ASSERT_EQ(world.LoadSceneNow("MainMenu"), "");
    Frames(2);
    EXPECT_TRUE(Panel()->ActiveInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(
    Games, AdsPastTheMenuTest,
    ::testing::Values(R"({"objects": [{"prefab": "SettingsObject", "components": [{"type": "Settings", "useVR": true}]}]})",
                      R"({"objects": [{"prefab": "SettingsObject"}, {"name": "GameManager", "tag": "Management"}]})"),
    [](const ::testing::TestParamInfo<const char*>& each) { return each.index == 0 ? "viewer" : "touch_level"; });

TEST_F(AdsTest, ThePrivacyPolicyOpensTheAddressFromTheSettings) {
    std::string opened;
    Application::SetUrlLauncher([&](const std::string& url) {
        opened = url;
        return true;
    });
    LoadSettings();
    world.FindWithTag<GDPRDialogue>("Settings")->BtnPrivacyPolicy();
    Application::SetUrlLauncher({});
    EXPECT_EQ(opened, Application::Addresses().privacyPolicy);
    EXPECT_TRUE(Panel()->ActiveSelf());  // still waiting for an answer
}

// The three moments that ask: the phone death menu and the opening of "Level_3"
// here; the main menu's start of a game asks the same service.
TEST_F(AdsTest, TheDeathMenuAndLevelThreesOpeningAsk) {
    StoreConsent("1");
    ASSERT_EQ(world.LoadSceneNow("MainMenu"), "");
    Frames(1);
    ASSERT_EQ(world.LoadSceneNow("Level_1"), "");
    Frames(2);
    log.Clear();
    Stages* director = world.FindWithTag<Stages>("Management");
    director->NextStage(11);
    EXPECT_TRUE(log.Contains("Show Interstitial"));
    Seconds(0.4);
    EXPECT_FALSE(log.Contains("Cant find audio object Outside"));  // waits 0.5 s for the advert
    Seconds(0.2);
    EXPECT_TRUE(log.Contains("Cant find audio object Outside"));

    log.Clear();
    world.FindObjectOfType<TouchMenu>(true)->LoadDeathMenu();
    EXPECT_TRUE(log.Contains("Ad Cap Limit. Please wait 180 seconds."));
}

TEST_F(AdsTest, LevelThreesOpeningWithoutAnAdServiceGoesOnAtOnce) {
    ASSERT_EQ(world.LoadSceneNow("Level_1"), "");  // developer mode: no settings object
    Frames(2);
    world.FindWithTag<Stages>("Management")->NextStage(11);
    EXPECT_FALSE(log.Contains("AllowAds"));
    EXPECT_TRUE(log.Contains("Cant find audio object Outside"));
}

}  // namespace
}  // namespace nw::test
