#pragma once

#include "engine/player/IMediaPlayer.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The audio callback's way into the player: silence while an export or a conversion holds
    the engine, otherwise the player's block. Does not own the player. */
class EngineAudioSource : public juce::AudioSource
{
public:
    explicit EngineAudioSource (IMediaPlayer& playerToWrap);

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& request) override;

private:
    IMediaPlayer& player;
};
