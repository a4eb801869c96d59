#include "engine/player/ResampledRecording.h"

#include <samplerate.h>

static_assert (std::atomic<juce::int64>::is_always_lock_free);

void ResampledRecording::ConverterDeleter::operator() (SRC_STATE_tag* state) const noexcept
{
    src_delete (state);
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
    passThrough = outputRate == inputRate || outputRate <= 0 || inputRate <= 0;
    converter.reset();

    if (passThrough)
        return;

    int error = 0;
    converter.reset (src_callback_new (pullInput, SRC_SINC_BEST_QUALITY, numChannels, &error, this));
    jassert (converter != nullptr);
    passThrough = converter == nullptr;
}

void ResampledRecording::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    // Message or device thread, with the audio callback stopped: the one place that resizes.
    const auto position = getNextReadPosition();
    const double previousRate = outputRate;

    if (sampleRate > 0 && sampleRate != outputRate)
    {
        outputRate = sampleRate;
        createConverter();
    }

    input.prepareToPlay (juce::jmax (samplesPerBlockExpected, inputChunk), inputRate);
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
    const auto position = pendingSeek.exchange (noSeek);

    if (position == noSeek)
        return;

    outputPosition.store (position);
    input.setNextReadPosition (inputFrameFor (position));

    if (converter != nullptr)
        src_reset (converter.get());
}

long ResampledRecording::pullInput (void* self, float** data)
{
    auto& me = *static_cast<ResampledRecording*> (self);
    me.input.getNextAudioBlock (juce::AudioSourceChannelInfo (&me.inputBlock, 0, inputChunk));

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float* samples = me.inputBlock.getReadPointer (ch);
        for (int f = 0; f < inputChunk; ++f)
            me.interleavedInput[f * numChannels + ch] = samples[f];
    }

    *data = me.interleavedInput;
    return inputChunk;
}

void ResampledRecording::getNextAudioBlock (const juce::AudioSourceChannelInfo& request)
{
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
    const double ratio = outputRate / inputRate;

    for (int done = 0; done < request.numSamples;)
    {
        const int frames = juce::jmin (outputChunk, request.numSamples - done);
        const int made = (int) juce::jlimit (0L, (long) frames,
                                             src_callback_read (converter.get(), ratio, frames, interleavedOutput));
        const int start = request.startSample + done;

        for (int ch = 0; ch < channels; ++ch)
        {
            float* out = buffer.getWritePointer (ch, start);
            for (int f = 0; f < made; ++f)
                out[f] = interleavedOutput[f * numChannels + ch];
            if (made < frames)
                buffer.clear (ch, start + made, frames - made);
        }

        for (int ch = channels; ch < buffer.getNumChannels(); ++ch)
            buffer.clear (ch, start, frames);

        done += frames;
    }

    outputPosition.store (outputPosition.load() + request.numSamples);
}
