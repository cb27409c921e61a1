// The synthesiser behind clip recipes: layers of noise or tones, each shaped
// by an envelope and a filter, summed, then echo, reverb, gain and the loop
// seam. All maths in float with a private generator, so a recipe always
// renders the same samples.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/ClipRecipe.h"

namespace nw {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
// Non-looping clips fade out over their last few milliseconds so a cut-off
// tail does not click.
constexpr float kEndFade = 0.005f;  // seconds
// Filter coefficients are recomputed this often while the cutoff glides.
constexpr int kFilterBlock = 32;  // samples

// xorshift32: small, fast and the same on every platform, unlike the standard
// distributions.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {
        for (int i = 0; i < 4; ++i) Next();
    }
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // -1 to 1
    float White() { return static_cast<float>(Next() >> 8) * (2.0f / 16777216.0f) - 1.0f; }

private:
    std::uint32_t state_;
};

std::uint32_t Mix(std::uint32_t seed, std::uint32_t salt) {
    std::uint32_t h = seed * 0x85EBCA6Bu ^ (salt + 0x9E3779B9u + (seed << 6) + (seed >> 2));
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    return h;
}

// A biquad in the well-known cookbook form (direct form I).
class Biquad {
public:
    void Set(SynthFilter::Type type, float cutoff, float q, float sampleRate) {
        cutoff = std::clamp(cutoff, 10.0f, 0.45f * sampleRate);
        const float w = kTwoPi * cutoff / sampleRate;
        const float cw = std::cos(w), alpha = std::sin(w) / (2.0f * q);
        float b0 = 0, b1 = 0, b2 = 0;
        switch (type) {
            case SynthFilter::Type::LowPass: b0 = b2 = (1 - cw) / 2; b1 = 1 - cw; break;
            case SynthFilter::Type::HighPass: b0 = b2 = (1 + cw) / 2; b1 = -(1 + cw); break;
            case SynthFilter::Type::BandPass: b0 = alpha; b1 = 0; b2 = -alpha; break;  // 0 dB at the peak
            case SynthFilter::Type::None: b0 = 1 + alpha; break;
        }
        const float a0 = 1 + alpha;
        b0_ = b0 / a0; b1_ = b1 / a0; b2_ = b2 / a0;
        a1_ = -2 * cw / a0; a2_ = (1 - alpha) / a0;
    }
    float Process(float x) {
        const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_; x1_ = x; y2_ = y1_; y1_ = y;
        return y;
    }

private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// An exponential glide from a to b as t goes 0 to 1.
float Glide(float a, float b, float t) { return a == b ? a : a * std::pow(b / a, t); }

float Envelope(const SynthEnvelope& e, float t, float length) {
    switch (e.kind) {
        case SynthEnvelope::Kind::Flat: return 1;
        case SynthEnvelope::Kind::AttackDecay: {
            if (t < e.attack) return t / e.attack;
            const float d = t - e.attack;
            if (e.decay <= 0 || d >= e.decay) return e.decay <= 0 ? 1.0f : 0.0f;
            // Exponential fall (sounds natural), rescaled to reach 0 at the decay's end.
            constexpr float k = 5.0f;
            static const float floor = std::exp(-k);
            return (std::exp(-k * d / e.decay) - floor) / (1 - floor);
        }
        case SynthEnvelope::Kind::Adsr: {
            const float releaseStart = std::max(0.0f, length - e.release);
            float level;
            if (t < e.attack) level = t / e.attack;
            else if (t < e.attack + e.decay) level = 1 - (1 - e.sustain) * (t - e.attack) / e.decay;
            else level = e.sustain;
            if (t >= releaseStart && e.release > 0) level *= std::max(0.0f, 1 - (t - releaseStart) / e.release);
            return level;
        }
    }
    return 1;
}

float Wave(SynthLayer::Wave wave, float phase) {
    switch (wave) {
        case SynthLayer::Wave::Sine: return std::sin(kTwoPi * phase);
        case SynthLayer::Wave::Square: return phase < 0.5f ? 1.0f : -1.0f;
        case SynthLayer::Wave::Saw: return 2 * phase - 1;
        case SynthLayer::Wave::Triangle: return phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase;
    }
    return 0;
}

// A sine and cosine advanced by a fixed angle per sample (a rotation): far
// cheaper than sin and cos every sample, and in double the drift stays
// negligible over a minute of samples.
class Oscillator {
public:
    Oscillator(float hz, float rate)
        : stepCos_(std::cos(6.283185307179586 * hz / rate)), stepSin_(std::sin(6.283185307179586 * hz / rate)) {}
    float Sin() const { return static_cast<float>(sin_); }
    float Cos() const { return static_cast<float>(cos_); }
    void Advance() {
        const double c = cos_ * stepCos_ - sin_ * stepSin_;
        sin_ = sin_ * stepCos_ + cos_ * stepSin_;
        cos_ = c;
    }

private:
    double stepCos_, stepSin_;
    double cos_ = 1, sin_ = 0;
};

// Adds one copy of a layer, starting at sample `first`, into out.
void RenderLayer(const SynthLayer& l, std::size_t first, std::size_t count, float rate, Noise& noise,
                 std::vector<float>& out) {
    const float length = static_cast<float>(count) / rate;
    Biquad filter;
    const bool filtered = l.filter.type != SynthFilter::Type::None;
    const bool gliding = filtered && l.filter.cutoff != l.filter.cutoffEnd;
    if (filtered) filter.Set(l.filter.type, l.filter.cutoff, l.filter.q, rate);
    float pink[3] = {0, 0, 0};
    float brown = 0;
    float phase = 0;
    float pitchWander = 1;
    // The pitch glide as a per-sample factor: frequency * (end / start)^(i / count).
    double pitch = l.frequency;
    const double pitchStep =
        count > 0 ? std::pow(static_cast<double>(l.frequencyEnd) / l.frequency, 1.0 / static_cast<double>(count)) : 1.0;
    Oscillator vibrato(l.vibratoRate, rate), tremolo(l.tremoloRate, rate);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        const float u = length > 0 ? t / length : 0;
        float x = 0;
        if (l.kind == SynthLayer::Kind::Noise) {
            const float w = noise.White();
            switch (l.color) {
                case SynthLayer::Color::White: x = w; break;
                case SynthLayer::Color::Pink:
                    // Three leaky integrators approximate a 1/f spectrum.
                    pink[0] = 0.99765f * pink[0] + w * 0.0990460f;
                    pink[1] = 0.96300f * pink[1] + w * 0.2965164f;
                    pink[2] = 0.57000f * pink[2] + w * 1.0526913f;
                    x = (pink[0] + pink[1] + pink[2] + w * 0.1848f) * 0.25f;
                    break;
                case SynthLayer::Color::Brown:
                    brown = (brown + 0.02f * w) / 1.02f;
                    x = brown * 3.5f;
                    break;
            }
        } else {
            float f = static_cast<float>(pitch) * pitchWander;
            pitch *= pitchStep;
            if (l.vibratoDepth > 0) f *= std::exp2(l.vibratoDepth / 12.0f * vibrato.Sin());
            vibrato.Advance();
            x = Wave(l.wave, phase);
            phase += f / rate;
            if (phase >= 1) {
                phase -= std::floor(phase);
                if (l.jitter > 0) pitchWander = 1 + l.jitter * noise.White();
            }
        }
        if (filtered) {
            if (gliding && i % kFilterBlock == 0) filter.Set(l.filter.type, Glide(l.filter.cutoff, l.filter.cutoffEnd, u), l.filter.q, rate);
            x = filter.Process(x);
        }
        float amp = l.gain * Envelope(l.envelope, t, length);
        if (l.tremoloDepth > 0) amp *= 1 - l.tremoloDepth * (0.5f - 0.5f * tremolo.Cos());
        tremolo.Advance();
        out[first + i] += x * amp;
    }
}

