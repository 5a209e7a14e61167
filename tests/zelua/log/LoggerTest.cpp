/*
 * Exercises the logging layer by writing through its static calls and comparing the lines the
 * engine's log received, text and type. The logger keeps its switch, queued error texts, check
 * counter and in-flight flag in static state, so the fixture puts these back around each test.
 * Texts meant for the main thread appear only once a frame is stepped, and the outcome of a post
 * is awaited while stepping frames, so most checks depend on the order of calls and frames. Error
 * reports are posted to a small HTTP server on loopback whose answer the tests can delay.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "support/HttpServer.h"
#include "support/EngineFixture.h"
#include "vanto/base/Text.h"
#include "vanto/core/Application.h"
#include "vanto/core/Log.h"
#include "zelua/config/URLSetting.h"
#include "zelua/log/Logger.h"
#include "zelua/log/LoggerHelper.h"

using vanto::LogType;
using zelua::log::Logger;
using zelua::log::LoggerHelper;
using zelua::config::URLSetting;

namespace {

class LoggerTest : public zelua_test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        Logger::blogEnabled = true;
        Logger::ResetReportState();
        // With no address set, checks leave the error texts queued instead of posting them; tests
        // that want a post set an address themselves.
        URLSetting::set_REPORT_ERROR_URL(std::nullopt);
    }
    void TearDown() override {
        // A test may end with the switch off, as SwitchSilencesEveryOperation does, so it is
        // turned on again for whatever runs next.
        Logger::blogEnabled = true;
        Logger::ResetReportState();
        URLSetting::set_REPORT_ERROR_URL(std::nullopt);
        RuntimeTest::TearDown();
    }
    std::vector<vanto::LogCapture::Line> Lines() { return log_->Lines(); }
};

TEST_F(LoggerTest, PrefixesLevelsAndFormatting) {
    struct Case {
        std::function<void()> write;
        LogType type;
        std::string text;
    };
    std::vector<Case> cases = {
        {[] { Logger::Log("a{0}", 1); }, LogType::Log, "DateTime.Now ;trw;Log= a1"},
        {[] { Logger::Log("braces {x} kept"); }, LogType::Log, "DateTime.Now ;trw;Log= braces {x} kept"},
        {[] { Logger::Log("{0};{1};{2}", "s", 2.5, true); }, LogType::Log, "DateTime.Now ;trw;Log= s;2.5;True"},
        {[] { Logger::LogError("bad {0}", "x"); }, LogType::Error, "ERROR;qxgame;Log=bad x"},
        {[] { Logger::LogWarning("careful"); }, LogType::Warning, "ERROR;qxgame;Log=careful"},
        {[] { Logger::LogLuaError("chunk:3: oops"); }, LogType::Error, "ERROR;qxgame;Log= LuaException: chunk:3: oops"},
        {[] { Logger::Assert(false, "m{0}", 7); }, LogType::Error, "ERROR;qxgame;Log=Assert failed! Message:\nm7"},
        {[] { Logger::LogObject(1e15); }, LogType::Log, "1E+15"},
        // A format that cannot be filled is written as it stands rather than failing the caller.
        {[] { Logger::Log("x{1}", 1); }, LogType::Log, "DateTime.Now ;trw;Log= x{1}"},
    };
    for (auto& c : cases) {
        log_->Clear();
        c.write();
        auto lines = Lines();
        // Fatal because lines[0] is read next; the exact count also shows that a call does not
        // write its line twice.
        ASSERT_EQ(lines.size(), 1u) << c.text;
        EXPECT_EQ(lines[0].text, c.text);
        // Warnings carry the same "ERROR;qxgame;Log=" prefix as errors, so only the type tells the
        // two apart.
        EXPECT_EQ(lines[0].type, c.type) << c.text;
    }
    log_->Clear();
    Logger::Assert(true, "never");
    EXPECT_TRUE(Lines().empty());
}

TEST_F(LoggerTest, SwitchSilencesEveryOperation) {
    Logger::blogEnabled = false;
    Logger::Log("a");
    Logger::LogError("b");
    Logger::LogWarning("c");
    Logger::LogLuaError("d");
    Logger::Assert(false, "e");
    Logger::LogObject("f");
    Logger::LogToMainThread("g");
    // LogToMainThread defers its text, so without these frames the check would pass even if the
    // text had been queued.
    Frames(2);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(LoggerTest, LinesFromWorkerThreadsAreWrittenOnTheMainThreadNextFrame) {
    // No log capture component exists: the lines still arrive, and nothing is created off the main thread.
    Logger::LogToMainThread("first {0}", 1);
    std::thread worker([] {
        Logger::LogToMainThread("from worker");
        Logger::LogErrorToMainThread("worker failed {0}", "x");
        LoggerHelper::LogToMainThread(LoggerHelper::LOG_TYPE::LOG, "raw {0} text");
    });
    // Joining first fixes the order: "first 1" was queued before the thread started, and its three
    // texts are all queued before the checks below.
    worker.join();
    // Even the call made on the main thread is queued rather than written at once.
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(engine().AllObjects().size(), 0u);
    Frames(1);
    auto texts = log_->Texts();
    std::vector<std::string> expected = {"DateTime.Now ;trw;Log= first 1", "DateTime.Now ;trw;Log= from worker",
                                         "ERROR;qxgame;Log=worker failed x", "DateTime.Now ;trw;Log= raw {0} text"};
    // The last text keeps its "{0}": the helper's call takes finished text and does not format it,
    // unlike the Logger calls.
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(Lines()[2].type, LogType::Error);

    // With log capture running, its frame step writes them in order too.
    LoggerHelper::Instance()->Startup();
    log_->Clear();
    std::thread second([] {
        for (int i = 0; i < 50; ++i) Logger::LogToMainThread("n{0}", i);
    });
    second.join();
    Frames(1);
    auto after = log_->Texts();
    ASSERT_EQ(after.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(after[i], "DateTime.Now ;trw;Log= n" + std::to_string(i));
    LoggerHelper::Instance()->DestroySelf();
}

TEST_F(LoggerTest, CaptureReLogsEngineErrorsOnceAndIgnoresWarnings) {
    auto* helper = LoggerHelper::Instance();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->gameObject()->name(), "LoggerHelper");
    vanto::Debug::LogWarning("just a warning");
    vanto::Debug::Write(LogType::Error, "engine broke", "at Frame()");
    vanto::Debug::LogException("thrown");
    vanto::Debug::Log("plain");
    // The re-logged text is the message, a space, a line break and then the stack; "thrown" below
    // has no stack, so its text ends at the break.
    EXPECT_EQ(log_->Count("ERROR;qxgame;Log=engine broke \nat Frame()"), 1);
    EXPECT_EQ(log_->Count("ERROR;qxgame;Log=thrown \n"), 1);
    EXPECT_EQ(log_->Count("ERROR;qxgame;Log=just a warning"), 0);
    EXPECT_EQ(log_->Count("ERROR;qxgame;Log=plain"), 0);
    // The re-logged line itself is not captured again.
    EXPECT_EQ(log_->Count("ERROR;qxgame;Log=ERROR;qxgame"), 0);
    helper->DestroySelf();
    // A frame passes between destroying the helper and the next error, so the test does not demand
    // that capture ends at once.
    Frames(1);
    vanto::Debug::LogError("after");
    EXPECT_EQ(log_->Count("ERROR;qxgame;Log=after"), 0);
}

TEST_F(LoggerTest, InEditorNothingIsCapturedOrScheduled) {
    vanto::Application::set_isEditor(true);
    auto* helper = LoggerHelper::Instance();
    vanto::Debug::LogError("editor error");
    EXPECT_EQ(log_->Count("ERROR;qxgame;Log=editor error"), 0);
    // Well over three check intervals of 30 frames, so a running schedule would have moved the
    // counter.
    Frames(100);
    EXPECT_EQ(Logger::counter(), 0);
    helper->DestroySelf();
}

TEST_F(LoggerTest, ChecksRunOncePerSecondAndNothingIsPostedWithoutTexts) {
    auto* helper = LoggerHelper::Instance();
    // One frame short of the first check at frame 30.
    Frames(29);
    EXPECT_EQ(Logger::counter(), 0);
    Frames(70);  // frames 30, 60 and 90 are the first three seconds
    EXPECT_EQ(Logger::counter(), 3);
    // Twenty checks pass several multiples of five, but with no texts queued none of them resets
    // the counter: 3 + 20 = 23.
    for (int i = 0; i < 20; ++i) Logger::CheckReportError();
    EXPECT_EQ(Logger::counter(), 23);  // keeps counting: no report was taken
    EXPECT_TRUE(Logger::canTakeError());
    helper->DestroySelf();
}

// A report endpoint on loopback that can hold its answer back.
class ReportServer {
public:
    ReportServer() {
        server_.Post("/report", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // The lock ends before the wait below. Held any longer, it would block bodies(),
                // and a test could not see that a request had arrived while its answer is still
                // held back.
                std::lock_guard lock(mutex_);
                bodies_.push_back(req.body);
            }
            while (hold_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.set_content("ok", "text/plain");
        });
        server_.set_keep_alive_max_count(1);  // no idle connection holds up stop()
        port_ = zelua_test::ServeOnLoopback(server_, thread_);
    }
    ~ReportServer() {
        // Released first, since a handler still waiting in its loop would keep the server thread
        // from ending and the join from returning.
        hold_ = false;
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/report"; }
    std::vector<std::string> bodies() {
        // Handlers append on a server thread while the test polls, so the list is copied under the
        // lock.
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    std::atomic<bool> hold_{false};

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> bodies_;
};

TEST_F(LoggerTest, ReportsPostEveryFifthCheckWithAtMostOneInFlight) {
    ReportServer server;
    URLSetting::set_REPORT_ERROR_URL(server.url());
    Logger::AddError("first");
    Logger::AddError("");  // empty texts never enter a report
    Logger::AddError("second");
    for (int i = 0; i < 4; ++i) Logger::CheckReportError();
    EXPECT_EQ(Logger::errorList().size(), 2u);
    // Set before the fifth check, so the post cannot complete before the in-flight flag is read.
    server.hold_ = true;
    Logger::CheckReportError();  // the fifth check takes the report
    EXPECT_TRUE(Logger::errorList().empty());
    EXPECT_FALSE(Logger::canTakeError());
    ASSERT_TRUE(FramesUntil([&] { return server.bodies().size() == 1; }));
    // Each text is followed by " | " and a line break, in the order added.
    EXPECT_EQ(server.bodies()[0], "first | \nsecond | \n");

    // While the post is held, later texts wait, whatever the count.
    Logger::AddError("third");
    // Ten checks cross a multiple of five wherever the counter stands, so only the post in flight
    // keeps "third" queued.
    for (int i = 0; i < 10; ++i) Logger::CheckReportError();
    EXPECT_EQ(Logger::errorList().size(), 1u);
    server.hold_ = false;
    ASSERT_TRUE(FramesUntil([] { return Logger::canTakeError(); }));
    // The counter was reset when the report was taken; the next multiple of five posts the rest.
    while (Logger::counter() % 5 != 4) Logger::CheckReportError();
    // The loop stops one check short of a multiple of five, so the text must still be waiting
    // here.
    EXPECT_EQ(Logger::errorList().size(), 1u);
    Logger::CheckReportError();
    EXPECT_TRUE(Logger::errorList().empty());
    ASSERT_TRUE(FramesUntil([&] { return server.bodies().size() == 2; }));
    EXPECT_EQ(server.bodies()[1], "third | \n");
    // Waits for the second post to finish, so none is in flight when the server is destroyed.
    ASSERT_TRUE(FramesUntil([] { return Logger::canTakeError(); }));
}

TEST_F(LoggerTest, ReportTextsWaitUntilTheReportAddressIsKnown) {
    Logger::AddError("kept");
    // The fifth check would take a report if there were an address; instead the text stays and the
    // flag is untouched.
    for (int i = 0; i < 5; ++i) Logger::CheckReportError();
    EXPECT_EQ(Logger::errorList().size(), 1u);
    EXPECT_TRUE(Logger::canTakeError());
}

TEST_F(LoggerTest, FailedPostStillAllowsTheNextReport) {
    URLSetting::set_REPORT_ERROR_URL("http://127.0.0.1:1/report");  // nothing listens there
    Logger::AddError("lost cause");
    for (int i = 0; i < 5; ++i) Logger::CheckReportError();
    // The check itself marks the report as in flight, before the failure is known; the frames
    // below bring the flag back.
    EXPECT_FALSE(Logger::canTakeError());
    ASSERT_TRUE(FramesUntil([] { return Logger::canTakeError(); }));
}

TEST_F(LoggerTest, LogTakeTimeMeasuresFromThePreviousMark) {
    using Ms = std::chrono::duration<double, std::milli>;
    auto since = [](std::chrono::steady_clock::time_point t) { return Ms(std::chrono::steady_clock::now() - t).count(); };
    // The test's own clock is read before each mark is set and again after the matching call
    // returns, so its interval encloses the logger's. If the 40 ms sleep really takes 55, both
    // values grow and the upper bound still holds.
    const auto reset = std::chrono::steady_clock::now();
    Logger::ResetTakeTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    const auto beforeA = std::chrono::steady_clock::now();
    double first = Logger::LogTakeTime("A");
    const double sinceReset = since(reset);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    double second = Logger::LogTakeTime("B");
    const double sinceA = since(beforeA);
    // Each interval covers its delay and no more than the test saw; the second starts at the first mark.
    EXPECT_GE(first, 40);
    EXPECT_LE(first, sinceReset);
    EXPECT_GE(second, 20);
    EXPECT_LE(second, sinceA);
    auto texts = log_->Texts();
    ASSERT_EQ(texts.size(), 2u);
    // The returned value goes through the same number formatting as the log line, so the texts can
    // be compared exactly.
    EXPECT_EQ(texts[0], "DateTime.Now ;trw;Log= trw;LogTakeTime;Tag=A;Milliseconds=" + vanto::text::ToText(first));
    EXPECT_EQ(texts[1], "DateTime.Now ;trw;Log= trw;LogTakeTime;Tag=B;Milliseconds=" + vanto::text::ToText(second));
}

}  // namespace
