#include "engine/player/EngineAudioSource.h"

#include "engine/EngineFlags.h"

EngineAudioSource::EngineAudioSource (IMediaPlayer& playerToWrap)
    : player (playerToWrap)
{
}

void EngineAudioSource::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    player.prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void EngineAudioSource::releaseResources()
{
    player.releaseResources();
}

void EngineAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& request)
{
    // Entering (rather than only reading engineAvailable) lets an export that takes the
    // engine wait for a callback that is already decoding.
    if (! enterEngineOnAudioThread())
    {
        request.clearActiveBufferRegion();
        return;
    }

    player.getNextAudioBlock (request);
    leaveEngineOnAudioThread();
}
