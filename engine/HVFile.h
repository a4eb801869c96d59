#pragma once

#include "engine/FileStamp.h"
#include "engine/HVFileDelegate.h"
#include "engine/MediaInfo.h"
#include "engine/ReadAheadReader.h"
#include "engine/riff/RiffChunks.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

/** One opened WAV/BWF recording as a positionable audio source.

    Constructing on a path that is not an existing file throws std::runtime_error
    ("File does not exist"). A file the WAV reader rejects, and anything that is not a regular
    file (a FIFO or a device, never opened), constructs with a null reader: callers test reader
    before any other use. */
class HVFile : public juce::PositionableAudioSource
{
public:
    HVFile (const juce::File& file, bool useCorrectionFilter);
    ~HVFile() override;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& request) override;
    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override;

    /** Metadata for a file written from frames start..end of this recording in outputFormat
        (an AmbiFormat code); correction tells whether the written audio was corrected. */
    juce::StringPairArray createOutputMetadata (int32_t outputFormat, juce::int64 start,
                                                juce::int64 end, bool correction) const;

    /** The reader's metadata with the keys JUCE's reader makes of the cue lists ("NumCuePoints",
        "Cue0Offset", "CueLabel0Text" ...) put back in; empty without a reader. Built anew at
        every call: the reader's own metadata leaves them out. */
    juce::StringPairArray readerMetadata() const;

    /** Index of the first of the four consecutive file channels fed to the decoder: 2 for a
        legacy recording whose first iXML channel index is 1 and that holds six or more
        channels (so that all four exist), else 0. Playback, export and conversion use it. */
    int firstDecodedChannel() const noexcept;

    /** True when the file at info.path is no longer the one opened (truncated, rewritten in
        place, replaced): what export and conversion read from it may then be silence or noise. */
    bool changedSinceOpened() const;

    /** Message thread, before playback: from here on source reads through a second reader of
        the file on a thread of its own, ahead of the play position (see ReadAheadReader), and
        waits (at most 1 s) until the first seconds are read. False (and reading stays direct)
        when the second reader cannot open. When the file is found changed since it was opened,
        playback gives silence and onChanged is called once, on the reading thread. */
    bool readAheadOn (std::function<void()> onChanged = {});
    /** The play position will move to frame; waits at most timeoutMs for it to be read.
        Does nothing without read-ahead. */
    void prefetch (juce::int64 frame, int timeoutMs);
    /** Keeps the first blocks from frame (the loop's start) in memory. */
    void keepResident (juce::int64 frame);

    MediaInfo info;
    std::vector<CuePoint> cuePoints;
    riff::CueList cueList;  // the cue chunks and adtl lists as read; cuePoints is made of them
    std::unique_ptr<juce::AudioFormatReader> reader;
    std::unique_ptr<juce::AudioFormatReaderSource> source;
    std::unique_ptr<ReadAheadReader> readAhead;
    std::atomic<bool> useCorrectionFilter { false };
    juce::FileInputStream* inputStream = nullptr;
    juce::int64 audioDataStart = -1;  // where reader's samples start in its stream; -1: unknown
    float inBlock[64 * 4] = {};
    float outBlock[64 * 6] = {};
    juce::AudioBuffer<float> scratch;   // sized by the constructor and prepareToPlay only
    std::optional<FileStamp> openedStamp;

    /** The one decoder of the process; null when none is registered. */
    static std::atomic<HVFileDelegate*> registeredDelegate;

private:
    JUCE_DECLARE_NON_COPYABLE (HVFile)
};
