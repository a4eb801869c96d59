/*
 * Converts a six-channel source from its own rate to the device's as the audio thread asks for
 * blocks. getNextAudioBlock first applies a waiting seek, then pulls input in chunks of 64 frames,
 * splits them into two channel groups and runs a converter on each until the request is full.
 * Seeks reach that thread through the atomic pendingSeek, and outputPosition reports how far it
 * has come. The converters, inputLeft and the sample buffers have no lock, so they may change only
 * inside a block or, as in prepareToPlay, while no block can run.
 */
#include "engine/player/ResampledRecording.h"

// The audio thread uses these positions in its blocks; an atomic built on a lock could make it
// wait for another thread.
static_assert (std::atomic<juce::int64>::is_always_lock_free);

namespace
{
constexpr unsigned int halfFilterLength = 96;
}

ResampledRecording::ResampledRecording (juce::PositionableAudioSource& inputToUse, double inputSampleRate,
                                        double outputSampleRate)
    : input (inputToUse), inputRate (inputSampleRate), outputRate (outputSampleRate)
{
    createConverter();
}

ResampledRecording::~ResampledRecording() = default;

void ResampledRecording::createConverter()
{
    // A rate of zero or less gives no ratio, so passThrough also keeps inputFrameFor and
    // getTotalLength from dividing by it.
    passThrough = outputRate == inputRate || outputRate <= 0 || inputRate <= 0;

    for (auto& group : groups)
        group.converter.clear();

    if (passThrough)
        return;

    bool made = true;
    // setup returns 0 on success. After a failure the remaining group is not set up, and
    // passThrough then leads blocks around both converters.
    for (auto& group : groups)
        made = made && group.converter.setup ((unsigned int) inputRate, (unsigned int) outputRate,
                                              (unsigned int) group.channels, halfFilterLength) == 0;
    jassert (made);
    passThrough = ! made;
    restartConverter();
}

void ResampledRecording::restartConverter()
{
    // What is left of the chunk belongs to the old position, so it is dropped and the next
    // converted block pulls afresh.
    inputLeft = 0;

    if (passThrough)
        return;

    // Half a filter of zeros first: the output's frame 0 is then the input's frame 0.
    for (auto& group : groups)
    {
        auto& converter = group.converter;
        converter.reset();
        // Null inp_data counts as zeros and null out_data discards the output. The large out_count
        // lets the zeros run out first: a filter of 192 taps takes 95 of them.
        converter.inp_count = (unsigned int) (converter.inpsize() / 2 - 1);
        converter.inp_data = nullptr;
        converter.out_count = 1u << 20;
        converter.out_data = nullptr;
        converter.process();
    }
}

void ResampledRecording::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    // Message or device thread, with the audio callback stopped: the one place that resizes.
    const auto position = getNextReadPosition();
    // The position just read counts frames at this rate, so both are taken before outputRate
    // changes.
    const double previousRate = outputRate;

    if (sampleRate > 0 && sampleRate != outputRate)
    {
        outputRate = sampleRate;
        createConverter();
    }

    // pullInput asks for 64 frames whatever the device's block size, so the input is prepared for
    // at least that many.
    input.prepareToPlay (juce::jmax (samplesPerBlockExpected, inputChunk), inputRate);
    // Keeps the same moment at the new rate: frame 44100 at 44100 Hz becomes 48000 at 48000 Hz.
    // Stored as a seek, it makes the next block reposition the input and restart the converters.
    pendingSeek.store ((juce::int64) ((double) position * outputRate / previousRate));
}

void ResampledRecording::releaseResources()
{
    input.releaseResources();
}

juce::int64 ResampledRecording::inputFrameFor (juce::int64 outputFrame) const noexcept
{
    // as the library's transport maps it: truncated
    return passThrough ? outputFrame : (juce::int64) ((double) outputFrame * inputRate / outputRate);
}

