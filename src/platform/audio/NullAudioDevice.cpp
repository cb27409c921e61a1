// The device of headless runs: holds gains so they can be read back, plays nothing.
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace nw {
namespace {

// Keeps one used flag and one gain per voice; the source number handed out is the index into
// sources_. Positions, loops and the listener's place are dropped, and a voice stays in use until
// StopSource, since nothing here ever finishes playing.
class NullAudioDevice final : public AudioDevice {
public:
    // The samples are ignored; callers just get distinct numbers, 0, 1, 2 and so on.
    int CreateBuffer(std::span<const float>, int) override { return buffers_++; }

    int StartSource(int, float gain, bool, bool, Vec3, float) override {
        // The lowest free slot is taken before the table grows: with 0, 1 and 2 playing, stopping
        // 1 makes the next start return 1 again.
        for (std::size_t i = 0; i < sources_.size(); ++i) {
            if (!sources_[i].used) {
                sources_[i] = {true, gain};
                return static_cast<int>(i);
            }
        }
        sources_.push_back({true, gain});
        return static_cast<int>(sources_.size() - 1);
    }
    void StopSource(int source) override {
        if (Valid(source)) sources_[static_cast<std::size_t>(source)].used = false;
    }
    void SetSourceGain(int source, float gain) override {
        if (Valid(source)) sources_[static_cast<std::size_t>(source)].gain = gain;
    }
    void SetSourcePosition(int, Vec3) override {}
    void SetSourceLoop(int, bool) override {}
    float SourceGain(int source) const override {
        return Valid(source) ? sources_[static_cast<std::size_t>(source)].gain : 0.0f;
    }

    void SetListener(Vec3, Quat) override {}
    void SetListenerGain(float gain) override { listenerGain_ = gain; }
    float ListenerGain() const override { return listenerGain_; }

private:
    struct Source {
        bool used = false;
        float gain = 1;
    };
    // Negative, too large and stopped numbers all fail here, so setters ignore them and SourceGain
    // reads 0.
    bool Valid(int source) const {
        return source >= 0 && static_cast<std::size_t>(source) < sources_.size() &&
               sources_[static_cast<std::size_t>(source)].used;
    }
    int buffers_ = 0;
    std::vector<Source> sources_;
    float listenerGain_ = 1;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeNullAudioDevice() { return std::make_unique<NullAudioDevice>(); }

}  // namespace nw
