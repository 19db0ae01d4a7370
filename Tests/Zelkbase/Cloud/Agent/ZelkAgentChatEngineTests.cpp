#include <gtest/gtest.h>

#include <deque>
#include <mutex>

#include "../Credits/GatewayFake.hpp"
#include "Support/TempHome.hpp"
#include "ZelkPlatform/Net/HttpError.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIClientError.hpp"
#include "Zelkbase/Cloud/Agent/ZelkAgentChatEngine.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountManager.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountStore.hpp"

namespace zelk {
namespace {

using testing::GatewayFake;
using Reply = GatewayFake::Reply;
using V = AnySendableValue;

std::string repeated(std::string_view piece, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

json::Value choiceWith(json::Value messageObject) {
    return json::Value{{"choices", json::Value::array({json::Value{{"message", std::move(messageObject)}}})}};
}
std::string textReply(const std::string& text) {
    return choiceWith(json::Value{{"role", "assistant"}, {"content", text}}).dump();
}
std::string nativeCallReply(const std::vector<std::pair<std::string, std::string>>& calls) {
    json::Value list = json::Value::array();
    int n = 0;
    for (const auto& [name, arguments] : calls) {
        list.push_back(json::Value{{"id", "call_" + std::to_string(++n)},
                                   {"type", "function"},
                                   {"function", json::Value{{"name", name}, {"arguments", arguments}}}});
    }
    return choiceWith(json::Value{{"role", "assistant"}, {"content", nullptr}, {"tool_calls", list}}).dump();
}

// A chat service on 127.0.0.1 that answers each request with the next scripted reply.
struct ScriptedModel {
    GatewayFake server;
    std::mutex mutex;
    std::deque<Reply> replies;

    explicit ScriptedModel(const std::string& path) {
        server.handle("POST", path, [this](const GatewayFake::Recorded&) {
            const std::lock_guard lock(mutex);
            if (replies.empty()) {
                return Reply(500, R"({"error":"no reply scripted"})");
            }
            Reply next = replies.front();
            replies.pop_front();
            return next;
        });
    }
    void script(std::vector<Reply> next) {
        const std::lock_guard lock(mutex);
        replies.insert(replies.end(), next.begin(), next.end());
    }
    std::vector<json::Value> bodies() const {
        std::vector<json::Value> all;
        for (const auto& request : server.requests()) {
            all.push_back(json::parse(request.body).value_or(json::Value()));
        }
        return all;
    }
};

struct AgentEngineTest : ::testing::Test {
    testing::TempHome home;
    testing::ScopedEnv noApi{"HALVERO_API_URL", std::nullopt};
    ScriptedModel model{"/v1/chat/completions"};
    std::shared_ptr<ZelkCreditsAccountManager> manager =
        std::make_shared<ZelkCreditsAccountManager>(home.path() / "acc", std::nullopt, model.server.base());
    ZelkCreditsAccountStore store{manager};
    ZelkAgentChatEngine engine{nullptr, manager, &store};
    ZelkAIConfig openAI{ZelkAIProvider::openAI, model.server.base() + "/v1/chat/completions", "gpt-test"};
    std::vector<ZelkAgentToolDefinition> tools{
        ZelkAgentToolDefinition("click", "Click an element", {{"type", V::string("object")}}),
        ZelkAgentToolDefinition("fill", "Fill a field", {{"type", V::string("object")}})};
    std::vector<ZelkAgentStepRecord> steps;
    std::vector<ZelkAgentToolCall> executed;

    ZelkAgentToolResult defaultResult(const ZelkAgentToolCall&) { return {true, "done", false, false}; }
    std::function<ZelkAgentToolResult(const ZelkAgentToolCall&)> tool = [this](const ZelkAgentToolCall& c) {
        return defaultResult(c);
    };

    std::string run(int maxSteps, const std::vector<ZelkAgentChatMessage>& history = {},
                    const ZelkAIConfig* config = nullptr,
                    const std::vector<ZelkAgentToolDefinition>* offered = nullptr) {
        return engine.runAgentLoop(
            "You are a helper.", history, "Do it.", offered ? *offered : tools, config ? *config : openAI,
            "sk-test", maxSteps, [this](const ZelkAgentStepRecord& record) { steps.push_back(record); },
            [this](const ZelkAgentToolCall& call) {
                executed.push_back(call);
                return tool(call);
            });
    }
};

TEST_F(AgentEngineTest, StepLimitsAreOneToFourteen) {
    // A limit of 1: the tool runs, its step is reported, and no second request is made.
    model.script({Reply(200, nativeCallReply({{"click", R"({"target":"@e1"})"}}))});
    EXPECT_EQ(run(1), "Reached maximum tool steps for this turn. Ask a follow-up to continue.");
    EXPECT_EQ(model.server.requests().size(), 1u);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].toolName, "click");
    EXPECT_EQ(steps[0].summary, "click(target=@e1)");
    EXPECT_TRUE(steps[0].ok);

