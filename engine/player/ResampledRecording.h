#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <zita-resampler/resampler.h>
#include <atomic>

/** A recording's six decoded channels at the device's rate: zita-resampler's polyphase filter
    (96 taps a side: flat to 20 kHz, aliases more than 100 dB down) between the recording (at its
    own rate) and the transport, which then corrects no rate itself. At equal rates the
    recording passes through untouched.

    The two channels every mode uses and the four only 5.1 uses have a converter each, and
    a converter whose input is silent is not filtered once its filter has emptied: the
    two-channel modes leave the second one silent. Both converters take every input frame, so
    channels that start again (a change to 5.1) go on exactly as if converted all along.

    Positions are frames at the output rate. A seek from any thread is handed to the audio
    thread and takes effect at its next block; getNextReadPosition reports it at once. Every
    buffer is sized in the constructor and prepareToPlay: a block allocates nothing. */
class ResampledRecording : public juce::PositionableAudioSource
{
public:
    /** Does not own input, which delivers six channels at inputRate. */
    ResampledRecording (juce::PositionableAudioSource& input, double inputRate, double outputRate);
    ~ResampledRecording() override;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& request) override;
    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override;

    static constexpr int numChannels = 6;

private:
    void pullInput();
    void createConverter();
    void restartConverter();
    void applyPendingSeek();
    juce::int64 inputFrameFor (juce::int64 outputFrame) const noexcept;

    juce::PositionableAudioSource& input;
    const double inputRate;
    double outputRate;
    bool passThrough = true;

    static constexpr int inputChunk = 64;   // the decoder's block
    static constexpr int outputChunk = 512;
    static constexpr int maxGroupChannels = 4;

    struct ConverterGroup
    {
        ConverterGroup (int firstChannel, int numGroupChannels) : first (firstChannel), channels (numGroupChannels) {}

        const int first, channels;
        Resampler converter;
        bool inputSilent = true;   // the chunk in interleavedInput
        float interleavedInput[maxGroupChannels * inputChunk] = {};
    };

    ConverterGroup groups[2] { { 0, 2 }, { 2, 4 } };
    juce::AudioBuffer<float> inputBlock { numChannels, inputChunk };
    int inputLeft = 0;   // frames of the chunk the converters have not taken yet
    float interleavedOutput[maxGroupChannels * outputChunk] = {};   // one group's at a time

    static constexpr juce::int64 noSeek = -1;
    std::atomic<juce::int64> pendingSeek { 0 };
    std::atomic<juce::int64> outputPosition { 0 };

    JUCE_DECLARE_NON_COPYABLE (ResampledRecording)
};
