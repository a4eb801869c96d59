/*
 * Passes samples from the file to the audio thread through a fixed pool of blocks, guarded by
 * atomics instead of a lock. Callers store a position and then call wake(); the reading thread
 * turns the stored positions into an ordered list of wanted blocks and fills missing ones one at a
 * time. readSamples copies from blocks it holds through acquire. After construction only the
 * reading thread writes a block's state and start, and only the copying side changes its readers
 * count.
 */
#include "engine/ReadAheadReader.h"

#include <cerrno>
#include <ctime>

namespace
{
constexpr double secondsAhead = 2.0;
// a wanted block whose room the audio thread is copying from is tried again this soon
constexpr long busyRetryNanoseconds = 2000000;
// Used twice: for the blocks kept from the last seek and for those kept from the loop start.
constexpr int loopBlocks = 2;
constexpr size_t memoryLimitBytes = 64u << 20;
}

ReadAheadReader::ReadAheadReader (std::unique_ptr<juce::AudioFormatReader> readerToWrap,
                                  std::function<bool()> sourceChangedTest, std::function<void()> whenSourceChanged)
    : AudioFormatReader (nullptr, readerToWrap->getFormatName()),
      source (std::move (readerToWrap)), sourceChanged (std::move (sourceChangedTest)),
      onSourceChanged (std::move (whenSourceChanged))
{
    // Callers see the wrapped reader's shape, but always 32-bit float samples, which is why
    // readSamples treats its int pointers as float pointers.
    sampleRate = source->sampleRate;
    lengthInSamples = source->lengthInSamples;
    numChannels = source->numChannels;
    bitsPerSample = 32;
    usesFloatingPointData = true;

    // many-channel files get fewer blocks ahead, never fewer than four
    const auto bytesPerBlock = (size_t) blockFrames * numChannels * sizeof (float);
    const auto affordable = (int) (memoryLimitBytes / juce::jmax ((size_t) 1, bytesPerBlock)) - 2 * loopBlocks;
    // At 48000 Hz, 2 s is 11.7 blocks, rounded up to 12, plus one for the block already being
    // played: 13. With 128 channels a block takes 4 MiB, so 16 fit the limit, and 12 remain after
    // the four for seek and loop.
    aheadBlocks = juce::jlimit (4, juce::jmax (4, affordable),
                                (int) std::ceil (secondsAhead * sampleRate / blockFrames) + 1);

    // As many blocks as wantedBlocks can ever list, so while a wanted one is missing, some block
    // is empty or no longer wanted.
    for (int i = 0; i < aheadBlocks + 2 * loopBlocks; ++i)
    {
        auto block = std::make_unique<Block>();
        block->samples.setSize ((int) numChannels, blockFrames);
        blocks.push_back (std::move (block));
    }
    wanted.reserve (blocks.size());

    sem_init (&wakeSignal, 0, 0);
    wakePending.store (true);   // the first blocks are wanted at once
    thread = std::thread ([this] { run(); });
}

ReadAheadReader::~ReadAheadReader()
{
    // The flag goes up before the post, so the woken thread sees it. The semaphore is destroyed
    // only after the join, when the thread can no longer wait on it.
    exiting.store (true);
    sem_post (&wakeSignal);
    thread.join();
    sem_destroy (&wakeSignal);
}

void ReadAheadReader::wake() noexcept
{
    // one post per round of the reading thread: it takes every request since its last look
    if (! wakePending.exchange (true))
        sem_post (&wakeSignal);
}

void ReadAheadReader::run()
{
    // at most 15 characters, or Linux keeps the process's name for the thread
    juce::Thread::setCurrentThreadName ("Read-ahead");

    while (! exiting.load())
    {
        ++wakeCount;
        wakePending.store (false);   // cleared before looking, so a request from now on posts again

        bool blocked = false;
        while (! exiting.load() && readOneBlock (blocked)) {}

        if (! blocked)
        {
            while (sem_wait (&wakeSignal) != 0 && errno == EINTR) {}
            continue;
        }

        // sem_timedwait takes an absolute CLOCK_REALTIME time whose nanoseconds stay below one
        // second: 999000000 + 2000000 becomes 1000000 with one second carried.
        timespec until {};
        clock_gettime (CLOCK_REALTIME, &until);
        until.tv_nsec += busyRetryNanoseconds;
        if (until.tv_nsec >= 1000000000)
        {
            until.tv_nsec -= 1000000000;
            ++until.tv_sec;
        }
        while (sem_timedwait (&wakeSignal, &until) != 0 && errno == EINTR) {}
    }
}

void ReadAheadReader::prefetch (juce::int64 frame)
{
    playPosition.store (juce::jmax ((juce::int64) 0, frame));
    // A read still under way at the old place may overwrite playPosition, so the target is also
    // kept here, where readSamples doesn't touch it.
    seekStart.store (juce::jmax ((juce::int64) 0, frame));
    wake();
}

