#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <semaphore.h>

/** A recording's samples read from disk on a background thread, ahead of the play position,
    so that the audio thread never touches the file: a read of frames that are not in memory yet
    gives silence for them and never waits.

    Keeps three ranges in memory: about two seconds from the play position (where the last
    read began, or a prefetch); the first blocks from the last prefetch, which a seek still on
    its way to the audio thread will read; and the first blocks from the loop start, so that a
    jump back to it plays at once. Every block is allocated in the constructor. The samples are
    what the wrapped reader's own float read gives, bit for bit.

    The reads run on a thread of the reader's own, which sleeps until there is work: a seek, a
    new loop start, or the play position entering another block. The audio thread wakes it with
    a semaphore post, which never blocks. */
class ReadAheadReader : public juce::AudioFormatReader
{
public:
    /** sourceChanged, when given, is asked on the reading thread after every block it reads:
        true when the file is no longer the one opened. The reader then reads no more, gives
        silence from then on, and calls onSourceChanged once, on the reading thread. */
    ReadAheadReader (std::unique_ptr<juce::AudioFormatReader> readerToWrap,
                     std::function<bool()> sourceChanged = {}, std::function<void()> onSourceChanged = {});
    ~ReadAheadReader() override;

    /** Audio thread. Frames not in memory come out as zeros. */
    bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

    /** Any thread: the play position will move to frame, so reading starts there. */
    void prefetch (juce::int64 frame);
    /** Any thread: the loop's start, kept in memory. */
    void keepResident (juce::int64 frame);
    /** Message thread: waits, at most timeoutMs, until the blocks holding frame and the
        numFrames after it are in memory (those inside the recording and the read-ahead). */
    bool waitUntilReady (juce::int64 frame, juce::int64 numFrames, int timeoutMs) const;
    /** How far ahead of the play position the reads go. */
    juce::int64 framesAhead() const noexcept { return (juce::int64) aheadBlocks * blockFrames; }
    /** True once the file was found changed under the reader. */
    bool sourceHasChanged() const noexcept { return changed.load(); }
    /** How many times the reading thread has woken up so far. */
    juce::int64 wakeUps() const noexcept { return wakeCount.load(); }

    static constexpr int blockFrames = 8192;

private:
    struct Block
    {
        enum State { empty, filling, ready };
        juce::AudioBuffer<float> samples;
        std::atomic<juce::int64> start { -1 };
        std::atomic<int> state { empty };
        std::atomic<int> readers { 0 };
    };

    void run();
    /** Reads one wanted block that is not in memory yet. False when there is none to read now;
        blocked is then set when one is wanted but every block it could go in is being copied. */
    bool readOneBlock (bool& blocked);
    /** Any thread, the audio thread too: lock-free, never waits. */
    void wake() noexcept;
    /** The ready block that starts at blockStart, with its readers count raised; or null. */
    Block* acquire (juce::int64 blockStart) noexcept;
    bool isReady (juce::int64 blockStart) const noexcept;
    bool isWanted (juce::int64 blockStart) const noexcept;
    /** Also notes the play position's block as seen. */
    void wantedBlocks (std::vector<juce::int64>& starts);
    static juce::int64 blockStartOf (juce::int64 frame) noexcept { return frame / blockFrames * blockFrames; }

    std::unique_ptr<juce::AudioFormatReader> source;
    std::function<bool()> sourceChanged;
    std::function<void()> onSourceChanged;
    std::vector<std::unique_ptr<Block>> blocks;
    int aheadBlocks = 0;
    std::atomic<juce::int64> playPosition { 0 };
    std::atomic<juce::int64> loopStart { 0 };
    std::atomic<juce::int64> seekStart { 0 };
    std::vector<juce::int64> wanted;   // the reading thread's
    // the block of the play position when the reading thread last looked
    std::atomic<juce::int64> playBlockSeen { -1 };
    std::atomic<bool> changed { false };
    std::atomic<bool> wakePending { false };
    std::atomic<bool> exiting { false };
    std::atomic<juce::int64> wakeCount { 0 };
    sem_t wakeSignal {};
    std::thread thread;   // last: starts once everything above exists

    JUCE_DECLARE_NON_COPYABLE (ReadAheadReader)
};