void Echo(std::vector<float>& s, std::size_t delay, float feedback, float mix) {
    std::vector<float> line(s.size(), 0.0f);
    for (std::size_t i = delay; i < s.size(); ++i) line[i] = s[i - delay] + feedback * line[i - delay];
    for (std::size_t i = 0; i < s.size(); ++i) s[i] += mix * line[i];
}

// A small room: four damped comb filters in parallel, then two all-passes.
void Reverb(std::vector<float>& s, const ClipRecipe& c) {
    constexpr std::array<float, 4> kCombs = {0.0297f, 0.0371f, 0.0411f, 0.0437f};  // seconds at size 1
    constexpr std::array<float, 2> kAllPasses = {0.0050f, 0.0017f};                 // seconds
    constexpr float kAllPassGain = 0.7f;
    const float rate = static_cast<float>(c.sampleRate);
    std::vector<float> wet(s.size(), 0.0f);
    for (float seconds : kCombs) {
        const float delay = seconds * c.reverbSize;
        const auto n = std::max<std::size_t>(1, static_cast<std::size_t>(delay * rate));
        // Feedback that falls 60 dB over the reverb time.
        const float g = std::pow(10.0f, -3.0f * delay / c.reverbTime);
        std::vector<float> buf(n, 0.0f);
        float low = 0;
        std::size_t at = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const float y = buf[at];
            low = y * (1 - c.reverbDamping) + low * c.reverbDamping;
            buf[at] = s[i] + g * low;
            wet[i] += y * 0.25f;
            if (++at == n) at = 0;
        }
    }
    for (float seconds : kAllPasses) {
        const auto n = std::max<std::size_t>(1, static_cast<std::size_t>(seconds * rate));
        std::vector<float> buf(n, 0.0f);
        std::size_t at = 0;
        for (float& x : wet) {
            const float delayed = buf[at];
            const float y = -kAllPassGain * x + delayed;
            buf[at] = x + kAllPassGain * y;
            x = y;
            if (++at == n) at = 0;
        }
    }
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = s[i] * (1 - c.reverbMix) + wet[i] * c.reverbMix;
}

}  // namespace

