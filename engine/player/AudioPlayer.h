#pragma once

#include "engine/HVFile.h"
#include "engine/player/IMediaPlayer.h"
#include "engine/player/ResampledRecording.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <atomic>
#include <functional>
#include <memory>

/** Plays one recording through the library's transport, resampled to the device's rate by
    ResampledRecording, and loops between the start and end marks. The message thread swaps the recording
    only while no audio callback is inside it. */
class AudioPlayer : public IMediaPlayer,
                    public juce::ChangeBroadcaster,
                    public juce::ChangeListener,
                    private juce::AsyncUpdater
{
public:
    AudioPlayer();
    ~AudioPlayer() override;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    /** Audio thread. Silent unless a recording is open; at or past the end mark the block is
        silent and the position moves to the start mark. Takes no lock of its own. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& request) override;

    void closeFile() override;
    bool canOpen (const juce::File& file) override;
    MediaInfo getMediaInfo() override;
    HVFile* getFile() override;
    void play() override;
    void pause() override;
    bool isPlaying() override;
    void setStartTime (double seconds) override;
    double getStartTime() override;
    void setEndTime (double seconds) override;
    double getEndTime() override;
    double getPosition() override;
    void setPosition (double seconds) override;
    double getLength() override;
    juce::int64 getTotalLength() override;
    void setGain (float gain) override;
    float getGain() override;
    void exportFile (int outputFormat, bool correctionFilter) override;
    void setRotation (double roll, double vertical, double horizontal) override;
    void setCustomStereo (double leftAzimuth, double leftElevation,
                          double rightAzimuth, double rightElevation) override;
    void setCorrectionFilter (bool on) override;
    bool getCorrectionFilter() override;

    /** Forwards the transport's start, stop and end-of-stream as this player's change message. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Opens a WAV recording at 44100, 48000 or 96000 Hz, paused at its start with the marks
        around the whole of it, and loads the kernels' state for its rate. On failure (missing
        file, folder, unreadable WAV, other rate) the previous recording is closed too and the
        result is false. */
    bool openFile (const juce::File& file);

    class FileExporter;

    /** Message thread: called after playback stopped, with a warning, because the open
        recording's file changed on disk (rewritten, truncated or replaced); from the change on,
        the recording plays silence. */
    std::function<void()> onRecordingChanged;

private:
    /** Message thread, after the read-ahead found the file changed. */
    void handleAsyncUpdate() override;

    double currentPositionSeconds() const;
    void keepAudioThreadOut();
    /** Only while the audio thread is kept out. */
    void detachSource();

    /** Frames of the open recording for a position in seconds. */
    juce::int64 recordingFrameFor (double seconds) const;

    juce::AudioFormatManager formatManager;
    juce::AudioTransportSource transport;
    std::unique_ptr<HVFile> file;
    std::unique_ptr<ResampledRecording> resampled;
    std::atomic<bool> ready { false };
    std::atomic<bool> rendering { false };
    bool correctionFilter = false;
    // read by the audio thread while the toolbar moves them
    std::atomic<double> startTime { 0.0 };
    std::atomic<double> endTime { 0.0 };
    double deviceSampleRate = 44100.0;

    JUCE_DECLARE_NON_COPYABLE (AudioPlayer)
};
