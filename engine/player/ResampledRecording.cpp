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
    passThrough = outputRate == inputRate || outputRate <= 0 || inputRate <= 0;

    for (auto& converter : converters)
        converter.clear();

    if (passThrough)
        return;

    bool made = true;
    for (auto& converter : converters)
        made = made && converter.setup ((unsigned int) inputRate, (unsigned int) outputRate, 1,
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
    for (auto& converter : converters)
    {
        converter.reset();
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
    restartConverter();
}

void ResampledRecording::pullInput()
{
    input.getNextAudioBlock (juce::AudioSourceChannelInfo (&inputBlock, 0, inputChunk));

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float* samples = inputBlock.getReadPointer (ch);
        bool silent = true;
        for (int f = 0; f < inputChunk; ++f)
            silent = silent && samples[f] == 0.0f;
        inputSilent[ch] = silent;
    }

    inputLeft = inputChunk;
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

    // A silent chunk goes in as no data: the converter counts it as zeros and, once its whole
    // filter holds zeros, writes zeros without filtering. A channel the request has no room
    // for is advanced without output, so that it stays in step.
    for (int done = 0; done < request.numSamples;)
    {
        if (inputLeft == 0)
            pullInput();

        const int taken = inputChunk - inputLeft;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& converter = converters[ch];
            converter.inp_data = inputSilent[ch] ? nullptr : inputBlock.getWritePointer (ch, taken);
            converter.inp_count = (unsigned int) inputLeft;
            converter.out_data = ch < channels ? buffer.getWritePointer (ch, request.startSample + done) : nullptr;
            converter.out_count = (unsigned int) (request.numSamples - done);
            converter.process();
            jassert (converter.inp_count == converters[0].inp_count && converter.out_count == converters[0].out_count);
        }

        inputLeft = (int) converters[0].inp_count;
        done = request.numSamples - (int) converters[0].out_count;
    }

    for (int ch = channels; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, request.startSample, request.numSamples);

    outputPosition.store (outputPosition.load() + request.numSamples);
}
