/*
 * Delivers a recording's audio at the output rate, block by block. Each block first applies a
 * waiting seek, then feeds 64-frame input chunks through the converter and copies the interleaved
 * result to the caller, or hands the request straight to the input in pass-through. Input the
 * converter has not taken stays for the next block, so inputLeft and the converter's filter
 * history belong together and are reset together.
 */
#include "engine/player/ResampledRecording.h"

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
    // Rates of zero or below land here too, which keeps inputFrameFor and getTotalLength from
    // dividing by them.
    passThrough = outputRate == inputRate || outputRate <= 0 || inputRate <= 0;
    converter.clear();

    if (passThrough)
        return;

    // setup returns nonzero for a pair of rates it cannot serve; blocks and position mapping then
    // both run one to one.
    const bool made = converter.setup ((unsigned int) inputRate, (unsigned int) outputRate, numChannels,
                                       halfFilterLength) == 0;
    jassert (made);
    passThrough = ! made;
    restartConverter();
}

void ResampledRecording::restartConverter()
{
    inputLeft = 0;

    if (passThrough)
        return;

    // Half a filter of zeros first: the output's frame 0 is then the input's frame 0.
    converter.reset();
    // When upsampling, inpsize is 192 and this gives 95 frames; a null inp_data stands for zeros.
    converter.inp_count = (unsigned int) (converter.inpsize() / 2 - 1);
    converter.inp_data = nullptr;
    converter.out_count = 1u << 20;
    converter.out_data = nullptr;
    converter.process();
}

void ResampledRecording::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    // Message or device thread, with the audio callback stopped: the one place that resizes.
    const auto position = getNextReadPosition();
    // The position counts frames at this rate, so both are taken before outputRate changes.
    const double previousRate = outputRate;

    if (sampleRate > 0 && sampleRate != outputRate)
    {
        outputRate = sampleRate;
        createConverter();
    }

    input.prepareToPlay (juce::jmax (samplesPerBlockExpected, inputChunk), inputRate);
    // Stored even at an unchanged rate, so the next block repositions the input and restarts the
    // converter. Frame 48000 at 48000 Hz becomes 44100 at 44100 Hz.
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
    // The clamp also keeps a position of -1 from passing for noSeek and getting lost.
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
    // Taking and clearing in one step leaves a seek that arrives later in place for the next
    // block.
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

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float* samples = inputBlock.getReadPointer (ch);
        for (int f = 0; f < inputChunk; ++f)
            interleavedInput[f * numChannels + ch] = samples[f];
    }

    inputLeft = inputChunk;
}

void ResampledRecording::getNextAudioBlock (const juce::AudioSourceChannelInfo& request)
{
    // Runs ahead of the empty-request exit, so a block of no frames still carries out a seek.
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

    // A request for 1200 frames runs as slices of 512, 512 and 176.
    for (int done = 0; done < request.numSamples;)
    {
        const int frames = juce::jmin (outputChunk, request.numSamples - done);
        converter.out_data = interleavedOutput;
        converter.out_count = (unsigned int) frames;

        while (converter.out_count > 0)
        {
            if (inputLeft == 0)
                pullInput();

            // With 24 frames left, reading resumes at frame 40 of the chunk.
            converter.inp_data = interleavedInput + (inputChunk - inputLeft) * numChannels;
            converter.inp_count = (unsigned int) inputLeft;
            converter.process();
            // process stops when either side runs out, so the rest is kept, across blocks if need
            // be.
            inputLeft = (int) converter.inp_count;
        }

        const int start = request.startSample + done;

        for (int ch = 0; ch < channels; ++ch)
        {
            float* out = buffer.getWritePointer (ch, start);
            for (int f = 0; f < frames; ++f)
                out[f] = interleavedOutput[f * numChannels + ch];
        }

        for (int ch = channels; ch < buffer.getNumChannels(); ++ch)
            buffer.clear (ch, start, frames);

        done += frames;
    }

    outputPosition.store (outputPosition.load() + request.numSamples);
}
