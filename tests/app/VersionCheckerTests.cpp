/*
 * Checks three things: how dotted version numbers compare, what a fetch over HTTP yields, and
 * whether the announcement box appears. Most fetch tests start a LocalHttpServer with a prepared
 * reply and call VersionChecker::fetchNewerVersion directly, so the result comes back to the
 * calling thread. The fixture tests run a VersionChecker object through start() instead and pump
 * JUCE's message loop until it finishes, then search for the alert window.
 */
#include "app/VersionChecker.h"
#include "app/VersionComparison.h"
#include "support/FindAlertWindow.h"
#include "support/LocalHttpServer.h"
#include "support/WindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

namespace
{
const juce::String ourVersion = "1.2.0.37";

juce::String fetchFrom (const LocalHttpServer::Reply& reply)
{
    LocalHttpServer server (reply);
    return VersionChecker::fetchNewerVersion (server.baseAddress(), ourVersion);
}
} // namespace

TEST (VersionComparison, ComparesDottedFieldsAsNumbers)
{
    struct Case { const char* candidate; bool newer; };
    const Case cases[] = {
        { "1.2.0.38", true },   { "1.2.0.37", false }, { "1.2.0.36", false },
        { "1.2.1", true },      { "1.3", true },       { "2", true },
        { "1", false },         { "1.2", false },      { "1.2.0.37.1", true },
        { "1.2.0.37.0", false }, { "1.2.0.5", false }, { "1.2.0.100", true },
        { "01.02.00.038", true }, { "1.2.0.99999999999999999999", true },
        { "1.2.0.38\n", true }, { " 1.2.0.38\r\n", true }, { "", false },
        { "1.2.0.38 beta", false }, { "1..2", false }, { ".1.3", false }, { "1.3.", false },
        { "-1.3", false },      { "<html>404</html>", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isNewerVersion (c.candidate, ourVersion), c.newer) << "\"" << c.candidate << "\"";
}

TEST (VersionChecker, AsksTheServerForTheVersionFile)
{
    LocalHttpServer server ({ "1.2.0.38" });
    EXPECT_EQ (VersionChecker::fetchNewerVersion (server.baseAddress(), ourVersion), "1.2.0.38");
    EXPECT_EQ (server.requestCount(), 1);
    EXPECT_EQ (server.lastPath(), "/archive/halvora/TAVRO_Halvora_Mac.txt");
}

TEST (VersionChecker, AnnouncesOnlyANewerVersionTrimmed)
{
    EXPECT_EQ (fetchFrom ({ "1.2.0.38" }), "1.2.0.38");
    EXPECT_EQ (fetchFrom ({ "1.2.0.38\n" }), "1.2.0.38");
    EXPECT_EQ (fetchFrom ({ "1.2.0.37" }), "");
    EXPECT_EQ (fetchFrom ({ "1.2.0.5" }), "");
    EXPECT_EQ (fetchFrom ({ "" }), "");
}

TEST (VersionChecker, ErrorPageIsNoAnnouncement)
{
    EXPECT_EQ (fetchFrom ({ "<html><body>404 Not Found</body></html>", 404 }), "");
}

TEST (VersionChecker, FollowsFiveRedirectsButNotSix)
{
    // The last value is the number of redirects ahead of the body.
    EXPECT_EQ (fetchFrom ({ "1.2.0.38", 200, 0, 5 }), "1.2.0.38");
    EXPECT_EQ (fetchFrom ({ "1.2.0.38", 200, 0, 6 }), "");
}

TEST (VersionChecker, NoServerIsSilent)
{
    EXPECT_EQ (VersionChecker::fetchNewerVersion (LocalHttpServer::closedAddress(), ourVersion), "");
}

TEST (VersionChecker, GivesUpOnAServerSilentPastTheTimeOut)
{
    const auto started = juce::Time::getMillisecondCounter();
    // The reply is held back 4000 ms beyond the time-out while the bound below allows 3500, so a
    // fetch that waited for it would fail. The unsigned subtraction stays right if the counter
    // wraps.
    EXPECT_EQ (fetchFrom ({ "1.2.0.38", 200, VersionChecker::timeOutMs + 4000 }), "");
    // it gives up at the time-out instead of waiting for the late reply
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, (juce::uint32) VersionChecker::timeOutMs + 3500);
}

class VersionCheckerThread : public ::testing::Test
{
protected:

    void runCheck (const juce::String& body)
    {
        LocalHttpServer server ({ body });
        VersionChecker checker (server.baseAddress(), ourVersion);
        checker.start();
        // The test runs on the message thread, so it pumps the loop while it waits; a plain sleep
        // would hold up messages meant for this thread.
        while (! checker.isFinished())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        // Delivers what was posted just before the check finished, while the checker and server
        // still exist.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    }

    void TearDown() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    }

    // Declared ahead of the initialiser, so it is built before JUCE starts and destroyed after
    // JUCE shuts down.
    GuiTestEnvironment atoms;
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F (VersionCheckerThread, ShowsTheBoxForANewerVersion)
{
    runCheck ("1.2.0.38\n");
    auto* alert = findAlertWindow ("New version available:");
    ASSERT_NE (alert, nullptr);
    EXPECT_TRUE (alert->isVisible());
}

TEST (VersionChecker, AnnouncementNamesTheVersion)
{
    EXPECT_EQ (VersionChecker::announcementFor ("1.2.0.38"), "Version 1.2.0.38 is now available");
}

TEST_F (VersionCheckerThread, ShowsNothingForOurOwnVersion)
{
    runCheck ("1.2.0.37");
    EXPECT_EQ (findAlertWindow ("New version available:"), nullptr);
}
