#pragma once
// The one place through which the game's own code asks the asset loader for an asset. It turns
// the loader's operation into a task, reports a failed load in one fixed log line and hands the
// result to an optional callback. It keeps no state and caches nothing.

#include "app/core/ExtendedTasks.hpp"
#include "engine/assets/AssetLoader.hpp"
#include "engine/assets/AssetReference.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/Task.hpp"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Services::AssetLoad {

class AssetLoadService {
public:
    explicit AssetLoadService(engine::AssetLoader& loader) : loader_(loader) {}

    // The loader's operation for one asset of type T at the key.
    template <typename T>
    std::shared_ptr<engine::AssetOperation<T>> Load(const std::string& assetKey) {
        return loader_.Load<T>(assetKey);
    }

    // Completes with the asset, or with null after the error line; never fails. The callback
    // (optional) runs when the load succeeds, whether or not the task is awaited.
    template <typename T>
    engine::Task<std::shared_ptr<T>> LoadAsset(std::string assetKey,
                                               std::function<void(const std::shared_ptr<T>&)> callback = {}) {
        auto operation = Load<T>(assetKey);
        operation->OnCompleted([operation, assetKey, callback = std::move(callback)] {
            if (operation->GetStatus() != engine::AssetOperation<T>::Status::Succeeded) {
                engine::log::Error("AssetLoadService:: Non existing path! PathKey = {}", assetKey);
                return;
            }
            if (callback) callback(operation->Result());
        });
        return Wait<T>(operation);
    }

    // The same for an asset reference; a failure names the reference in its text form.
    template <typename T>
    engine::Task<std::shared_ptr<T>> LoadAsset(const engine::AssetReference& assetKey,
                                               std::function<void(const std::shared_ptr<T>&)> callback = {}) {
        auto operation = Load<T>(assetKey.RuntimeKey);
        operation->OnCompleted([operation, text = assetKey.ToString(), callback = std::move(callback)] {
            if (operation->GetStatus() != engine::AssetOperation<T>::Status::Succeeded) {
                engine::log::Error("AssetLoadService:: Non existing path! PathKey = {}", text);
                return;
            }
            if (callback) callback(operation->Result());
        });
        return Wait<T>(operation);
    }

    // Every asset of type T under an address or label, in the loader's order; fails when the
    // loader's operation fails.
    template <typename T>
    engine::Task<std::vector<std::shared_ptr<T>>> LoadAssetGroup(std::string key) {
        auto operation = loader_.LoadAll<T>(key);
        auto wait = Core::ExtendedTasks::ExtendedTasks::WaitEngineOperation(operation);
        co_await wait;
        if (operation->GetStatus() != engine::AssetOperation<T>::Status::Succeeded) {
            throw std::runtime_error("AssetLoadService: " + operation->Error());
        }
        co_return std::vector<std::shared_ptr<T>>(operation->Results().begin(), operation->Results().end());
    }

private:
    template <typename T>
    static engine::Task<std::shared_ptr<T>> Wait(std::shared_ptr<engine::AssetOperation<T>> operation) {
        auto wait = Core::ExtendedTasks::ExtendedTasks::WaitEngineOperation(operation);
        co_await wait;
        co_return operation->Result();
    }

    engine::AssetLoader& loader_;
};

}  // namespace Services::AssetLoad