std::vector<float> SynthesizeClip(const ClipRecipe& c) {
    const float rate = static_cast<float>(c.sampleRate);
    const auto frames = static_cast<std::size_t>(std::lround(c.length * rate));
    const auto seam = static_cast<std::size_t>(std::lround(c.loopCrossfade * rate));
    // A looping clip renders past its end; that overhang is folded onto the start.
    std::vector<float> mix(frames + seam, 0.0f);
    for (std::size_t li = 0; li < c.layers.size(); ++li) {
        const SynthLayer& l = c.layers[li];
        // Each layer has its own stream, so editing one layer leaves the others' noise alone.
        Noise noise(Mix(c.seed, static_cast<std::uint32_t>(li)));
        for (int k = 0; k < l.repeat; ++k) {
            const float start = l.start + static_cast<float>(k) * l.interval;
            const auto first = static_cast<std::size_t>(std::lround(start * rate));
            if (first >= mix.size()) break;
            const float length = l.length > 0 ? l.length : c.length - start + c.loopCrossfade;
            RenderLayer(l, first, static_cast<std::size_t>(std::lround(length * rate)), rate, noise, mix);
        }
    }
    if (c.echoDelay > 0 && c.echoMix > 0) {
        Echo(mix, std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(c.echoDelay * rate))), c.echoFeedback,
             c.echoMix);
    }
    if (c.reverbTime > 0 && c.reverbMix > 0) Reverb(mix, c);

    std::vector<float> out(mix.begin(), mix.begin() + static_cast<std::ptrdiff_t>(frames));
    if (seam > 0) {
        for (std::size_t i = 0; i < seam && i < frames; ++i) {
            const float w = static_cast<float>(i) / static_cast<float>(seam);
            out[i] = out[i] * w + mix[frames + i] * (1 - w);
        }
    } else {
        const auto fade = std::min(frames, static_cast<std::size_t>(kEndFade * rate));
        for (std::size_t i = 0; i < fade; ++i) {
            out[frames - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
        }
    }
    float loudest = 0;
    for (float& x : out) {
        x *= c.gain;
        loudest = std::max(loudest, std::fabs(x));
    }
    const float scale = c.peak > 0 && loudest > 0 ? c.peak / loudest : 1.0f;
    for (float& x : out) x = std::clamp(x * scale, -1.0f, 1.0f);
    return out;
}

}  // namespace nw

namespace nw {

std::size_t ClipFrames(const ClipRecipe& c) {
    return static_cast<std::size_t>(std::lround(c.length * static_cast<float>(c.sampleRate)));
}

}  // namespace nw
