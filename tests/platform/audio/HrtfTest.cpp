// Binaural output measured, not taken on its log line: the same noise hard left
// and hard right, mixed by the loopback device with HRTF on and off. A head
// shadows the highs far more than the lows, and the far ear hears late; a
// plain hard pan leaves the far ear all but silent in every band.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/audio/AudioEngine.h"

namespace nw::test {
namespace {

constexpr double kPi = 3.14159265358979;
constexpr int kRate = AudioEngine::kLoopbackRate;

// One channel through a second-order low- or high-pass, twice (fourth order).
std::vector<double> Band(const std::vector<float>& stereo, int channel, double hz, bool high) {
    std::vector<double> x(stereo.size() / 2);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = stereo[2 * i + channel];
    if (hz <= 0) return x;
    const double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * 0.707), c = std::cos(w), a0 = 1 + alpha;
    const double b0 = (high ? (1 + c) : (1 - c)) / 2 / a0, b1 = (high ? -(1 + c) : (1 - c)) / a0;
    const double a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    for (int pass = 0; pass < 2; ++pass) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : x) {
            const double y = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = v, y2 = y1, y1 = y;
            v = y;
        }
    }
    return x;
}

double Energy(const std::vector<double>& x) {
    double e = 1e-12;
    for (double v : x) e += v * v;
    return e;
}

struct Ears {
    double lowDb = 0, highDb = 0, allDb = 0;  // left over right
    int lagSamples = 0;                       // how much later the right ear hears it
    bool hrtf = false;
};

Ears Hear(bool hrtf, float x) {
    Ears ears;
    auto engine = AudioEngine::Open(AudioEngine::Backend::Loopback, hrtf);
    if (engine->ActiveBackend() != AudioEngine::Backend::Loopback) return ears;
    ears.hrtf = engine->HrtfActive();
    std::vector<float> noise(kRate / 2);
    std::uint32_t r = 11;
    for (float& s : noise) s = static_cast<float>((r = r * 1664525u + 1013904223u) >> 8) / 8388608.0f - 1.0f;
    engine->SetListener({0, 0, 0}, Quat{});
    engine->Play(engine->LoadClip("Noise", noise, kRate), 0.5f, false, true, {x, 0, 0});
    const std::vector<float> out = engine->RenderOutput(kRate * 3 / 4);
    const auto ild = [&](double hz, bool high) {
        return 10 * std::log10(Energy(Band(out, 0, hz, high)) / Energy(Band(out, 1, hz, high)));
    };
    ears.lowDb = ild(800, false);
    ears.highDb = ild(4000, true);
    ears.allDb = ild(0, false);
    const std::vector<double> left = Band(out, 0, 0, false), right = Band(out, 1, 0, false);
    double best = -1;
    for (int lag = -60; lag <= 60; ++lag) {
        double sum = 0;
        for (std::size_t i = 100; i + 100 < left.size(); ++i) sum += left[i] * right[i + lag];
        if (sum > best) best = sum, ears.lagSamples = lag;
    }
    return ears;
}

TEST(Hrtf, TheHeadShadowsTheHighsAndTheFarEarHearsLateWherePlainStereoOnlyPans) {
    const Ears plainLeft = Hear(false, -2), plainRight = Hear(false, 2);
    const Ears leftEar = Hear(true, -2), rightEar = Hear(true, 2);
    if (!leftEar.hrtf) GTEST_SKIP() << "no loopback device or no HRTF data here (Debian's libopenal-data)";
    std::printf("plain stereo, hard left:  ILD below 800 Hz %.1f dB, above 4 kHz %.1f dB, all %.1f dB, lag %d samples\n",
                plainLeft.lowDb, plainLeft.highDb, plainLeft.allDb, plainLeft.lagSamples);
    std::printf("HRTF, hard left:          ILD below 800 Hz %.1f dB, above 4 kHz %.1f dB, all %.1f dB, lag %d samples\n",
                leftEar.lowDb, leftEar.highDb, leftEar.allDb, leftEar.lagSamples);
    std::printf("HRTF, hard right:         ILD below 800 Hz %.1f dB, above 4 kHz %.1f dB, all %.1f dB, lag %d samples\n",
                rightEar.lowDb, rightEar.highDb, rightEar.allDb, rightEar.lagSamples);
    EXPECT_FALSE(plainLeft.hrtf);
    // A hard pan: the far ear gets next to nothing, in every band alike.
    EXPECT_GT(plainLeft.lowDb, 40);
    EXPECT_GT(plainLeft.highDb, 40);
    EXPECT_LT(plainRight.lowDb, -40);
    EXPECT_LT(plainRight.highDb, -40);
    // A head: the far ear late by a fraction of a millisecond, the highs shadowed far more than the lows.
    EXPECT_GE(leftEar.lagSamples, 10);
    EXPECT_LE(leftEar.lagSamples, 45);
    EXPECT_NEAR(rightEar.lagSamples, -leftEar.lagSamples, 2);
    EXPECT_GT(leftEar.highDb - leftEar.lowDb, 5);
    EXPECT_GT(leftEar.allDb, 3);
    EXPECT_LT(rightEar.allDb, -3);
    EXPECT_LT(rightEar.highDb - rightEar.lowDb, -5);
}

}  // namespace
}  // namespace nw::test
