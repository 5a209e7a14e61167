// HTTP and logging from scripts, over the engine with its web service.
#include <algorithm>

#include "ScriptFixture.h"

namespace {

using zelua_test::ScriptRuntimeTest;

// Runs script calls whose effects arrive later, an HTTP request on a local file and a log line
// queued for the main thread, so both tests run frames before looking.
TEST_F(ScriptRuntimeTest, SimpleHttpCallsTheScriptWithTheFinishedRequest) {
    zelua_test::WriteFile(streamingDir_ + "/hello.txt", "hi there");
    Run("got = nil\n"
        "SimpleHttp.HttpGet('file://" +
        streamingDir_ +
        "/hello.txt', nil, nil, function(www)\n"
        "  got = www.text .. '|' .. www.error .. '|' .. tostring(www.isDone)\n"
        "end, 5)");
    // Eval gives unset values as the text nil, so the wait ends once the callback has set got.
    ASSERT_TRUE(FramesUntil([&] { return Eval("return got") != "nil"; }));
    // The middle part is empty because the request finished without an error.
    EXPECT_EQ(Eval("return got"), "hi there||true");
    EXPECT_EQ(Eval("return HTTP_TYPE.POST"), "1");
}

TEST_F(ScriptRuntimeTest, LoggerHelperWritesScriptLinesOnTheMainThread) {
    Run("LoggerHelper.Instance:Startup()\n"
        "LoggerHelper.LogToMainThread(LoggerHelper.LOG_TYPE.LOG_ERR, 'queued by script')");
    Frames(2);
    auto texts = log_->Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "ERROR;qxgame;Log=queued by script"), texts.end());
}

}  // namespace
