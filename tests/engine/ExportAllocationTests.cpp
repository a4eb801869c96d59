/*
 * Counts the heap blocks taken by exports and B-format conversions of a 2 s and a 20 s recording,
 * and requires the same number for both. allocationsOf clears the shared counter and raises the
 * counting flag around the work, and countsThisAllocation reports that flag.
 */
#include "engine/HVFile.h"
#include "engine/export/BFormatConversion.h"
#include "engine/export/ExportRenderer.h"
#include "engine/kernels/CorrectionFilter.h"
#include "engine/kernels/OutputDecoders.h"
#include "support/CountedAllocations.h"
#include "support/ExportTestFiles.h"
#include "support/ExportTestRecordings.h"
#include "support/PlayerTestRecordings.h"

#include <gtest/gtest.h>
#include <atomic>

// An hour's export runs through some thousands of chunks: nothing may be allocated per chunk,
// on any of the pipeline's threads, or its memory and time grow with the length.

namespace
{
// Atomic because the pipeline's own threads allocate too, not just the one that sets it.
std::atomic<bool> counting { false };

struct Recordings
{
    Recordings()
    {
        auto recording = ExportTestRecording();
        recording.bitsPerSample = 24;
        recording.codingHistory = recorderHistory ("Ambisonics A");
        for (int seconds : { 2, 20 })
            EXPECT_TRUE (writeExportTestRecording (folder.file (juce::String (seconds) + ".wav"),
                                                   noiseSamples (4, seconds * 48000, 0.5f, seconds), recording));
    }

    TestFolder folder;
};

template <typename Run>
long allocationsOf (Run run)
{
    CountedAllocations::allocations = 0;
    counting = true;
    run();
    counting = false;
    return CountedAllocations::allocations.load();
}
} // namespace

bool countsThisAllocation() { return counting.load(); }

TEST (ExportAllocation, TenTimesTheFramesAllocateNoMoreBlocks)
{
    Recordings recordings;
    // Row 1 belongs to 48000 Hz, the rate of both recordings. Loading comes before the counting,
    // so its cost stays out.
    loadBinauralFilters (1);
    loadSurroundDecoder (1);
    loadCorrectionFilters (1);

    // each way runs once before it is counted: the first run makes what the process keeps
    const auto output = recordings.folder.file ("out.wav");
    for (int outputFormat : { 3, 4, 5 })
    {
        SCOPED_TRACE (testing::Message() << "format " << outputFormat);
        long blocks[2] = {};
        // The short file runs twice and the second count overwrites the first, so blocks[0] holds
        // a run without first-time allocations.
        for (int i : { 0, 0, 1 })
        {
            // Opened outside the counted lambda. The conversion further down takes a path, so
            // there opening the file is part of the count.
            HVFile file (recordings.folder.file (i == 0 ? "2.wav" : "20.wav"), true);
            blocks[i] = allocationsOf ([&] {
                EXPECT_EQ (renderExport (file, output, outputFormat, true, 0, file.reader->lengthInSamples),
                           ExportResult::written);
            });
        }
        EXPECT_EQ (blocks[1], blocks[0]) << "2 s: " << blocks[0] << " blocks, 20 s: " << blocks[1];
    }

    long blocks[2] = {};
    for (int i : { 0, 0, 1 })
        blocks[i] = allocationsOf ([&] {
            EXPECT_TRUE (convertToBFormat (recordings.folder.file (i == 0 ? "2.wav" : "20.wav"), AmbiFormat::AmbiX,
                                           output));
        });
    EXPECT_EQ (blocks[1], blocks[0]) << "conversion, 2 s: " << blocks[0] << " blocks, 20 s: " << blocks[1];
}
