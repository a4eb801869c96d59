/*
 * Serves canned HTTP replies from a background thread. The constructor binds the port and starts
 * the thread; run accepts connections and hands each to answer, which reads the request, records
 * it and sends a redirect or the body. Clients are served one after another, so a delayed reply
 * also holds up the next client. Test code reads the count through an atomic and the path under
 * pathLock.
 */
#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <memory>

/** An HTTP/1.0 server of the test's own on 127.0.0.1, on a free port, that answers every GET
    with one reply: a body with a status, a delay before the reply, or a chain of redirects
    that ends in the body. Counts the requests it receives. */
class LocalHttpServer : private juce::Thread
{
public:
    struct Reply
    {
        juce::String body;
        int status = 200;
        int delayMs = 0;
        int redirects = 0;  // this many 302 hops before the body
    };

    explicit LocalHttpServer (Reply replyToSend)
        : juce::Thread ("LocalHttpServer"), reply (std::move (replyToSend))
    {
        // Port 0 lets the system pick a free port. Listening begins before the thread starts, so
        // baseAddress() can be used once the constructor returns.
        listener.createListener (0, "127.0.0.1");
        startThread();
    }

    ~LocalHttpServer() override
    {
        // The exit flag goes first, so that run ends once the signal cuts a pending delay short or
        // the close ends the wait for a connection.
        signalThreadShouldExit();
        stopWaiting.signal();
        listener.close();
        stopThread (5000);
    }

    juce::String baseAddress() const { return "http://127.0.0.1:" + juce::String (listener.getBoundPort()); }
    int requestCount() const { return requests.load(); }
    juce::String lastPath() const { const juce::ScopedLock l (pathLock); return path; }

    /** A base address on which nothing listens. */
    static juce::String closedAddress()
    {
        juce::StreamingSocket probe;
        probe.createListener (0, "127.0.0.1");
        const int port = probe.getBoundPort();
        probe.close();
        return "http://127.0.0.1:" + juce::String (port);
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
            if (client == nullptr || threadShouldExit())
                return;
            answer (*client);
        }
    }

    void answer (juce::StreamingSocket& client)
    {
        juce::MemoryBlock request;
        char buffer[1024];
        while (! request.toString().contains ("\r\n\r\n"))
        {
            if (client.waitUntilReady (true, 2000) != 1)
                return;
            const int got = client.read (buffer, sizeof (buffer), false);
            if (got <= 0)
                return;
            request.append (buffer, (size_t) got);
        }
        // Counted once the blank line after the headers has come and before the delay, so a client
        // that gives up waiting still counts.
        ++requests;

        const auto target = request.toString().upToFirstOccurrenceOf ("\r\n", false, false)
                                .fromFirstOccurrenceOf (" ", false, false)
                                .upToFirstOccurrenceOf (" ", false, false);
        {
            const juce::ScopedLock l (pathLock);
            path = target;
        }

        if (reply.delayMs > 0 && stopWaiting.wait (reply.delayMs))
            return;

        // With redirects = 2, "/x" is hop 0 and is sent to /hop/1, that to /hop/2, and /hop/2 gets
        // the body: three requests in all, each with its own delay.
        const int hop = target.startsWith ("/hop/") ? target.getTrailingIntValue() : 0;
        juce::String response;
        if (hop < reply.redirects)
            response << "HTTP/1.0 302 Found\r\nLocation: /hop/" << (hop + 1)
                     << "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        else
            response << "HTTP/1.0 " << reply.status << " Reply\r\nContent-Type: text/plain\r\n"
                     << "Content-Length: " << (int) reply.body.getNumBytesAsUTF8()
                     << "\r\nConnection: close\r\n\r\n" << reply.body;

        client.write (response.toRawUTF8(), (int) response.getNumBytesAsUTF8());
    }

    const Reply reply;
    juce::StreamingSocket listener;
    juce::WaitableEvent stopWaiting;
    std::atomic<int> requests { 0 };
    juce::CriticalSection pathLock;
    juce::String path;
};
