/*
 * A background thread copies the wrapped reader's samples into fixed blocks, and reads on the
 * audio thread copy them out again. Reads, prefetch and keepResident store positions in atomics;
 * each time slice turns these into a list of wanted block starts and refills at most one buffer.
 * The two threads meet in a block's state, start and readers count: a refill marks the block as
 * filling before it checks readers, and a read raises readers before it checks state, so at least
 * one of them backs off.
 */
#include "engine/ReadAheadReader.h"

#include <thread>

namespace
{
constexpr double secondsAhead = 2.0;
constexpr int loopBlocks = 2;
constexpr size_t memoryLimitBytes = 64u << 20;
}

ReadAheadReader::ReadAheadReader (std::unique_ptr<juce::AudioFormatReader> readerToWrap,
                                  juce::TimeSliceThread& threadToUse)
    : AudioFormatReader (nullptr, readerToWrap->getFormatName()),
      source (std::move (readerToWrap)), thread (threadToUse)
{
    sampleRate = source->sampleRate;
    lengthInSamples = source->lengthInSamples;
    numChannels = source->numChannels;
    bitsPerSample = 32;
    usesFloatingPointData = true;

    // many-channel files get fewer blocks ahead, never fewer than four
    const auto bytesPerBlock = (size_t) blockFrames * numChannels * sizeof (float);
    // With 4 channels a block takes 131072 bytes, so 512 fit the limit and 508 are left after the
    // 4 for the seek and loop ranges.
    const auto affordable = (int) (memoryLimitBytes / juce::jmax ((size_t) 1, bytesPerBlock)) - 2 * loopBlocks;
    // At 48000 Hz, 96000 / 8192 rounds up to 12; one more makes 13, because the play position may
    // be near the end of its block.
    aheadBlocks = juce::jlimit (4, juce::jmax (4, affordable),
                                (int) std::ceil (secondsAhead * sampleRate / blockFrames) + 1);

    // The wanted list never has more starts than there are blocks here, so while one is missing,
    // some buffer holds nothing wanted.
    for (int i = 0; i < aheadBlocks + 2 * loopBlocks; ++i)
    {
        auto block = std::make_unique<Block>();
        block->samples.setSize ((int) numChannels, blockFrames);
        blocks.push_back (std::move (block));
    }
    wanted.reserve (blocks.size());

    // Comes last: the thread may call useTimeSlice at once and needs the blocks in place.
    thread.addTimeSliceClient (this);
}

ReadAheadReader::~ReadAheadReader()
{
    // Waits for a running slice to end, so that source and the blocks outlive it.
    thread.removeTimeSliceClient (this);
}

void ReadAheadReader::prefetch (juce::int64 frame)
{
    playPosition.store (juce::jmax ((juce::int64) 0, frame));
    // A read still under way at the old place can overwrite playPosition, but not this.
    seekStart.store (juce::jmax ((juce::int64) 0, frame));
    thread.notify();
}

void ReadAheadReader::keepResident (juce::int64 frame)
{
    loopStart.store (juce::jmax ((juce::int64) 0, frame));
    thread.notify();
}

