// The store client against a scripted transport: the function and arguments each operation
// sends, the answer it reads, and every way an answer can fail.

#include "backend/BackendClientTestSupport.hpp"

#include "backend/store/StoreClientApi.hpp"
#include "engine/core/Log.hpp"

namespace backendtest {
namespace {

using ClientApi::RequestError;
using platform::backend::ExecuteFunctionResult;
namespace Store = ClientApi::Models::Store;

// nlohmann reads a braced list as an object when every element is a pair that starts with a
// string, and as an array otherwise. So {"r1", "r2"} becomes an array of strings, and the extra
// braces around {{"id", "e1"}} make defaultPacks an array of objects.
json EnergyStore() {
    return {{"nextReset", "2024-05-02T00:00:00.000Z"},
            {"energyBonusPack",
             {{"id", "wheel"}, {"nextReset", "2024-05-01T12:00:00Z"}, {"rewards", {"r1", "r2"}}, {"stopSector", 1}}},
            {"lastMoneyPack", {{"id", "last"}, {"count", 25}, {"price", 12}}},
            {"adsPack", {{"id", "ad"}, {"nextAvailable", "2024-05-01T10:30:00.000Z"}}},
            {"defaultPacks", {{{"id", "e1"}}, {{"id", "e2"}}}}};
}

json MarketStore() {
    return {{"nextReset", "2024-05-01T18:00:00.000Z"},
            {"resetPrice", 15},
            {"specials", {{{"id", "s1"}, {"amount", 2}}}},
            {"buildings", {{{"id", "b1"}, {"amount", 0}}, {{"id", "b2"}, {"amount", 3}}}}};
}

// A full answer for getStoreModel: read as it stands in one test, and the starting point for the
// malformed answers, which change one member each.
json WholeStore() {
    return {{"storeModel",
             {{"energyStore", EnergyStore()},
              {"softStore", {{"defaultPacks", {{{"id", "soft1"}}}}}},
              {"hardStore", {{"defaultPacks", {{{"id", "hard1"}}, {{"id", "hard2"}}}}}},
              {"marketStore", MarketStore()}}}};
}

Core::DateTime Date(const char* text) { return Core::DateTime::Parse(text).value(); }

class StoreClientApiTest : public LoopFixture {
protected:
    StoreClientApiTest() : backend_(loop_) {
        MakeQueue(backend_);
        client_ = std::make_unique<ClientApi::StoreClientApi>(*queue_);
    }
    ~StoreClientApiTest() override {
        // The client was built on *queue_ and goes before it. queue_ belongs to the base, so it is
        // released here, while backend_ still exists; backend_ is destroyed once this body ends.
        client_.reset();
        queue_.reset();
    }

    // Lets the queue send the call, then answers it with `result`.
    void Answer(ExecuteFunctionResult result) {
        Step();
        // Exactly one call must be outstanding. A failed ASSERT returns from this helper and not
        // from the test, so tests still check their own results afterwards.
        ASSERT_EQ(backend_.calls.size(), 1u);
        backend_.SucceedWith(std::move(result));
        // The callback has run by the time these steps end, so tests can check the result right
        // after Answer.
        Step(2);
    }
    void Answer(json functionResult) {
        // The result's Error is left unset: the function ran, and whatever went wrong is described
        // in the JSON alone.
        ExecuteFunctionResult result;
        result.FunctionResult = std::move(functionResult);
        Answer(std::move(result));
    }