void ReadAheadReader::keepResident (juce::int64 frame)
{
    loopStart.store (juce::jmax ((juce::int64) 0, frame));
    wake();
}

// Only waits and requests nothing: the blocks arrive because an earlier prefetch, keepResident or
// read made them wanted. One deadline covers all of them.
bool ReadAheadReader::waitUntilReady (juce::int64 frame, juce::int64 numFrames, int timeoutMs) const
{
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
        // Both are tested again because the block may have been refilled between the first look at
        // start and the raised count.
        if (block->state.load() == Block::ready && block->start.load() == blockStart)
            return block.get();
        // Without this the block could never be refilled. The caller of acquire owes the same
        // decrement for a block it gets.
        block->readers.fetch_sub (1);
    }
    return nullptr;
}

bool ReadAheadReader::readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                                   juce::int64 startSampleInFile, int numSamples)
{
    // Also cuts numSamples to what the recording holds, so a read wholly past the end skips the
    // copy loop.
    clearSamplesBeyondAvailableLength (destSamples, numDestChannels, startOffsetInDestBuffer,
                                       startSampleInFile, numSamples, lengthInSamples);
    playPosition.store (startSampleInFile);   // keeps the blocks of this read wanted
    if (blockStartOf (startSampleInFile) != playBlockSeen.load())
        wake();   // the window ahead moves on by a block

    if (changed.load())
    {
        // what the file holds now is not this recording
        for (int ch = 0; ch < numDestChannels; ++ch)
            if (destSamples[ch] != nullptr)
                juce::FloatVectorOperations::clear (reinterpret_cast<float*> (destSamples[ch]) + startOffsetInDestBuffer,
                                                    numSamples);
        return false;
    }

    bool allRead = true;

    while (numSamples > 0)
    {
        // A read of 512 frames at 8000 takes 192 frames from block 0 at offset 8000, then 320 from
        // block 8192 at offset 0.
        const auto blockStart = blockStartOf (startSampleInFile);
        const int offset = (int) (startSampleInFile - blockStart);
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

        // Released only after every channel is copied, since the reading thread may overwrite the
        // block from here on.
        if (block != nullptr)
            block->readers.fetch_sub (1);
        else
            allRead = false;
        if (block == nullptr && blockStart < lengthInSamples)
            wake();

        startOffsetInDestBuffer += count;
        startSampleInFile += count;
        numSamples -= count;
    }

    return allRead;
}

void ReadAheadReader::wantedBlocks (std::vector<juce::int64>& starts)
{
    starts.clear();
    const auto play = blockStartOf (playPosition.load());
    playBlockSeen.store (play);
    const auto loop = blockStartOf (loopStart.load());
    const auto seek = blockStartOf (seekStart.load());

    // the block being played first, then the loop's start, then further ahead
    auto add = [&] (juce::int64 start) {
        // Ranges often overlap; right after a prefetch, play and seek name the same block. Listing
        // a block twice would waste nothing on disk but could outgrow the reserved room.
        if (start < lengthInSamples && std::find (starts.begin(), starts.end(), start) == starts.end())
            starts.push_back (start);
    };
    // The order of these calls is the order of reading, as readOneBlock takes the first missing
    // entry.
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

bool ReadAheadReader::readOneBlock (bool& blocked)
{
    if (changed.load())
        return false;

    wantedBlocks (wanted);

    for (const auto start : wanted)
    {
        if (isReady (start))
            continue;

        for (const auto& block : blocks)
        {
            const auto state = block->state.load();
            // Blocks in use by the current list stay; an empty block or one outside the list may
            // be taken.
            if (state == Block::ready && isWanted (block->start.load()))
                continue;

            // The mirror of acquire: mark first, then look at the count. In the opposite order a
            // reader could slip in between and copy while the block is overwritten.
            block->state.store (Block::filling);
            if (block->readers.load() != 0)
            {
                block->state.store (state);   // the audio thread is copying from it: next time
                blocked = true;
                continue;
            }

            block->start.store (start);
            // The last block may be short: with 20000 frames, the one at 16384 reads 3616, and the
            // clear leaves zeros behind them.
            const int frames = (int) juce::jmin ((juce::int64) blockFrames, lengthInSamples - start);
            block->samples.clear();
            source->read (&block->samples, 0, frames, start, true, true);

            // looked at after the read: a block read from a changed file is never played
            if (sourceChanged && sourceChanged())
            {
                block->state.store (Block::empty);
                // Set before the callback, so sourceHasChanged() is already true inside it; the
                // test at the top then keeps the callback from running again.
                changed.store (true);
                if (onSourceChanged)
                    onSourceChanged();
                return false;
            }

            block->state.store (Block::ready);
            blocked = false;
            return true;   // one block at a time: what is wanted may have moved meanwhile
        }
        // Whether a block can be taken doesn't depend on which start is missing, so later entries
        // would find no room either.
        break;
    }

    return false;
}
