#pragma once

#include <jack/jack.h>

#include <juce_core/juce_core.h>
#include <atomic>
#include <vector>

/** A JACK client of the test's own with input ports "in_1" ... that records what reaches
    them, sample for sample, into buffers allocated up front. Header-only: only the playback
    tests link libjack. */
class JackCaptureClient
{
public:
    /** Connects to the named server without starting one; isOpen() tells whether it worked. */
    JackCaptureClient (const juce::String& serverName, int numChannels, int capacityFrames)
        : capacity (capacityFrames)
    {
        client = jack_client_open ("halvora-capture",
                                   (jack_options_t) (JackNoStartServer | JackServerName), &status,
                                   serverName.toRawUTF8());
        if (client == nullptr)
            return;

        for (int c = 0; c < numChannels; ++c)
        {
            const auto name = "in_" + juce::String (c + 1);
            ports.push_back (jack_port_register (client, name.toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE,
                                                 JackPortIsInput, 0));
            recorded.emplace_back ((size_t) capacityFrames, 0.0f);
        }

        jack_set_process_callback (client, processCallback, this);
        jack_activate (client);
    }

    ~JackCaptureClient()
    {
        if (client != nullptr)
        {
            jack_deactivate (client);
            jack_client_close (client);
        }
    }

    bool isOpen() const { return client != nullptr; }

    /** Why the client did not open, for a failing test's message: JACK's status bits. */
    juce::String openFailure() const
    {
        return "jack_client_open failed, status 0x" + juce::String::toHexString ((int) status)
               + ((status & JackServerFailed) != 0 ? " (could not connect to the server)" : "")
               + ((status & JackShmFailure) != 0 ? " (shared memory)" : "");
    }

    double sampleRate() const { return client != nullptr ? (double) jack_get_sample_rate (client) : 0.0; }

    /** Connects "<sourceClient>:out_<k>" to input k, for every input; false if any fails. */
    bool connectFrom (const juce::String& sourceClient)
    {
        bool connected = true;
        for (size_t c = 0; c < ports.size(); ++c)
        {
            const auto source = sourceClient + ":out_" + juce::String ((int) c + 1);
            connected = jack_connect (client, source.toRawUTF8(), jack_port_name (ports[c])) == 0
                        && connected;
        }
        return connected;
    }

    /** Records from the next cycle on, from the start of the buffers. */
    void start()
    {
        written.store (0);
        recording.store (true);
    }

    void stop() { recording.store (false); }

    int framesCaptured() const { return written.load(); }

    /** Channel c's recorded frames; read only after stop(). */
    const std::vector<float>& channel (int c) const { return recorded[(size_t) c]; }

    /** True when the server with this name accepts a client. */
    static bool serverReachable (const juce::String& serverName)
    {
        jack_status_t status {};
        auto* probe = jack_client_open ("halvora-probe",
                                        (jack_options_t) (JackNoStartServer | JackServerName),
                                        &status, serverName.toRawUTF8());
        if (probe == nullptr)
            return false;
        jack_client_close (probe);
        return true;
    }

private:
    static int processCallback (jack_nframes_t numFrames, void* arg)
    {
        auto& self = *static_cast<JackCaptureClient*> (arg);
        if (! self.recording.load())
            return 0;

        const int start = self.written.load();
        const int count = juce::jmin ((int) numFrames, self.capacity - start);
        for (size_t c = 0; c < self.ports.size(); ++c)
        {
            const auto* in = static_cast<const float*> (jack_port_get_buffer (self.ports[c], numFrames));
            std::copy (in, in + count, self.recorded[c].begin() + start);
        }
        self.written.store (start + count);
        return 0;
    }

    jack_status_t status {};
    jack_client_t* client = nullptr;
    std::vector<jack_port_t*> ports;
    std::vector<std::vector<float>> recorded;
    const int capacity;
    std::atomic<int> written { 0 };
    std::atomic<bool> recording { false };
};