void ResampledRecording::setNextReadPosition (juce::int64 newPosition)
{
    // Clamped because -1 is noSeek. A second seek before the next block replaces the first.
    pendingSeek.store (juce::jmax ((juce::int64) 0, newPosition));
}

juce::int64 ResampledRecording::getNextReadPosition() const
{
    const auto pending = pendingSeek.load();
    return pending != noSeek ? pending : outputPosition.load();
}

juce::int64 ResampledRecording::getTotalLength() const
{
    const auto length = input.getTotalLength();
    return passThrough ? length : (juce::int64) ((double) length * outputRate / inputRate);
}

bool ResampledRecording::isLooping() const
{
    return false;
}

void ResampledRecording::applyPendingSeek()
{
    // Taking and clearing in one step means a seek stored meanwhile by another thread waits for
    // the next block instead of being wiped out.
    const auto position = pendingSeek.exchange (noSeek);

    if (position == noSeek)
        return;

    outputPosition.store (position);
    input.setNextReadPosition (inputFrameFor (position));
    restartConverter();
}

void ResampledRecording::pullInput()
{
    input.getNextAudioBlock (juce::AudioSourceChannelInfo (&inputBlock, 0, inputChunk));

    for (auto& group : groups)
    {
        // A single sample that is not exactly zero, in any channel of the group, makes the whole
        // chunk count as sound.
        bool silent = true;
        for (int ch = 0; ch < group.channels; ++ch)
        {
            const float* samples = inputBlock.getReadPointer (group.first + ch);
            for (int f = 0; f < inputChunk; ++f)
            {
                silent = silent && samples[f] == 0.0f;
                group.interleavedInput[f * group.channels + ch] = samples[f];
            }
        }
        group.inputSilent = silent;
    }

    inputLeft = inputChunk;
}

void ResampledRecording::getNextAudioBlock (const juce::AudioSourceChannelInfo& request)
{
    // Comes before the size test, so an empty request still carries out a waiting seek.
    applyPendingSeek();

    if (request.numSamples <= 0)
        return;

    if (passThrough)
    {
        input.getNextAudioBlock (request);
        outputPosition.store (outputPosition.load() + request.numSamples);
        return;
    }

    auto& buffer = *request.buffer;
    const int channels = juce::jmin (numChannels, buffer.getNumChannels());

    // A silent chunk goes in as no data: the converter counts it as zeros and, once its whole
    // filter holds zeros, writes zeros without filtering.
    for (int done = 0; done < request.numSamples;)
    {
        if (inputLeft == 0)
            pullInput();

        const int frames = juce::jmin (outputChunk, request.numSamples - done);
        const int taken = inputChunk - inputLeft;
        const int start = request.startSample + done;
        int made = 0;

        for (auto& group : groups)
        {
            auto& converter = group.converter;
            converter.inp_data = group.inputSilent ? nullptr : group.interleavedInput + taken * group.channels;
            converter.inp_count = (unsigned int) inputLeft;
            converter.out_data = interleavedOutput;
            converter.out_count = (unsigned int) frames;
            // Stops when either the input or the room for output runs out. From 44100 to 48000 Hz,
            // 64 input frames make about 70, so a 512-frame request needs several turns.
            converter.process();
            made = frames - (int) converter.out_count;
            jassert (converter.inp_count == groups[0].converter.inp_count && made == frames - (int) groups[0].converter.out_count);

            // Channels the buffer lacks are converted but not copied, which keeps both converters
            // at the same input frame.
            for (int ch = 0; ch < group.channels && group.first + ch < channels; ++ch)
            {
                float* out = buffer.getWritePointer (group.first + ch, start);
                for (int f = 0; f < made; ++f)
                    out[f] = interleavedOutput[f * group.channels + ch];
            }
        }

        // Both groups share rates, filter length and counts, so the first one's remainder holds
        // for both.
        inputLeft = (int) groups[0].converter.inp_count;
        done += made;
    }

    for (int ch = channels; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, request.startSample, request.numSamples);

    outputPosition.store (outputPosition.load() + request.numSamples);
}