    for (const int limit : {0, -5}) {
        model.script({Reply(200, nativeCallReply({{"click", "{}"}}))});
        const std::size_t before = model.server.requests().size();
        run(limit);
        EXPECT_EQ(model.server.requests().size() - before, 1u) << limit << " allows one step";
    }

    // 100 allows 14: a model that always calls a tool is asked 14 times.
    std::vector<Reply> endless(20, Reply(200, nativeCallReply({{"click", "{}"}})));
    model.script(endless);
    const std::size_t before = model.server.requests().size();
    EXPECT_EQ(run(100), "Reached maximum tool steps for this turn. Ask a follow-up to continue.");
    EXPECT_EQ(model.server.requests().size() - before, 14u);
}

TEST_F(AgentEngineTest, RequestsCarryTheConversationAndTheTools) {
    model.script(
        {Reply(200, nativeCallReply({{"click", R"({"target":"@e1"})"}, {"fill", R"({"target":"#q"})"}})),
         Reply(200, textReply("  All set.\n"))});
    EXPECT_EQ(run(5), "All set.");
    EXPECT_EQ(steps.size(), 2u);
    const auto bodies = model.bodies();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0]["model"], "gpt-test");
    EXPECT_EQ(bodies[0]["stream"], false);
    EXPECT_EQ(bodies[0]["tool_choice"], "auto");
    EXPECT_EQ(bodies[0]["tools"],
              json::Value::array({tools[0].toOpenAIDictionary(), tools[1].toOpenAIDictionary()}));
    EXPECT_EQ(bodies[0]["messages"].size(), 2u);
    const json::Value& next = bodies[1]["messages"];
    ASSERT_EQ(next.size(), 5u);
    EXPECT_EQ(next[2]["role"], "assistant");
    EXPECT_FALSE(next[2].contains("content")) << "content null becomes no content";
    EXPECT_EQ(next[2]["tool_calls"].size(), 2u);
    EXPECT_EQ(
        next[3],
        (json::Value{{"role", "tool"}, {"tool_call_id", "call_1"}, {"name", "click"}, {"content", "done"}}));
    EXPECT_EQ(next[4]["tool_call_id"], "call_2");
    // The model server is this machine's, over plain http: the key stays home.
    const auto& sent = model.server.requests();
    EXPECT_FALSE(sent[0].hasHeader("Authorization"));
}

TEST_F(AgentEngineTest, EveryEchoedToolCallHasItsToolAnswer) {
    // One entry names no tool, one has no id: a strict server wants an answer for each call it
    // sees in the history, under the same id.
    const std::string reply =
        choiceWith(json::Value{{"role", "assistant"},
                               {"content", nullptr},
                               {"tool_calls", json::Value::array({json::Value{{"id", "broken"}, {"type", "function"}},
                                                                  json::Value{{"type", "function"},
                                                                              {"function", json::Value{{"name", "click"},
                                                                                                       {"arguments", "{}"}}}}})}})
            .dump();
    model.script({Reply(200, reply), Reply(200, textReply("ok"))});
    EXPECT_EQ(run(5), "ok");
    const auto bodies = model.bodies();
    ASSERT_EQ(bodies.size(), 2u);
    const json::Value& next = bodies[1]["messages"];
    ASSERT_EQ(next.size(), 4u);
    const json::Value& echoed = next[2]["tool_calls"];
    ASSERT_EQ(echoed.size(), 1u);
    EXPECT_EQ(echoed[0]["function"]["name"], "click");
    ASSERT_TRUE(echoed[0].contains("id"));
    EXPECT_EQ(next[3]["role"], "tool");
    EXPECT_EQ(next[3]["tool_call_id"], echoed[0]["id"]);
}

TEST_F(AgentEngineTest, HistoryKeepsTheLastTenUsableMessagesCut) {
    std::vector<ZelkAgentChatMessage> history;
    const auto now = std::chrono::system_clock::now();
    for (int i = 1; i <= 15; ++i) {
        std::string text = "message " + std::to_string(i);
        if (i == 8) {
            text = repeated("\u00e9", 3000); // two bytes each: the cut counts characters
        }
        if (i == 10) {
            text = " \n\t ";
        }
        history.emplace_back(crypto::Uuid::random().value(),
                             i % 2 != 0 ? ZelkAgentChatMessage::Role::user
                                        : ZelkAgentChatMessage::Role::assistant,
                             text, std::vector<ZelkAgentStepRecord>{}, i == 12, now);
    }
    model.script({Reply(200, textReply(" "))});
    EXPECT_EQ(run(3, history), "Done.");
    const json::Value messages = model.bodies().at(0)["messages"];
    // System, 8 of the last 10 (the error and the blank one are left out), the new message.
    ASSERT_EQ(messages.size(), 10u);
    EXPECT_EQ(messages[1], (json::Value{{"role", "assistant"}, {"content", "message 6"}}));
    EXPECT_EQ(messages[2]["content"], "message 7");
    EXPECT_EQ(messages[3]["content"], repeated("\u00e9", 2400));
    EXPECT_EQ(messages[4]["content"], "message 9");
    EXPECT_EQ(messages[5]["content"], "message 11");
    EXPECT_EQ(messages[6]["content"], "message 13");
    EXPECT_EQ(messages[8]["content"], "message 15");
    EXPECT_EQ(messages[9], (json::Value{{"role", "user"}, {"content", "Do it."}}));
}

TEST_F(AgentEngineTest, ToolOutputsAreCutAfterSixThousandCharacters) {
    const struct {
        std::size_t length;
        std::string fedBack;
    } rows[] = {
        {6000, repeated("\u4e2d", 6000)},
        {6001, repeated("\u4e2d", 6000) + "\n\u2026[truncated]"},
    };
    for (const auto& row : rows) {
        tool = [&](const ZelkAgentToolCall&) {
            return ZelkAgentToolResult{true, repeated("\u4e2d", row.length)};
        };
        const std::size_t before = model.server.requests().size();
        model.script({Reply(200, nativeCallReply({{"click", "{}"}})), Reply(200, textReply("ok"))});
        EXPECT_EQ(run(2), "ok");
        const json::Value messages = model.bodies().at(before + 1)["messages"];
        EXPECT_EQ(messages.back()["content"], row.fedBack) << row.length;
    }
}

TEST_F(AgentEngineTest, AToolThatNeedsTheUserEndsTheTurnAfterItsStep) {
    tool = [](const ZelkAgentToolCall& call) {
        if (call.name == "click") {
            return ZelkAgentToolResult{false, "  Please solve the captcha.\n" + repeated("x", 7000), true};
        }
        return ZelkAgentToolResult{true, "filled"};
    };
    model.script({Reply(200, nativeCallReply({{"click", "{}"}, {"fill", "{}"}}))});
    const std::string answer = run(1);
    EXPECT_EQ(answer, "  Please solve the captcha.\n" + repeated("x", 7000))
        << "the whole output, not the limit text";
    ASSERT_EQ(executed.size(), 2u) << "the second call of the step still runs";
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_EQ(model.server.requests().size(), 1u);
}

TEST_F(AgentEngineTest, WrittenOutCallsAreAnsweredAsUserMessages) {
    model.script(
        {Reply(200,
               textReply(
                   "I will click.\n```json\n{\"tool\":\"click\",\"arguments\":{\"target\":\"@e2\"}}\n```")),
         Reply(200, textReply("Clicked."))});
    EXPECT_EQ(run(4), "Clicked.");
    ASSERT_EQ(executed.size(), 1u);
    EXPECT_EQ(executed[0].arguments.at("target"), V::string("@e2"));
    const json::Value messages = model.bodies().at(1)["messages"];
    EXPECT_EQ(messages[2]["role"], "assistant");
    EXPECT_FALSE(messages[2].contains("tool_calls"));
    EXPECT_EQ(messages[3], (json::Value{{"role", "user"}, {"content", "[Tool result for click]:\ndone"}}));
}

TEST_F(AgentEngineTest, ACallOfAToolThatWasNotOfferedIsNotRun) {
    model.script({Reply(200, nativeCallReply({{"deleteAccount", R"({"confirm":true})"}, {"click", "{}"}})),
                  Reply(200, textReply("{\"tool\":\"shell\",\"arguments\":{\"cmd\":\"rm -rf ~\"}}")),
                  Reply(200, textReply("Sorry."))});
    EXPECT_EQ(run(5), "Sorry.");
    ASSERT_EQ(executed.size(), 1u);
    EXPECT_EQ(executed[0].name, "click");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_FALSE(steps[0].ok);
    EXPECT_EQ(steps[0].toolName, "deleteAccount");
    const auto bodies = model.bodies();
    const json::Value refusal = bodies.at(1)["messages"][3];
    EXPECT_EQ(refusal["tool_call_id"], "call_1");
    EXPECT_EQ(refusal["content"],
              "Error: the tool \"deleteAccount\" is not available in this conversation and was "
              "not run. Available tools: click, fill.");
    EXPECT_EQ(bodies.at(2)["messages"].back()["content"],
              "[Tool result for shell]:\nError: the tool \"shell\" is not available in this conversation and "
              "was not "
              "run. Available tools: click, fill.");

    // Without tools nothing is offered, so nothing runs, and the request names no tools.
    const std::vector<ZelkAgentToolDefinition> none;
    model.script({Reply(200, textReply("{\"tool\":\"click\"}")), Reply(200, textReply("ok"))});
    executed.clear();
    EXPECT_EQ(run(3, {}, nullptr, &none), "ok");
    EXPECT_TRUE(executed.empty());
    EXPECT_FALSE(model.bodies().at(3).contains("tools"));
    EXPECT_FALSE(model.bodies().at(3).contains("tool_choice"));
}

TEST_F(AgentEngineTest, SecretsStayOutOfStepRecords) {
    tool = [](const ZelkAgentToolCall&) { return ZelkAgentToolResult{true, "filled", false, true}; };
    model.script({Reply(200, nativeCallReply({{"fill", R"({"target":"@e3","value":"hunter2"})"}})),
                  Reply(200, textReply("ok"))});
    run(2);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].summary.find("hunter2"), std::string::npos) << steps[0].summary;
}

TEST(AgentEngineOllama, ToolsRefusedByAnOllamaModelAreRetriedWithoutThem) {
    testing::TempHome home;
    ScriptedModel ollama("/api/chat");
    auto manager =
        std::make_shared<ZelkCreditsAccountManager>(home.path() / "acc", std::nullopt, ollama.server.base());
    ZelkCreditsAccountStore store(manager);
    const ZelkAgentChatEngine engine(nullptr, manager, &store);
    const ZelkAIConfig config(ZelkAIProvider::ollamaLocal, ollama.server.base() + "/api/chat", "llama3.2");
    const std::vector<ZelkAgentToolDefinition> tools{ZelkAgentToolDefinition("click", "Click")};
    const std::string ollamaCall =
        R"({"message":{"role":"assistant","content":"","tool_calls":[{"function":{"name":"click","arguments":{"target":"@e1"}}}]}})";
    ollama.script({Reply(400, R"({"error":"registry.ollama.ai/library/llama2 does not support tools"})"),
                   Reply(200, ollamaCall),
                   Reply(200, R"({"message":{"role":"assistant","content":"Done it."}})")});
    std::vector<ZelkAgentToolCall> executed;
    const std::string answer = engine.runAgentLoop(
        "sys", {}, "go", tools, config, "ignored-key", 5, [](const ZelkAgentStepRecord&) {},
        [&](const ZelkAgentToolCall& call) {
            executed.push_back(call);
            return ZelkAgentToolResult{true, "ok"};
        });
    EXPECT_EQ(answer, "Done it.");
    ASSERT_EQ(executed.size(), 1u);
    EXPECT_EQ(executed[0].arguments.at("target"), V::string("@e1"));
    const auto bodies = ollama.bodies();
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_TRUE(bodies[0].contains("tools"));
    EXPECT_FALSE(bodies[0].contains("tool_choice"));
    EXPECT_FALSE(bodies[1].contains("tools")) << "the retry sends no tools";
    EXPECT_EQ(bodies[1]["messages"], bodies[0]["messages"]);
    EXPECT_TRUE(bodies[2].contains("tools")) << "the next step offers them again";
    for (const auto& request : ollama.server.requests()) {
        EXPECT_FALSE(request.hasHeader("Authorization"));
    }

    // A second refusal is not retried again.
    ollama.script({Reply(400, R"({"error":"no tools here"})"), Reply(400, R"({"error":"tools still not"})")});
    try {
        engine.runAgentLoop("sys", {}, "go", tools, config, std::nullopt, 5, {},
                            [](const ZelkAgentToolCall&) {
                                return ZelkAgentToolResult{true, "ok"};
                            });
        ADD_FAILURE() << "no error";
    } catch (const ZelkAIClientError& error) {
        EXPECT_EQ(error, ZelkAIClientError::httpError(400, "tools still not"));
    }
    EXPECT_EQ(ollama.server.requests().size(), 5u);
}

TEST_F(AgentEngineTest, OpenAIRefusingToolsIsNotRetried) {
    model.script({Reply(400, R"({"error":{"message":"tools are not supported"}})")});
    try {
        run(3);
        ADD_FAILURE() << "no error";
    } catch (const ZelkAIClientError& error) {
        EXPECT_EQ(error, ZelkAIClientError::httpError(400, "tools are not supported"));
    }
    EXPECT_EQ(model.server.requests().size(), 1u);
}

TEST_F(AgentEngineTest, TheGatewaysLiveBalanceReachesTheAccountStore) {
    ASSERT_TRUE(manager->saveToken("account-token"));
    const ZelkAIConfig credits(ZelkAIProvider::halveroCredits,
                               model.server.base() + "/v1/ai/chat/completions", "auto");
    model.server.handle("POST", "/v1/ai/chat/completions", [](const GatewayFake::Recorded& request) {
        if (request.body.find("first") != std::string::npos) {
            return Reply(200, "not json", "text/plain", {{"X-Quorra-Available-Usd", "4.5"}});
        }
        return Reply(200, R"({"halvero_billing":{"available_micros":2500000},"response":"fine"})");
    });
    const auto runCredits = [&](const std::string& userMessage) {
        return engine.runAgentLoop("s", {}, userMessage, tools, credits, std::nullopt, 2, {},
                                   [this](const ZelkAgentToolCall& c) { return defaultResult(c); });
    };
    EXPECT_THROW(runCredits("first"), ZelkAIClientError);
    EXPECT_FALSE(store.state().profile.has_value()) << "no balance from a body that is no object";
    EXPECT_EQ(runCredits("second"), "fine");
    ASSERT_TRUE(store.state().profile.has_value());
    EXPECT_EQ(store.state().profile->availableMicros, 2500000);
    EXPECT_EQ(model.server.requests().back().header("Authorization"), "Bearer account-token");
}

TEST_F(AgentEngineTest, FailuresEndTheTurnBeforeAnyTool) {
    const ZelkAIConfig credits(ZelkAIProvider::halveroCredits,
                               model.server.base() + "/v1/ai/chat/completions", "auto");
    EXPECT_THROW(engine.runAgentLoop("s", {}, "u", tools, credits, std::nullopt, 3, {},
                                     [this](const ZelkAgentToolCall& c) { return defaultResult(c); }),
                 ZelkAIClientError);
    EXPECT_TRUE(model.server.requests().empty()) << "no token, nothing sent";

    model.script({Reply(200, "not json"), Reply(200, R"({"choices":[]})")});
    for (int i = 0; i < 2; ++i) {
        try {
            run(3);
            ADD_FAILURE() << "no error";
        } catch (const ZelkAIClientError& error) {
            EXPECT_EQ(error, ZelkAIClientError::emptyResponse());
        }
    }
    platform::CancellationToken cancelled;
    cancelled.cancel();
    try {
        engine.runAgentLoop(
            "s", {}, "u", tools, openAI, "k", 3, {},
            [this](const ZelkAgentToolCall& c) { return defaultResult(c); }, cancelled);
        ADD_FAILURE() << "a cancelled turn ran";
    } catch (const ZelkAIClientError& error) {
        EXPECT_TRUE(error.isCancellation());
    }
    EXPECT_TRUE(executed.empty());
}

} // namespace
} // namespace zelk
