#include "engine/player/AudioPlayer.h"

#include "engine/export/AsyncWarning.h"

#include "engine/kernels/CorrectionFilter.h"
#include "engine/kernels/CustomStereo.h"
#include "engine/kernels/OutputDecoders.h"
#include "engine/kernels/ParameterRamp.h"
#include "engine/kernels/RateRow.h"
#include "engine/kernels/Rotation.h"

#include <chrono>
#include <stdexcept>
#include <thread>

AudioPlayer::AudioPlayer()
{
    formatManager.registerBasicFormats();
    transport.addChangeListener (this);
}

AudioPlayer::~AudioPlayer()
{
    transport.removeChangeListener (this);
    transport.setSource (nullptr);
    resampled.reset();
    file.reset();
    cancelPendingUpdate();
}

void AudioPlayer::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    deviceSampleRate = sampleRate;
    transport.prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void AudioPlayer::releaseResources()
{
    transport.releaseResources();
}

void AudioPlayer::getNextAudioBlock (const juce::AudioSourceChannelInfo& request)
{
    request.clearActiveBufferRegion();

    // Announce first, test second: openFile either sees us inside or we see it not ready.
    rendering.store (true);

    if (! ready.load() || file == nullptr)
    {
        rendering.store (false);
        return;
    }

    const auto position = transport.getNextReadPosition();

    if ((double) position >= endTime.load() * deviceSampleRate && ! transport.isLooping())
        transport.setPosition (startTime.load());
    else
        transport.getNextAudioBlock (request);

    rendering.store (false);
}

