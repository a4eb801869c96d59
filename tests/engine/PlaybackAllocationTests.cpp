/*
 * Plays recordings through AudioPlayer, EngineAudioSource and JUCE's AudioSourcePlayer and checks
 * that the device callback allocates nothing after its first run. The allocation functions are
 * replaced for the whole program but count only while the calling thread has its flag set. The
 * test raises the flag around a probe, which proves the counter works, and then around 600
 * callbacks with changing controls.
 */
#include "engine/AmbiFormat.h"
#include "engine/HVFile.h"
#include "engine/player/AudioPlayer.h"
#include "engine/player/ChainDecoder.h"
#include "engine/player/EngineAudioSource.h"
#include "support/PlayerTestRecordings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

// Every allocation of this thread is counted, the C library's as well as operator new's (which
// calls malloc): the resampler and JUCE's buffers allocate with malloc and realloc.

namespace
{
// Thread-local, so what other threads allocate meanwhile is not counted. The flag and the total
// have constant initialisers, so malloc can use them before any static constructor has run.
thread_local bool countingOnThisThread = false;
std::atomic<long> allocations { 0 };
void* volatile escapedProbe = nullptr;   // keeps the compiler from leaving the probes out

void noteAllocation() noexcept
{
    if (countingOnThisThread)
        allocations.fetch_add (1);
}
}

extern "C"
{
// These are glibc's own entry points. The replacements below forward to them, because calling
// malloc from within malloc would recurse without end.
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);

void* malloc (size_t size) { noteAllocation(); return __libc_malloc (size); }
void* calloc (size_t count, size_t size) { noteAllocation(); return __libc_calloc (count, size); }
void* realloc (void* p, size_t size) { noteAllocation(); return __libc_realloc (p, size); }
void* aligned_alloc (size_t alignment, size_t size) { noteAllocation(); return __libc_memalign (alignment, size); }
int posix_memalign (void** p, size_t alignment, size_t size)
{
    noteAllocation();
    *p = __libc_memalign (alignment, size);
    return *p != nullptr ? 0 : 12; // ENOMEM
}
}

namespace
{
struct PathCase
{
    const char* name;
    double recordingRate, deviceRate;
    const char* history;
    int blockSize;
};

void PrintTo (const PathCase& c, std::ostream* os) { *os << c.name; }

class PlaybackAllocation : public ::testing::TestWithParam<PathCase>
{
protected:
    void SetUp() override
    {
        juce::MessageManager::getInstance();
        HVFile::registeredDelegate.store (&decoder);
    }

    // Runs before the fixture's members are destroyed, so the global pointer does not outlive
    // decoder.
    void TearDown() override { HVFile::registeredDelegate.store (nullptr); }

    TestFolder folder;
    ChainDecoder decoder;
};

TEST_P (PlaybackAllocation, TheDeviceCallbackNeverAllocatesAfterTheFirst)
{
    const auto& c = GetParam();

    // the counter itself must see allocations, or a zero would prove nothing
    countingOnThisThread = true;
    escapedProbe = std::malloc (16);
    std::free (escapedProbe);
    escapedProbe = new int (3);
    delete static_cast<int*> (escapedProbe);
    countingOnThisThread = false;
    // One malloc and one operator new make 2, as frees are not counted. exchange also resets the
    // total for the real run.
    ASSERT_EQ (allocations.exchange (0), 2);

    const auto file = folder.file ("take.wav");
    ASSERT_TRUE (writeTestRecording (file, noiseSamples (4, (int) c.recordingRate * 3, 0.25f), c.recordingRate,
                                     c.history));

    AudioPlayer player;
    EngineAudioSource engine (player);
    juce::AudioSourcePlayer device;
    device.setSource (&engine);
    device.prepareToPlay (c.deviceRate, c.blockSize);
    ASSERT_TRUE (player.openFile (file));
    player.setEndTime (2.5);   // loops before the end, where the transport would stop
    player.play();

    juce::AudioBuffer<float> outputs (6, c.blockSize);
    const auto callback = [&] {
        device.audioDeviceIOCallbackWithContext (nullptr, 0, outputs.getArrayOfWritePointers(), 6,
                                                 c.blockSize, {});
    };
    callback();   // the warm-up

    countingOnThisThread = true;
    // The controls change at different periods and so meet in varying combinations: at block 77
    // rotation and custom stereo change together. Seeks go to 0, 1.4 and 0.7 seconds in turn.
    for (int block = 0; block < 600; ++block)
    {
        decoder.outputMode = block % 5;   // the four modes and one that is none
        if (block % 7 == 0)
            player.setRotation (block * 0.5, 10, -block * 0.25);
        if (block % 11 == 0)
            player.setCustomStereo (330, block * 0.1, 30, 0);
        if (block % 13 == 0)
            player.setCorrectionFilter (block % 26 == 0);
        if (block % 17 == 0)
            player.setGain (block % 34 == 0 ? 0.5f : 1.0f);
        if (block % 29 == 0)
            player.setPosition ((block % 3) * 0.7);
        // With 256 frames at 44100 Hz, 200 blocks last only 1.16 s, short of the end mark at 2.5.
        // After the seek to 1.4 at block 203 the new mark at 1.5 is about 17 blocks away.
        if (block == 200)
        {
            // the marks close in: the rest plays in loops, through the silent block
            player.setEndTime (1.5);
            player.setStartTime (1.2);
        }
        callback();
    }
    // Cleared before the checks, whose own allocations would otherwise count.
    countingOnThisThread = false;

    // If playback had stopped on the way, a count of zero would say little about the playing
    // callback.
    EXPECT_TRUE (player.isPlaying());
    player.pause();
    EXPECT_EQ (allocations.load(), 0);
    device.setSource (nullptr);
}

INSTANTIATE_TEST_SUITE_P (
    Paths, PlaybackAllocation,
    ::testing::Values (
        PathCase { "FuMa48kOn44k1", 48000, 44100, "Rec Mode=FuMa;", 256 },
        PathCase { "AFormat96kOn48k", 96000, 48000, "Rec Mode=Ambisonics A;Mic Position=Upright;", 512 },
        PathCase { "AmbiX44k1On48kLongBlocks", 44100, 48000, "Rec Mode=AmbiX;", 4096 },
        PathCase { "FuMa48kOn48k", 48000, 48000, "Rec Mode=FuMa;", 3000 },
        PathCase { "Stereo48kOn44k1", 48000, 44100, "Rec Mode=Stereo;", 256 }),
    [] (const auto& test) { return std::string (test.param.name); });
} // namespace