    ScriptedBackend backend_;
    std::unique_ptr<ClientApi::StoreClientApi> client_;
};

TEST_F(StoreClientApiTest, GetStoreModelReadsEveryPart) {
    engine::log::LogCapture capture;
    std::optional<Store::StoreClientModel> store;
    client_->GetStoreModel([&](const Store::StoreClientModel& m) { store = m; },
                           [](const RequestError& e) { ADD_FAILURE() << e.Message; });
    Answer(WholeStore());

    ASSERT_EQ(backend_.sent.size(), 1u);
    EXPECT_EQ(backend_.sent[0].FunctionName, "getStoreModel");
    // contains() is true for a null member too, so this also rules out a packId sent as null.
    EXPECT_FALSE(backend_.sent[0].FunctionParameter.contains("packId"));
    ASSERT_TRUE(store.has_value());

    const Store::EnergyStoreClientModel& energy = store->EnergyStoreModel;
    ASSERT_EQ(energy.DefaultPacks.size(), 2u);
    EXPECT_EQ(energy.DefaultPacks[1].Id, "e2");
    // The optional packs are dereferenced below, so the test must stop here if one is absent.
    ASSERT_TRUE(energy.EnergyBonus && energy.LastMoneyPack && energy.AdsPack);
    EXPECT_EQ(energy.EnergyBonus->Id, "wheel");
    EXPECT_EQ(energy.EnergyBonus->Rewards, (std::vector<std::string>{"r1", "r2"}));
    EXPECT_EQ(energy.EnergyBonus->StopSector, 1);
    EXPECT_EQ(energy.EnergyBonus->NextResetDate, Date("2024-05-01T12:00:00Z"));
    EXPECT_EQ(energy.LastMoneyPack->Count, 25);
    EXPECT_EQ(energy.LastMoneyPack->Price, 12);
    // The answer writes this time with milliseconds and the expected text has none; both must
    // parse to the same moment.
    EXPECT_EQ(energy.AdsPack->NextAvailable, Date("2024-05-01T10:30:00Z"));

    EXPECT_EQ(store->SoftStoreModel.DefaultPacks.size(), 1u);
    EXPECT_EQ(store->HardStoreModel.DefaultPacks.size(), 2u);
    const Store::MarketStoreClientModel& market = store->MarketStoreModel;
    EXPECT_EQ(market.ResetPrice, 15);
    EXPECT_EQ(market.NextResetTime, Date("2024-05-01T18:00:00Z"));
    ASSERT_EQ(market.BuildingsPacks.size(), 2u);
    // Zero is a readable amount: pack b1 stays in the list with a count of 0.
    EXPECT_EQ(market.BuildingsPacks[0].LeftCount, 0);
    EXPECT_EQ(market.SpecialsPacks.at(0).LeftCount, 2);
    EXPECT_EQ(capture.Count(engine::log::Level::Debug, "[Backend] Get store model: {"), 1);
}

// Each operation's function, its "packId" argument when it has one, and the part it hands on.
TEST_F(StoreClientApiTest, EachOperationSendsItsFunctionAndReadsItsPart) {
    using Got = std::function<void(int)>;
    struct Case {
        const char* function;
        const char* packId;  // null: no argument
        json answer;
        // Energy and market operations hand on different models. Reducing each to one int through
        // Got lets a single table and loop serve both.
        std::function<void(ClientApi::StoreClientApi&, Got)> call;  // hands on one value of the part
        int expected;
    };
    auto fail = [](const RequestError& e) { ADD_FAILURE() << e.Message; };
    using Energy = Store::EnergyStoreClientModel;
    using Market = Store::MarketStoreClientModel;
    const std::vector<Case> cases = {
        {"buyEnergyPack", "e1", json{{"energyStore", EnergyStore()}},
         [&](auto& api, Got got) {
             // got is copied into the callback because that runs later, inside Answer, when this
             // lambda's own parameter no longer exists.
             api.BuyEnergyPack("e1", [got](const Energy& m) { got(int(m.DefaultPacks.size())); }, fail);
         },
         2},
        {"claimEnergyBonus", nullptr, json{{"energyStore", EnergyStore()}},
         [&](auto& api, Got got) {
             api.ClaimEnergyBonus([got](const Energy& m) { got(m.EnergyBonus->StopSector); }, fail);
         },
         1},
        {"buyMarketPack", "s1", json{{"marketStore", MarketStore()}},
         [&](auto& api, Got got) { api.BuyMarketPack("s1", [got](const Market& m) { got(m.ResetPrice); }, fail); },
         15},
        {"resetMarket", nullptr, json{{"marketStore", MarketStore()}},
         [&](auto& api, Got got) {
             api.ResetMarket([got](const Market& m) { got(int(m.BuildingsPacks.size())); }, fail);
         },
         2},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].function);
        // sent keeps calls that are already answered, so without this the size checked below would
        // grow with each case.
        backend_.sent.clear();
        std::optional<int> got;
        cases[i].call(*client_, [&](int v) { got = v; });
        Answer(cases[i].answer);
        ASSERT_EQ(backend_.sent.size(), 1u);
        EXPECT_EQ(backend_.sent[0].FunctionName, cases[i].function);
        const json& args = backend_.sent[0].FunctionParameter;
        if (cases[i].packId) {
            EXPECT_EQ(args.value("packId", ""), cases[i].packId);
        } else {
            // Arguments that are not an object satisfy this as well: what counts is that no packId
            // is sent.
            EXPECT_FALSE(args.is_object() && args.contains("packId"));
        }
        // An empty optional equals no int, so this also fails when the success callback did not
        // run.
        EXPECT_EQ(got, cases[i].expected);
    }
}

TEST_F(StoreClientApiTest, AnEnergyStoreWithoutTheOptionalPacksReadsOnlyTheDefaults) {
    std::optional<Store::EnergyStoreClientModel> energy;
    client_->ClaimEnergyBonus([&](const auto& m) { energy = m; },
                              [](const RequestError& e) { ADD_FAILURE() << e.Message; });
    // Only defaultPacks is present, not even nextReset, and the answer must still be accepted.
    Answer(json{{"energyStore", {{"defaultPacks", {{{"id", "e1"}}}}}}});
    ASSERT_TRUE(energy.has_value());
    EXPECT_FALSE(energy->EnergyBonus || energy->LastMoneyPack || energy->AdsPack);
    EXPECT_EQ(energy->DefaultPacks.size(), 1u);
}

