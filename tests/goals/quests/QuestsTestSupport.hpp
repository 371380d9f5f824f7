/*
 * Lets a quest test build its world from short texts: Condition writes the JSON of one condition,
 * ReadConfig turns the whole text into an initialised config, and PlaceItem announces an item on
 * the bus, where quest progress listens.
 */
#pragma once
// Small pieces for the quest tests: a map item with a design id, design records read from JSON
// text, and the quest line's services over an in-memory progress model.

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/Signals.hpp"
#include "data/json/JsonReader.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace questtest {

class TestItem final : public Game::Map::MapItems::BaseMapItemModel {
public:
    // With playable false, the item is one that item quests do not count.
    TestItem(std::string designId, bool playable) : BaseMapItemModel(nullptr, nullptr), designId_(std::move(designId)) {
        SetPlayable(playable);
    }
    int MergeXp() const override { return 0; }
    const std::string& DesignId() const override { return designId_; }
    engine::Vector2Int Size() const override { return {1, 1}; }
    bool MergeAvailable() const override { return true; }
    bool MoveAvailable() const override { return true; }
    const ConfigsData::BaseFieldObjectData* BaseObjectData() const override { return nullptr; }

private:
    std::string designId_;
};

// Leaves the signal's last argument at its default; a test that needs an item of the saved field
// fires the signal itself.
inline void PlaceItem(engine::SignalBus& bus, const std::string& designId, bool playable = true) {
    bus.Fire(Signals::Map::NewPlayableItemAddedOnFieldSignal(Game::Map::CellCoordinates{}, std::make_shared<TestItem>(designId, playable)));
}

// Malformed JSON throws in parse, while records that do not fit T fail the expectation with the
// reader's message.
template <typename T>
std::shared_ptr<T> ReadConfig(const std::string& text, const char* name) {
    auto read = Data::Json::ReadJson<T>(nlohmann::json::parse(text), name);
    EXPECT_TRUE(read.has_value()) << read.error();
    auto config = std::make_shared<T>(std::move(*read));
    config->Initialize();
    return config;
}

// With no members the comma is left out too, so the object stays valid JSON.
inline std::string Condition(const std::string& kind, const std::string& members) {
    return R"({"$type":"ConfigsData.Quests.)" + kind + R"(, Game")" + (members.empty() ? "" : "," + members) + "}";
}

}  // namespace questtest
