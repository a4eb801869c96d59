#include "engine/AmbiFormat.h"
#include "engine/EngineFlags.h"
#include "engine/HVFile.h"
#include "engine/kernels/RateRow.h"
#include "engine/player/AudioPlayer.h"
#include "engine/player/ChainDecoder.h"
#include "engine/player/EngineAudioSource.h"
#include "engine/player/ResampledRecording.h"
#include "support/PlayerOfflineRender.h"
#include "support/PlayerTestRecordings.h"

#include <gtest/gtest.h>
#include <zita-resampler/resampler.h>
#include <cmath>
#include <vector>

// Tones through the whole playback path (recording file, decoder, player, transport,
// resampler) at a device rate other than the recording's, measured at the player's output:
// the passband stays flat to 20 kHz and what does not belong to the tone (aliases of tones
// above the device's Nyquist frequency, images, noise) stays 100 dB down.

namespace
{
struct ToneFit
{
    double amplitude = 0;
    double residual = 0;   // peak-equivalent level of what is left after the tone: RMS × √2
};

/** Least-squares fit of a sine and a cosine at frequency over the signal. */
ToneFit fitTone (const std::vector<double>& signal, double frequency, double rate)
{
    double ss = 0, cc = 0, sc = 0, xs = 0, xc = 0;
    const double step = 2.0 * juce::MathConstants<double>::pi * frequency / rate;
    for (size_t i = 0; i < signal.size(); ++i)
    {
        const double s = std::sin (step * (double) i), c = std::cos (step * (double) i);
        ss += s * s; cc += c * c; sc += s * c; xs += signal[i] * s; xc += signal[i] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (xs * cc - xc * sc) / det, b = (xc * ss - xs * sc) / det;

    double leftOver = 0;
    for (size_t i = 0; i < signal.size(); ++i)
    {
        const double e = signal[i] - a * std::sin (step * (double) i) - b * std::cos (step * (double) i);
        leftOver += e * e;
    }
    return { std::hypot (a, b), std::sqrt (2.0 * leftOver / (double) signal.size()) };
}

double decibels (double ratio) { return 20.0 * std::log10 (std::max (ratio, 1e-20)); }

constexpr float toneLevel = 0.5f;
constexpr int blockSize = 256;

class PlaybackResampling : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::MessageManager::getInstance();
        decoder.outputMode = codeOf (OutputMode::Stereo);
        HVFile::registeredDelegate.store (&decoder);
    }

    void TearDown() override { HVFile::registeredDelegate.store (nullptr); }

    static juce::AudioBuffer<float> tone (double frequency, double rate, int numFrames)
    {
        juce::AudioBuffer<float> samples (4, numFrames);
        samples.clear();
        for (int f = 0; f < numFrames; ++f)
            samples.setSample (0, f, toneLevel * (float) std::sin (2.0 * juce::MathConstants<double>::pi
                                                                  * frequency * f / rate));
        return samples;
    }

    /** Plays a second of a W-only tone through the player at deviceRate and returns the left
        channel after the first callbacks, and the chain's own output at the recording's rate. */
    void play (double frequency, double recordingRate, double deviceRate,
               std::vector<double>& played, std::vector<double>& decoded)
    {
        const auto samples = tone (frequency, recordingRate, (int) recordingRate);
        const auto file = folder.file ("tone.wav");
        ASSERT_TRUE (writeTestRecording (file, samples, recordingRate, "Rec Mode=FuMa;"));

        {
            ScopedEngineTakeover engineTaken;
            loadKernelStateAsOpened (rateRowFor (recordingRate));
            const auto reference = renderChainOffline (samples, 0, 4, false, codeOf (OutputMode::Stereo));
            decoded.assign (reference.getReadPointer (0) + 4096, reference.getReadPointer (0) + 36864);
        }

        AudioPlayer player;
        EngineAudioSource engine (player);
        engine.prepareToPlay (blockSize, deviceRate);
        ASSERT_TRUE (player.openFile (file));
        player.play();

        juce::AudioBuffer<float> block (6, blockSize);
        played.clear();
        for (int callback = 0; callback < 140; ++callback)
        {
            engine.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, blockSize));
            if (callback >= 12)   // past the tone's onset
                played.insert (played.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
        }
        engine.releaseResources();
    }

    TestFolder folder;
    ChainDecoder decoder;
};

struct RateCase
{
    double recordingRate, deviceRate;
    std::vector<double> passband, stopband;
};

const RateCase rateCases[] = {
    { 48000, 44100, { 1000, 10000, 16000, 20000 }, { 22700, 23000, 23500 } },
    { 44100, 48000, { 1000, 10000, 16000, 20000 }, {} },
    { 96000, 48000, { 1000, 10000, 20000 }, { 24800, 30000, 40000 } },
    { 96000, 44100, { 1000, 16000, 20000 }, { 23000, 30000, 40000 } },
};

