#pragma once
// The named server functions: a table from name to handler, and what a handler works with.
// A handler reads its arguments, reads and changes the player's documents through
// PlayerDocuments and returns the answer object. An answer with a top-level "error" member is a
// refusal: none of the document changes of that call are kept.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/SharedValue.hpp"
#include "server/DesignData.hpp"
#include "server/Util.hpp"

namespace server {

class Storage;

// The player's stored documents (profile members, user-data keys), loaded on first use and kept
// as changed until the call's transaction writes them.
class PlayerDocuments {
public:
    PlayerDocuments(Storage& storage, std::string playerId);

    // The stored document, or null when there is none (or it was unreadable, which is logged).
    const nlohmann::json& Get(const std::string& name);
    void Set(const std::string& name, nlohmann::json value);

    const std::string& PlayerId() const { return playerId_; }
    const std::map<std::string, nlohmann::json>& Changed() const { return changed_; }
    void Discard() { changed_.clear(); }
    // True when a document was set to a value other than the one stored.
    bool HasChanges() const;
    // Writes every changed document (inside the caller's transaction).
    void Write();

    // The document's form fit to serve, as `check` makes it from the stored one, remembered
    // while the document stays as stored. `check` sets `sound` when its answer depends on the
    // stored document alone (then it is remembered); none for a document changed in this call.
    using ServableCheck = std::function<nlohmann::json(const nlohmann::json& stored, bool& sound)>;
    nlohmann::json Served(const std::string& name, const ServableCheck& check);

private:
    std::shared_ptr<const nlohmann::json> Load(const std::string& name);

    Storage& storage_;
    std::string playerId_;
    std::map<std::string, std::shared_ptr<const nlohmann::json>> loaded_;
    std::map<std::string, nlohmann::json> changed_;
};

struct FunctionContext {
    std::string_view name;
    const nlohmann::json& args;
    const std::string& playerId;
    TimePoint now;
    TimePoint previousActivity;  // the player's last activity before this call
    const DesignData& design;
    const ServerOptions& options;
    PlayerDocuments& documents;
    // The function's argument that holds a JSON text ("fieldDiff"), already read before the
    // call was let in; none: the handler reads the text from `args` itself.
    const nlohmann::json* preparedText = nullptr;
};

// A function answers with a JSON object, built for the call or shared (a kept document, unchanged).
using FunctionHandler = std::function<engine::json::SharedValue(FunctionContext&)>;

class FunctionRegistry {
public:
    void Add(std::string name, FunctionHandler handler);
    const FunctionHandler* Find(std::string_view name) const;

private:
    std::map<std::string, FunctionHandler, std::less<>> handlers_;
};

// Reads an integer argument; none when it is absent, not an integer or outside int64.
std::optional<std::int64_t> IntArgument(const nlohmann::json& args, std::string_view name);

// "startPlayerSession", "getUserProfile", "addExperience", "addCurrency", "subtractCurrency",
// "sellMidasItems".
void RegisterProfileFunctions(FunctionRegistry& registry);

// "getQuests", the character-quest calls, the daily-task calls, discoveries and fireflies
// (GoalsFunctions.cpp).
void RegisterGoalsFunctions(FunctionRegistry& registry);
// The store, ads, drones and field-difference calls (ShopFunctions.cpp).
void RegisterShopFunctions(FunctionRegistry& registry);
// "buyExtraWorker": the extra worker's purchase from a store receipt (WorkerFunctions.cpp).
void RegisterWorkerFunctions(FunctionRegistry& registry);
// "redeemPurchase": a real-money pack's purchase from a store receipt (PurchaseFunctions.cpp).
void RegisterPurchaseFunctions(FunctionRegistry& registry);
// The new player's character-quest document (GoalsFunctions.cpp).
void CreateNewPlayerGoals(PlayerDocuments& documents, const DesignData& design, TimePoint now);

// Writes the documents of a new player.
void CreateNewPlayer(PlayerDocuments& documents, const DesignData& design, const ServerOptions& options,
                     TimePoint now);

// The whole profile ("getUserProfile"'s "profile"): every member present.
nlohmann::json BuildProfile(PlayerDocuments& documents, const DesignData& design, TimePoint now);

}  // namespace server
