// The message relay: signature rules, exceptions, script broadcasts with their casts, scene-load clean-up.
#include "ScriptFixture.h"
#include "zelua/lua/MessageName.h"
#include "zelua/lua/MessengerHelper.h"
#include "zelua/lua/ZeluaMessenger.h"

namespace {

using zelua::lua::Callback;
using zelua::lua::MessageName;
using zelua::lua::Messenger;
using zelua::lua::ZeluaMessenger;

// Exercises a message relay whose listener table, permanent names and script type map are static,
// so all three outlive a test and are emptied at tear-down. C++ code and Lua chunks work on the
// same entries: listeners are added under a name, a broadcast calls them if its argument types
// match theirs, and a script broadcast first casts its arguments to the listeners' types.
class MessengerTest : public zelua_test::ScriptTest {
  protected:
    // The tables are emptied before the base call, which destroys the Lua state: the event table
    // can still hold a delegate made from a Lua function, as the 'Pair' entry does, and it must
    // not outlive that state.
    void TearDown() override {
        Messenger::eventTable().clear();
        Messenger::permanentMessages().clear();
        ZeluaMessenger::MessageNameTypeMap.clear();
        zelua_test::ScriptTest::TearDown();
    }
    // Gives the exception's text, or an empty string when nothing is thrown, so comparing with an
    // expected message also fails if the call wrongly succeeds.
    template <class F>
    std::string ErrorOf(F f) {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(MessengerTest, SignatureRulesAndExceptions) {
    std::vector<int> got;
    Callback<int> one([&](int v) { got.push_back(v); });
    Messenger::AddListener("Hit", one);
    Messenger::AddListener("Hit", one);  // added twice, called twice
    Callback<> none([&] { got.push_back(-1); });
    EXPECT_EQ(ErrorOf([&] { Messenger::AddListener("Hit", none); }),
              "Attempting to add listener with inconsistent signature for event type Hit. Current listeners "
              "have type "
              "Callback<System.Int32> and listener being added has type Callback");
    // Two registrations of one callback give 5 twice; a -1 in the list would mean the refused
    // listener had been stored all the same.
    Messenger::Broadcast("Hit", 5);
    EXPECT_EQ(got, (std::vector<int>{5, 5}));
    EXPECT_THROW(Messenger::Broadcast("Hit"), Messenger::BroadcastException);
    EXPECT_EQ(ErrorOf([&] { Messenger::Broadcast("Hit", std::string("x")); }),
              "Broadcasting message \"Hit\" but listeners have a different signature than the broadcaster.");
    // With no listeners there is no signature to compare, so any arguments pass.
    EXPECT_NO_THROW(Messenger::Broadcast("Nobody", 1, 2.0f, std::string("z")));

    // Each removal takes away one of the two registrations, so the entry must still exist after
    // this one.
    Messenger::RemoveListener("Hit", one);
    ASSERT_NE(Messenger::Find("Hit"), nullptr);
    Messenger::RemoveListener("Hit", none);  // not there: nothing changes
    Messenger::RemoveListener("Hit", one);
    EXPECT_EQ(Messenger::Find("Hit"), nullptr);  // the last listener took the entry with it
    EXPECT_NO_THROW(Messenger::Broadcast("Hit", 5));
    // Still the two values of the first broadcast: neither the mismatched calls nor the one after
    // removal added any.
    EXPECT_EQ(got.size(), 2u);

    // A listener's error passes to the broadcaster and stops the others.
    int after = 0;
    Messenger::AddListener("Boom",
                           Callback<std::string>([](std::string) { throw std::runtime_error("listener"); }));
    // Added after the throwing listener, so a count of 0 shows that the broadcast stopped at the
    // error.
    Messenger::AddListener("Boom", Callback<std::string>([&](std::string) { ++after; }));
    EXPECT_EQ(ErrorOf([&] { Messenger::Broadcast("Boom", "t"); }), "listener");
    EXPECT_EQ(after, 0);

    Messenger::PrintEventTable();
    auto texts = log_->Texts();
    auto at = std::find(texts.begin(), texts.end(), "\t\t\t=== MESSENGER PrintEventTable ===");
    ASSERT_NE(at, texts.end());
    // Guards the reads of at[1] and at[2]. Only "Boom" is left in the table, so one row follows
    // the header, though it has two listeners.
    ASSERT_GE(texts.end() - at, 3);
    EXPECT_EQ(at[1], "\t\t\tBoom\t\tCallback<System.String>");
    EXPECT_EQ(at[2], "\n");
}

TEST_F(MessengerTest, PermanentEventsSurviveSceneLoads) {
    engine().RegisterScene("Next", [] {});
    int kept = 0, dropped = 0;
    Messenger::MarkAsPermanent("Keep");
    // Marking a name twice must keep it once, as the size check at the end confirms.
    Messenger::MarkAsPermanent("Keep");
    Messenger::AddListener("Keep", Callback<>([&] { ++kept; }));
    Messenger::AddListener("Drop", Callback<>([&] { ++dropped; }));
    ASSERT_NE(Messenger::messengerHelper(), nullptr);
    EXPECT_EQ(Messenger::messengerHelper()->gameObject()->name(), "MessengerHelper");
    engine().LoadScene("Next");
    Frames(2);
    Messenger::Broadcast("Keep");
    Messenger::Broadcast("Drop");
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(dropped, 0);
    // The zero count shows only that the listener was not called; this shows that its entry is
    // gone too.
    EXPECT_EQ(Messenger::Find("Drop"), nullptr);
    EXPECT_EQ(Messenger::permanentMessages().size(), 1u);
}

TEST_F(MessengerTest, ScriptBroadcastsCastToTheListenersTypes) {
    Run("ZeluaMessenger.MessageNameTypeMap = { [MessageName.MN_TEST_MSG] = "
        "ZeluaHelper.MakeGenericCallbackType({System.Int32}),"
        " Pair = ZeluaHelper.MakeGenericCallbackType({System.Single, System.String}) }");
    // The enum key is stored under its text, which is why the enum and 'TestMsg' can be used
    // interchangeably below.
    ASSERT_EQ(ZeluaMessenger::MessageNameTypeMap.count("TestMsg"), 1u);
    std::vector<int32_t> ints;
    Messenger::AddListener(MessageName::MN_TEST_MSG,
                           Callback<int32_t>([&](int32_t v) { ints.push_back(v); }));
    // A Lua number reaches the 32-bit listener as that type; 2.5 rounds half to even as the runtime does.
    Run("ZeluaMessenger.Broadcast(MessageName.MN_TEST_MSG, 3)\n"
        "ZeluaMessenger.Broadcast('TestMsg', 4.0)\n"
        "ZeluaMessenger.Broadcast('TestMsg', 2.5)\n"
        "ZeluaMessenger.Broadcast('TestMsg', '12')");
    EXPECT_EQ(ints, (std::vector<int32_t>{3, 4, 2, 12}));

    // A listener made from a Lua function, called by a C++ broadcast and by a script one.
    Run("seen = {}\n"
        "pair = ZeluaMessenger.CreateDelegate('Pair', function(f, s) seen[#seen + 1] = math.type(f) .. f .. "
        "s end)\n"
        "ZeluaMessenger.AddListener('Pair', pair)\n"
        "ZeluaMessenger.Broadcast('Pair', 1, 7)");
    Messenger::Broadcast("Pair", 0.5f, "c++");
    // The script's 1 becomes a Single and its 7 a string, giving "float", "1.0" and "7" joined;
    // the C++ values arrive as 0.5 and "c++" without a cast.
    EXPECT_EQ(Eval("return table.concat(seen, ',')"), "float1.07,float0.5c++");
    Run("ZeluaMessenger.RemoveListener('Pair', ZeluaMessenger.CreateDelegate('Pair', function() end))");
    EXPECT_NE(Messenger::Find("Pair"), nullptr);  // another function is another listener

    // The results show the target type: 7.0 loses its fraction, 7 becomes a float, true takes the
    // capitalised spelling, and a string cast to GameObject comes back unchanged.
    EXPECT_EQ(Eval("return ZeluaMessenger.CastType(System.Int32, 7.0)"), "7");
    EXPECT_EQ(Eval("return math.type(ZeluaMessenger.CastType(System.Double, 7))"), "float");
    EXPECT_EQ(Eval("return ZeluaMessenger.CastType(System.String, true)"), "True");
    EXPECT_EQ(Eval("return ZeluaMessenger.CastType(VantoEngine.GameObject, 'as is')"), "as is");
}

TEST_F(MessengerTest, ScriptFailuresAreLoggedThenRaised) {
    Run("ZeluaMessenger.MessageNameTypeMap = { TestMsg = ZeluaHelper.MakeGenericCallbackType({System.Int32}) "
        "}");
    int calls = 0;
    Messenger::AddListener("TestMsg", Callback<int32_t>([&](int32_t) { ++calls; }));
    // Eval turns the raised error into text. 'abc' cannot become an Int32, so the log gets the
    // cast failure while the script sees the signature error.
    std::string err = Eval("ZeluaMessenger.Broadcast('TestMsg', 'abc')");
    EXPECT_NE(err.find("Broadcasting message \"TestMsg\" but listeners have a different signature than the "
                       "broadcaster."),
              std::string::npos)
        << err;
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log_->Contains(
        "Input string was not in a correct format. : Unknow cast type : System.Int32, valueObj "
        "type : System.String"));
    EXPECT_TRUE(log_->Contains(":arg1 = abc, typeof(arg1) = System.String"));

    // Two arguments for a one-argument listener: nothing is cast, the call fails.
    log_->Clear();
    EXPECT_NE(Eval("ZeluaMessenger.Broadcast('TestMsg', 1, 2)").find("different signature"),
              std::string::npos);
    // Both arguments are listed as Int64, the type they came with, although the listener takes an
    // Int32.
    EXPECT_TRUE(
        log_->Contains("Parameter count mismatch.:arg1 = 1, typeof(arg1) = System.Int64, arg2 = 2, "
                       "typeof(arg2) = System.Int64"));

    // No type registered: no listener, and the error line.
    EXPECT_EQ(Eval("return ZeluaMessenger.CreateDelegate('Unregistered', function() end)"), "nil");
    EXPECT_TRUE(log_->Contains("You should register eventType : Unregistered first!"));
    // Eval passes the chunk's result to tostring, which raises an error when given no value, so
    // the chunk returns a word to prove it ran through.
    EXPECT_EQ(Eval("ZeluaMessenger.Broadcast('NoEntry', 1); return 'quiet'"), "quiet");
}

}  // namespace