bool ReadAheadReader::waitUntilReady (juce::int64 frame, juce::int64 numFrames, int timeoutMs) const
{
    // This only polls: unless prefetch, keepResident or a read has made the range wanted, it can
    // wait out the whole timeout.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    const auto end = juce::jmin (lengthInSamples, frame + juce::jmin (numFrames, framesAhead()));

    for (auto start = blockStartOf (frame); start < end; start += blockFrames)
    {
        while (! isReady (start))
        {
            if (juce::Time::getMillisecondCounter() >= deadline)
                return false;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }
    return true;
}

bool ReadAheadReader::isReady (juce::int64 blockStart) const noexcept
{
    // Nothing pins the block, so the answer may be outdated at once on other threads than the
    // refilling one; copying needs acquire.
    for (const auto& block : blocks)
        if (block->state.load() == Block::ready && block->start.load() == blockStart)
            return true;
    return false;
}

ReadAheadReader::Block* ReadAheadReader::acquire (juce::int64 blockStart) noexcept
{
    for (const auto& block : blocks)
    {
        if (block->start.load() != blockStart)
            continue;

        // Announce first, test second: the refill either sees a reader or is seen here.
        block->readers.fetch_add (1);
        // The start is tested again because a refill may have given the block to another range
        // since the first look.
        if (block->state.load() == Block::ready && block->start.load() == blockStart)
            return block.get();
        block->readers.fetch_sub (1);
    }
    return nullptr;
}

bool ReadAheadReader::readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                                   juce::int64 startSampleInFile, int numSamples)
{
    // Zeroes what lies past the end and lowers numSamples to match, so the loop stays inside the
    // recording.
    clearSamplesBeyondAvailableLength (destSamples, numDestChannels, startOffsetInDestBuffer,
                                       startSampleInFile, numSamples, lengthInSamples);
    playPosition.store (startSampleInFile);   // keeps the blocks of this read wanted
    bool allRead = true;

    while (numSamples > 0)
    {
        const auto blockStart = blockStartOf (startSampleInFile);
        const int offset = (int) (startSampleInFile - blockStart);
        // A read of 512 frames at 8000 takes 192 from the first block, then 320 from the one at
        // 8192.
        const int count = juce::jmin (numSamples, blockFrames - offset);
        auto* block = acquire (blockStart);

        for (int ch = 0; ch < numDestChannels; ++ch)
        {
            auto* dest = reinterpret_cast<float*> (destSamples[ch]);
            if (dest == nullptr)
                continue;
            dest += startOffsetInDestBuffer;

            if (block != nullptr && ch < (int) numChannels)
                juce::FloatVectorOperations::copy (dest, block->samples.getReadPointer (ch, offset), count);
            else
                juce::FloatVectorOperations::clear (dest, count);
        }

        // Only after the last channel is copied, since a refill may overwrite the samples from
        // here on.
        if (block != nullptr)
            block->readers.fetch_sub (1);
        else
            allRead = false;

        startOffsetInDestBuffer += count;
        startSampleInFile += count;
        numSamples -= count;
    }

    return allRead;
}

void ReadAheadReader::wantedBlocks (std::vector<juce::int64>& starts) const
{
    starts.clear();
    const auto play = blockStartOf (playPosition.load());
    const auto loop = blockStartOf (loopStart.load());
    const auto seek = blockStartOf (seekStart.load());

    // the block being played first, then the loop's start, then further ahead
    auto add = [&] (juce::int64 start) {
        // Overlapping ranges share a block; a second entry would waste a buffer.
        if (start < lengthInSamples && std::find (starts.begin(), starts.end(), start) == starts.end())
            starts.push_back (start);
    };
    add (play);
    for (int i = 0; i < loopBlocks; ++i)
        add (seek + (juce::int64) i * blockFrames);
    for (int i = 0; i < loopBlocks; ++i)
        add (loop + (juce::int64) i * blockFrames);
    for (int i = 1; i < aheadBlocks; ++i)
        add (play + (juce::int64) i * blockFrames);
}

bool ReadAheadReader::isWanted (juce::int64 blockStart) const noexcept
{
    return std::find (wanted.begin(), wanted.end(), blockStart) != wanted.end();
}

int ReadAheadReader::useTimeSlice()
{
    wantedBlocks (wanted);

    for (const auto start : wanted)
    {
        if (isReady (start))
            continue;

        for (const auto& block : blocks)
        {
            // Never filling here: this thread alone sets that state and leaves it before the slice
            // ends.
            const auto state = block->state.load();
            if (state == Block::ready && isWanted (block->start.load()))
                continue;

            block->state.store (Block::filling);
            if (block->readers.load() != 0)
            {
                block->state.store (state);   // the audio thread is copying from it: next time
                continue;
            }

            // Changed only while the state is filling, so acquire cannot pair the new start with
            // the old samples.
            block->start.store (start);
            // In a recording of 20000 frames the block at 16384 gets 3616; the rest stays zero.
            const int frames = (int) juce::jmin ((juce::int64) blockFrames, lengthInSamples - start);
            block->samples.clear();
            source->read (&block->samples, 0, frames, start, true, true);
            block->state.store (Block::ready);
            return 0;   // one block per slice; more may be wanted at once
        }
        // No buffer could be taken for this start, so the less urgent ones after it must wait too.
        break;
    }

    return 2;
}
