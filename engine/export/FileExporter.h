#pragma once

#include "engine/export/ExportRenderer.h"
#include "engine/export/SafeOutputFile.h"
#include "engine/player/AudioPlayer.h"

/** What the worker reports to the window that shows its progress. */
class ExportProgress
{
public:
    virtual ~ExportProgress() = default;
    /** -1 for an endless bar. */
    virtual void setProgress (double progress) = 0;
    virtual void setStatusMessage (const juce::String& message) = 0;
};

/** The export worker: renders a range of the open recording into a WAV file. Built by
    AudioPlayer::exportFile on the message thread; run() is the body of the worker thread that
    the progress window starts, and returns when the file is written or the export failed. */
class AudioPlayer::FileExporter
{
public:
    FileExporter (HVFile* recording, const juce::File& outputFile, bool applyCorrection,
                  int format, juce::int64 firstFrame, juce::int64 endFrame);
    virtual ~FileExporter() = default;

    /** Worker thread. Holds the engine (playback silent) while it renders, and reports in an
        asynchronous "Unable to export" box a range or file it cannot write ("File in use", also
        for the recording's own file), and a write that failed or a recording that changed
        while it was read (the previous file stays). */
    virtual void run();

    HVFile* file;  // the open recording, not owned
    juce::File output;
    bool correctionFilter;
    int outputFormat;          // AmbiFormat code: 3 Binaural, 4 Stereo, 5 Surround, 6 CustomStereo
    juce::int64 startSample;   // frames of the recording
    juce::int64 endSample;     // exclusive

    /** Set by the progress window before it starts the thread; may stay null. */
    ExportProgress* progress = nullptr;
    /** Where the file's bytes go; tests put a failing stream here. */
    OutputStreamOpener openOutputStream = openFileOutputStream;
    /** What the last run() did; written by the worker, read after it has finished. */
    ExportResult result = ExportResult::fileInUse;

private:
    JUCE_DECLARE_NON_COPYABLE (FileExporter)
};