void AudioPlayer::keepAudioThreadOut()
{
    ready.store (false);

    while (rendering.load())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

void AudioPlayer::closeFile()
{
    if (isPlaying())
    {
        if (ready.load())
        {
            pause();
        }
        else
        {
            // Inside openFile the audio thread is kept out and would never acknowledge a stop:
            // the transport's pause would block for its full second. Detaching stops it at once;
            // the listeners hear of it as they would from the transport.
            detachSource();
            sendChangeMessage();
        }
    }

    // The audio thread reads the file pointer outside the transport's lock.
    const bool wasReady = ready.load();
    keepAudioThreadOut();

    detachSource();
    resampled.reset();
    file.reset();

    ready.store (wasReady);
}

void AudioPlayer::detachSource()
{
    transport.setSource (nullptr, 0, nullptr, 0.0, 2);

    // The library clears its playing flag here but not its stopped flag, so the next source
    // would fade in its first block and move on from frame 0. An empty request settles it.
    juce::AudioBuffer<float> none;
    transport.getNextAudioBlock (juce::AudioSourceChannelInfo (&none, 0, 0));
}

bool AudioPlayer::openFile (const juce::File& newFile)
{
    keepAudioThreadOut();

    if (newFile.getFullPathName().isEmpty() || ! newFile.existsAsFile())
    {
        closeFile();
        return false;
    }

    std::unique_ptr<HVFile> opened;

    try
    {
        opened = std::make_unique<HVFile> (newFile, correctionFilter);
    }
    catch (const std::exception&)
    {
        closeFile();
        return false;
    }

    const int rateRow = opened->reader != nullptr ? rateRowFor (opened->reader->sampleRate) : -1;

    if (rateRow < 0)
    {
        opened.reset();
        closeFile();
        return false;
    }

    // the audio thread reads the disk no more: the reads happen ahead, on a thread of their own
    opened->readAheadOn ([this] { triggerAsyncUpdate(); });

    if (file != nullptr)
        detachSource();

    // the transport corrects no rate: the resampled recording is already at the device's
    auto resampledOpened = std::make_unique<ResampledRecording> (*opened, opened->reader->sampleRate,
                                                                 deviceSampleRate);
    transport.setSource (resampledOpened.get(), 0, nullptr, 0.0, 6);
    resampled = std::move (resampledOpened);
    file = std::move (opened);

    startTime.store (0.0);
    endTime.store (getLength());

    loadBinauralFilters (rateRow);
    loadSurroundDecoder (rateRow);
    loadCorrectionFilters (rateRow);
    resetRotation();

    ready.store (true);
    return true;
}

bool AudioPlayer::canOpen (const juce::File& candidate)
{
    return formatManager.findFormatForFileExtension (candidate.getFileExtension()) != nullptr;
}

MediaInfo AudioPlayer::getMediaInfo()
{
    return file != nullptr ? file->info : MediaInfo {};
}

HVFile* AudioPlayer::getFile()
{
    return file.get();
}

void AudioPlayer::play()
{
    transport.start();
}

void AudioPlayer::pause()
{
    transport.stop();
}

bool AudioPlayer::isPlaying()
{
    return transport.isPlaying();
}

double AudioPlayer::currentPositionSeconds() const
{
    return transport.getCurrentPosition();
}

void AudioPlayer::setStartTime (double seconds)
{
    if (seconds > endTime.load())
        return;

    startTime.store (seconds);
    if (file != nullptr)
        file->keepResident (recordingFrameFor (seconds));

    if (seconds > currentPositionSeconds())
        setPosition (seconds);
}

double AudioPlayer::getStartTime()
{
    return startTime.load();
}

void AudioPlayer::setEndTime (double seconds)
{
    if (startTime.load() > seconds)
        return;

    endTime.store (seconds);

    if (currentPositionSeconds() > seconds)
        setPosition (seconds);
}

double AudioPlayer::getEndTime()
{
    return endTime.load();
}

double AudioPlayer::getPosition()
{
    return juce::jmin (currentPositionSeconds(), getLength());
}

juce::int64 AudioPlayer::recordingFrameFor (double seconds) const
{
    return file != nullptr ? (juce::int64) (seconds * file->info.sampleRate) : 0;
}

void AudioPlayer::setPosition (double seconds)
{
    // a short wait here, on the message thread, spares the audio thread a silent block
    if (file != nullptr)
        file->prefetch (recordingFrameFor (seconds), 250);

    transport.setPosition (seconds);
}

double AudioPlayer::getLength()
{
    return transport.getLengthInSeconds();
}

juce::int64 AudioPlayer::getTotalLength()
{
    return transport.getTotalLength();
}

void AudioPlayer::setGain (float gain)
{
    transport.setGain (gain);
}

float AudioPlayer::getGain()
{
    return transport.getGain();
}

void AudioPlayer::setRotation (double roll, double vertical, double horizontal)
{
    if (file == nullptr)
        return;

    setRotationTarget (roll, vertical, horizontal, rampLengthFor (file->info.sampleRate));
}

void AudioPlayer::setCustomStereo (double leftAzimuth, double leftElevation,
                                   double rightAzimuth, double rightElevation)
{
    if (file == nullptr)
        return;

    setCustomStereoTargets (leftAzimuth, leftElevation, rightAzimuth, rightElevation,
                            rampLengthFor (file->info.sampleRate));
}

void AudioPlayer::setCorrectionFilter (bool on)
{
    correctionFilter = on;

    if (file != nullptr)
        file->useCorrectionFilter.store (on);
}

bool AudioPlayer::getCorrectionFilter()
{
    return correctionFilter;
}

void AudioPlayer::changeListenerCallback (juce::ChangeBroadcaster*)
{
    sendSynchronousChangeMessage();
}

void AudioPlayer::handleAsyncUpdate()
{
    // a late word about a recording closed or replaced since changes nothing
    if (file == nullptr || file->readAhead == nullptr || ! file->readAhead->sourceHasChanged())
        return;

    pause();
    showAsyncWarningBox (TRANS ("Playback stopped"),
                         TRANS ("The recording was changed on disk while it was playing."));
    if (onRecordingChanged)
        onRecordingChanged();
}