TEST_F (PlaybackResampling, PassbandIsFlatTo20kHzAndAliasesStay100dBDown)
{
    for (const auto& c : rateCases)
    {
        for (double frequency : c.passband)
        {
            SCOPED_TRACE (testing::Message() << c.recordingRate << " Hz on " << c.deviceRate
                                             << " Hz, tone " << frequency << " Hz");
            std::vector<double> played, decoded;
            play (frequency, c.recordingRate, c.deviceRate, played, decoded);
            if (HasFatalFailure())
                return;

            const auto reference = fitTone (decoded, frequency, c.recordingRate);
            const auto output = fitTone (played, frequency, c.deviceRate);
            ASSERT_GT (reference.amplitude, 0.1);
            EXPECT_NEAR (decibels (output.amplitude / reference.amplitude), 0.0, 0.1);
            EXPECT_LT (decibels (output.residual / reference.amplitude), -100.0);
        }

        for (double frequency : c.stopband)
        {
            SCOPED_TRACE (testing::Message() << c.recordingRate << " Hz on " << c.deviceRate
                                             << " Hz, tone " << frequency << " Hz above Nyquist");
            std::vector<double> played, decoded;
            play (frequency, c.recordingRate, c.deviceRate, played, decoded);
            if (HasFatalFailure())
                return;

            // everything heard is an alias: its level against the tone's as decoded
            double energy = 0;
            for (double x : played)
                energy += x * x;
            const double level = std::sqrt (2.0 * energy / (double) played.size());
            const auto reference = fitTone (decoded, frequency, c.recordingRate);
            ASSERT_GT (reference.amplitude, 0.1);
            EXPECT_LT (decibels (level / reference.amplitude), -100.0);
        }
    }
}

TEST_F (PlaybackResampling, EqualRatesPassTheDecodedSignalThroughUntouched)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        std::vector<double> played, decoded;
        play (5000, rate, rate, played, decoded);
        if (HasFatalFailure())
            return;

        // the played range starts 12 callbacks in, the decoded one at frame 4096
        const size_t shift = 4096 - 12 * blockSize;
        for (size_t i = 0; i < decoded.size() && i + shift < played.size(); ++i)
            ASSERT_EQ ((float) played[i + shift], (float) decoded[i]) << "frame " << i;
    }
}

// Channels fall silent and start again as the output mode changes (two of six channels carry
// sound in stereo, six in 5.1), and a request may have room for fewer channels than six. Every
// channel must still come out as one converter fed all of its input would give it.
TEST (ResampledRecordingChannels, ChannelsThatFallSilentOrGoUnheardStayInStep)
{
    constexpr int frames = 48000;
    auto samples = noiseSamples (6, frames, 0.25f, 7);
    samples.clear (1, 20000, 10000);                  // a quiet passage in a used channel
    for (int ch = 2; ch < 6; ++ch)
    {
        samples.clear (ch, 0, 10000);                 // stereo, then 5.1 from frame 10000
        samples.clear (ch, 25000, 15000);             // stereo again, 5.1 again from 40000
    }

    juce::MemoryAudioSource source (samples, false);
    ResampledRecording resampled (source, 96000.0, 48000.0);
    resampled.prepareToPlay (300, 48000.0);

    constexpr int outputFrames = 23000;
    juce::AudioBuffer<float> played (6, outputFrames);
    played.clear();
    juce::AudioBuffer<float> twoChannels (2, 300);
    for (int pos = 0; pos < outputFrames; pos += 300)
    {
        const int n = std::min (300, outputFrames - pos);
        if (pos >= 3000 && pos < 9000)
        {
            // a two-channel request: the other four are not heard for a while
            resampled.getNextAudioBlock (juce::AudioSourceChannelInfo (&twoChannels, 0, n));
            for (int ch = 0; ch < 2; ++ch)
                played.copyFrom (ch, pos, twoChannels, ch, 0, n);
        }
        else
        {
            resampled.getNextAudioBlock (juce::AudioSourceChannelInfo (&played, pos, n));
        }
    }

    for (int ch = 0; ch < 6; ++ch)
    {
        Resampler reference;
        ASSERT_EQ (reference.setup (96000, 48000, 1, 96), 0);
        reference.inp_count = (unsigned int) (reference.inpsize() / 2 - 1);
        reference.inp_data = nullptr;
        reference.out_count = 1u << 20;
        reference.out_data = nullptr;
        reference.process();

        std::vector<float> input (samples.getReadPointer (ch), samples.getReadPointer (ch) + frames);
        std::vector<float> expected (outputFrames);
        reference.inp_data = input.data();
        reference.inp_count = frames;
        reference.out_data = expected.data();
        reference.out_count = outputFrames;
        reference.process();
        ASSERT_EQ (reference.out_count, 0u);

        for (int f = 0; f < outputFrames; ++f)
        {
            if (ch >= 2 && f >= 3000 && f < 9000)
                continue;   // not requested
            ASSERT_NEAR (played.getSample (ch, f), expected[(size_t) f], 1e-6f) << "channel " << ch << ", frame " << f;
        }
    }
}
} // namespace
