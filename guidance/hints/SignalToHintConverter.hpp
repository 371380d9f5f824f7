#pragma once
// Turns the game's refusal signals, and the selection of a small merge group, into hint
// requests (ShowHintSignal, always with a localization key):
//
//   NotEnoughSpaceSignal (ShowHint set)          "TXT_HINT_NOT_ENOUGH_SPACE"         Center
//   NotEnoughEnergySignal                        "TXT_HINT_NOT_ENOUGH_ENERGY"        Center
//   NotEnoughCurrency[InStore]Signal, Soft       "TXT_HINT_NOT_ENOUGH_COINS"         Center
//   NotEnoughCurrency[InStore]Signal, Hard       "TXT_HINT_NOT_ENOUGH_HARD_CURRENCY" Center
//   (another currency: error "Unsupported currency <name>", no hint)
//   ItemsSelectedForMergeSignal (below)          "TXT_HINT_MERGE5" with the icons of the design
//                                                and of its merge result                 Top
//
// The merge-five hint is for groups of at most four, once the merge-five tutorial has started
// or is done, never while a hard-tutorial step runs, once per design id and for at most three
// design ids while the map scene lives; a character whose merge gives the last of its chain gets
// none.

#include "data/CurrencyType.hpp"
#include "engine/di/Lifecycle.hpp"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
}
namespace ConfigsData {
class ConfigurationProvider;
}
namespace Signals::Map {
struct NotEnoughSpaceSignal;
}
namespace Signals::UI {
struct NotEnoughEnergySignal;
struct NotEnoughCurrencySignal;
}  // namespace Signals::UI
namespace Signals::Store {
struct NotEnoughCurrencyInStoreSignal;
}
namespace Signals::Merge {
struct ItemsSelectedForMergeSignal;
}

namespace Guidance::Hints {

class SignalToHintConverter final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    static constexpr int MaxMergeFiveHintPerSession = 3;

    struct Services {
        engine::SignalBus* SignalBus = nullptr;
        const ::ConfigsData::ConfigurationProvider* Configuration = nullptr;
        // The merge-five hard tutorial has started or is complete.
        std::function<bool()> MergeFiveTutorialStarted;
        // The id of the running hard-tutorial step; empty when none runs.
        std::function<std::string()> ActiveStepId;
    };

    explicit SignalToHintConverter(Services services) : services_(std::move(services)) {}
    ~SignalToHintConverter() override { Dispose(); }

    void Initialize() override;
    void Dispose() override;

    void OnNotEnoughSpace(const Signals::Map::NotEnoughSpaceSignal& signal);
    void OnNotEnoughEnergy();
    void OnNotEnoughCurrency(const Signals::UI::NotEnoughCurrencySignal& signal);
    void OnNotEnoughCurrencyInStore(const Signals::Store::NotEnoughCurrencyInStoreSignal& signal);
    void OnItemsSelectedForMerge(const Signals::Merge::ItemsSelectedForMergeSignal& signal);

    const std::vector<std::string>& CurrentMergeFiveHints() const { return _currentMergeFiveHints; }
    bool ListensToMergeSelection() const { return mergeSubscribed_; }

private:
    void ShowCurrencyHint(::Models::CurrencyType currency);
    void Fire(const char* key, int type, std::vector<std::string> items = {});

    Services services_;
    std::vector<std::string> _currentMergeFiveHints;
    bool subscribed_ = false;
    bool mergeSubscribed_ = false;
};

}  // namespace Guidance::Hints