// Answers that cannot be read reach only the failure callback, with the reader's message.
TEST_F(StoreClientApiTest, MalformedAnswersGoToFail) {
    struct Case {
        const char* what;
        json answer;
        const char* message;  // part of the reader's message
    };
    // Each edited answer differs from a readable one in a single place, so the failure can come
    // from nowhere else and the message must name that place.
    json noId = WholeStore();
    noId["storeModel"]["energyStore"]["defaultPacks"][0].erase("id");
    json noSoft = WholeStore();
    noSoft["storeModel"].erase("softStore");
    json textAmount = WholeStore();
    textAmount["storeModel"]["marketStore"]["specials"][0]["amount"] = "2";
    json badDate = WholeStore();
    badDate["storeModel"]["energyStore"]["adsPack"]["nextAvailable"] = "tomorrow";
    json noCount = WholeStore();
    noCount["storeModel"]["energyStore"]["lastMoneyPack"].erase("count");
    json negativePrice = WholeStore();
    // -5 is a readable integer; it is refused for its range, not its kind.
    negativePrice["storeModel"]["marketStore"]["resetPrice"] = -5;
    // The expected text is part of the path to the bad member, with the index for an array
    // element: erasing the id of the first energy pack must report defaultPacks[0].id. An array in
    // place of the whole answer has no member to name, so the function's name is looked for.
    const std::vector<Case> cases = {
        {"no storeModel", json::object(), "storeModel"},
        {"a section missing", noSoft, "softStore"},
        {"a pack without an id", noId, "defaultPacks[0].id"},
        {"an amount as text", textAmount, "specials[0].amount"},
        {"a date that is not one", badDate, "nextAvailable"},
        {"a last-money pack without count", noCount, "count"},
        {"a negative reset price", negativePrice, "resetPrice"},
        {"not an object", json::array({1, 2}), "getStoreModel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New for each case, so the count of one at the end belongs to this answer alone.
        engine::log::LogCapture capture;
        bool succeeded = false;
        std::optional<RequestError> error;
        client_->GetStoreModel([&](const auto&) { succeeded = true; }, [&](const RequestError& e) { error = e; });
        Answer(c.answer);
        EXPECT_FALSE(succeeded);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->Name, "InvalidResponse");
        EXPECT_NE(error->Message.find(c.message), std::string::npos) << error->Message;
        EXPECT_EQ(capture.Count(engine::log::Level::Error, "Get store model: the answer could not be read"), 1);
    }
}

TEST_F(StoreClientApiTest, ErrorsAnswersAndTransportFailuresGoOnlyToFail) {
    {
        std::optional<RequestError> error;
        bool succeeded = false;
        client_->BuyMarketPack("s1", [&](const auto&) { succeeded = true; }, [&](const RequestError& e) { error = e; });
        // The function ran and answered with an error body: its code becomes ServerError and its
        // error becomes Name.
        Answer(json{{"error", {{"code", 409}, {"error", "OutOfStock"}, {"message", "sold out"}}}});
        EXPECT_FALSE(succeeded);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->ServerError, 409);
        EXPECT_EQ(error->Name, "OutOfStock");
    }
    {
        ExecuteFunctionResult scriptFailure;
        // Here the function itself failed. Its Error is given a name and a message but no number,
        // so ServerError must be the fixed kScriptErrorCode.
        scriptFailure.Error = platform::backend::ScriptExecutionError{"FunctionNotFound", "no such function"};
        std::optional<RequestError> error;
        client_->ResetMarket([](const auto&) { ADD_FAILURE(); }, [&](const RequestError& e) { error = e; });
        Answer(std::move(scriptFailure));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->ServerError, ClientApi::kScriptErrorCode);
    }
    {
        engine::log::LogCapture capture;
        std::optional<RequestError> error;
        client_->BuyEnergyPack("e1", [](const auto&) { ADD_FAILURE(); }, [&](const RequestError& e) { error = e; });
        // Answer cannot report a transport failure, so this case steps by hand: one step to send
        // the call, two to deliver the failure.
        Step();
        backend_.Fail(Failure(400, "InvalidParams", "bad pack"));
        Step(2);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->HttpCode, 400);
        EXPECT_EQ(error->Message, "bad pack");
        EXPECT_EQ(capture.Count(engine::log::Level::Error, "[Backend] Buy energy pack: 400"), 1);
    }
}

TEST_F(StoreClientApiTest, AnEmptyPackIdIsRefusedWithoutSending) {
    std::vector<RequestError> errors;
    auto fail = [&](const RequestError& e) { errors.push_back(e); };
    client_->BuyEnergyPack("", [](const auto&) { ADD_FAILURE(); }, fail);
    client_->BuyMarketPack("", [](const auto&) { ADD_FAILURE(); }, fail);
    // One step is enough for Answer to find a call at the transport, so three would bring out a
    // request that had been queued.
    Step(3);
    EXPECT_TRUE(backend_.sent.empty());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].Name, "InvalidArgument");
}

}  // namespace
}  // namespace backendtest
