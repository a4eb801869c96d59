#pragma once

#include "engine/MediaInfo.h"

#include <juce_audio_basics/juce_audio_basics.h>

class HVFile;

/** What the user interface drives playback through. Times are in seconds, angles in degrees.
    Everything except the three AudioSource operations runs on the message thread. */
class IMediaPlayer : public juce::AudioSource
{
public:
    ~IMediaPlayer() override = default;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override = 0;
    void releaseResources() override = 0;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& request) override = 0;

    /** Pauses if playing, then deletes the open recording (if any). */
    virtual void closeFile() = 0;
    /** True when a registered format handles the file's extension; the file is not read. */
    virtual bool canOpen (const juce::File& file) = 0;
    /** A copy of the open recording's description; all defaults when none is open. */
    virtual MediaInfo getMediaInfo() = 0;
    /** The open recording, still owned by the player; null when none is open. */
    virtual HVFile* getFile() = 0;

    virtual void play() = 0;
    /** Stops the transport and keeps the position; may wait up to 1 s for the audio thread. */
    virtual void pause() = 0;
    virtual bool isPlaying() = 0;

    /** Ignored when seconds lies after the end mark; moves the position up to the new mark. */
    virtual void setStartTime (double seconds) = 0;
    virtual double getStartTime() = 0;
    /** Ignored when seconds lies before the start mark; moves the position back to the mark. */
    virtual void setEndTime (double seconds) = 0;
    virtual double getEndTime() = 0;

    /** Never more than getLength(). */
    virtual double getPosition() = 0;
    virtual void setPosition (double seconds) = 0;
    /** Length in seconds at the transport's rate; 0 with no recording. */
    virtual double getLength() = 0;
    /** Length in frames at the transport's output rate. */
    virtual juce::int64 getTotalLength() = 0;

    virtual void setGain (float gain) = 0;
    virtual float getGain() = 0;

    /** outputFormat is an AmbiFormat code of a decoded format (3 to 6). */
    virtual void exportFile (int outputFormat, bool correctionFilter) = 0;

    /** Ramped over 16 ms at the recording's rate; nothing when no recording is open. */
    virtual void setRotation (double roll, double vertical, double horizontal) = 0;
    /** Directions of the two virtual microphones; nothing when no recording is open. */
    virtual void setCustomStereo (double leftAzimuth, double leftElevation,
                                  double rightAzimuth, double rightElevation) = 0;
    /** Kept for every later open; applied to the open recording from its next block. */
    virtual void setCorrectionFilter (bool on) = 0;
    virtual bool getCorrectionFilter() = 0;
};
