#pragma once
// The addressable asset loader. Assets are named by an address: a file under the assets folder
// ("Configs/MapData.json"), or an address that a provider answers for (view templates by their
// path, generated sprites, sounds). Labels name groups: every text file under "Configs/" carries
// the label "Configs". Loads complete on a later frame, like a real loader's, through Update().
//
// Providers are registered per asset type; the text provider over the assets folder is built in.

#include "engine/tasks/AsyncOperation.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

// A text file of the assets folder.
struct TextAsset {
    std::string name;  // the file name without its folder and extension ("MapData")
    std::string address;
    // The file's bytes, shared with every other reader of the file in this process (never null
    // in an asset the loader gives).
    std::shared_ptr<const std::string> bytes;
    const std::string& Text() const;
};

// The state of one load. Succeeded with a result, or failed with an error text.
template <typename T>
class AssetOperation final : public IAsyncOperation {
public:
    enum class Status { Pending, Succeeded, Failed };

    bool IsDone() const override { return status_ != Status::Pending; }
    float Progress() const override { return IsDone() ? 1.0f : 0.0f; }
    Status GetStatus() const { return status_; }
    const std::shared_ptr<T>& Result() const { return result_; }
    const std::vector<std::shared_ptr<T>>& Results() const { return results_; }
    const std::string& Error() const { return error_; }

    void Succeed(std::shared_ptr<T> result) {
        result_ = std::move(result);
        status_ = Status::Succeeded;
    }
    void SucceedMany(std::vector<std::shared_ptr<T>> results) {
        results_ = std::move(results);
        status_ = Status::Succeeded;
    }
    void Fail(std::string error) {
        error_ = std::move(error);
        status_ = Status::Failed;
    }

    // Runs when the load ends (at once when it has already ended).
    void OnCompleted(std::function<void()> callback) {
        if (IsDone()) {
            callback();
        } else {
            completed_.push_back(std::move(callback));
        }
    }
    void RunCompleted() {
        auto callbacks = std::move(completed_);
        completed_.clear();
        for (auto& callback : callbacks) callback();
    }

private:
    std::vector<std::function<void()>> completed_;
    Status status_ = Status::Pending;
    std::shared_ptr<T> result_;
    std::vector<std::shared_ptr<T>> results_;
    std::string error_;
};

class AssetLoader {
public:
    // Answers one address with an asset of its type, or null when it has none there.
    template <typename T>
    using Provider = std::function<std::shared_ptr<T>(const std::string& address)>;
    // Answers a label with every asset of its type under it, in a stable order.
    template <typename T>
    using GroupProvider = std::function<std::vector<std::shared_ptr<T>>(const std::string& label)>;

    explicit AssetLoader(std::filesystem::path root);

    const std::filesystem::path& Root() const { return root_; }

    template <typename T>
    void RegisterProvider(Provider<T> provider) {
        providers_[typeid(T)] = std::make_shared<Provider<T>>(std::move(provider));
    }
    template <typename T>
    void RegisterGroupProvider(GroupProvider<T> provider) {
        groupProviders_[typeid(T)] = std::make_shared<GroupProvider<T>>(std::move(provider));
    }

    // One asset at an address; done on a later Update().
    template <typename T>
    std::shared_ptr<AssetOperation<T>> Load(std::string address) {
        auto operation = std::make_shared<AssetOperation<T>>();
        pending_.push_back([this, operation, address = std::move(address)] {
            auto provider = FindProvider<T>();
            std::shared_ptr<T> result = provider ? (*provider)(address) : nullptr;
            if (result) {
                operation->Succeed(std::move(result));
            } else {
                operation->Fail("no " + TypeLabel<T>() + " at address \"" + address + "\"");
            }
            operation->RunCompleted();
        });
        return operation;
    }

    // Every asset of a type under an address or label; an empty group fails like a missing key.
    template <typename T>
    std::shared_ptr<AssetOperation<T>> LoadAll(std::string label) {
        auto operation = std::make_shared<AssetOperation<T>>();
        pending_.push_back([this, operation, label = std::move(label)] {
            auto provider = FindGroupProvider<T>();
            auto results = provider ? (*provider)(label) : std::vector<std::shared_ptr<T>>{};
            if (results.empty()) {
                operation->Fail("no " + TypeLabel<T>() + " under \"" + label + "\"");
            } else {
                operation->SucceedMany(std::move(results));
            }
            operation->RunCompleted();
        });
        return operation;
    }

    // Completes the loads requested before this frame.
    void Update();
    std::size_t PendingCount() const { return pending_.size(); }

    // The text assets, built in: a file address, or the label "Configs" (every .json file under
    // Configs/, sorted by name).
    std::shared_ptr<TextAsset> ReadText(const std::string& address) const;
    std::vector<std::shared_ptr<TextAsset>> ReadTextGroup(const std::string& label) const;
    // At most `limit` bytes from the start of the file at `address`, with the file's size in
    // `fileSize`; none when the address leaves the folder or the file cannot be read. Read for the
    // caller alone (not kept, unlike the design files' texts).
    std::optional<std::string> ReadHead(const std::string& address, std::size_t limit, std::uint64_t* fileSize) const;

private:
    template <typename T>
    std::shared_ptr<Provider<T>> FindProvider() const {
        auto it = providers_.find(typeid(T));
        return it == providers_.end() ? nullptr : std::static_pointer_cast<Provider<T>>(it->second);
    }
    template <typename T>
    std::shared_ptr<GroupProvider<T>> FindGroupProvider() const {
        auto it = groupProviders_.find(typeid(T));
        return it == groupProviders_.end() ? nullptr : std::static_pointer_cast<GroupProvider<T>>(it->second);
    }
    template <typename T>
    static std::string TypeLabel();
    // Resolves an address inside the root; empty when it would leave the folder.
    std::filesystem::path Resolve(const std::string& address) const;

    std::filesystem::path root_;
    std::map<std::type_index, std::shared_ptr<void>> providers_;
    std::map<std::type_index, std::shared_ptr<void>> groupProviders_;
    std::vector<std::function<void()>> pending_;
};

std::string AssetTypeLabel(const std::type_info& type);

template <typename T>
std::string AssetLoader::TypeLabel() {
    return AssetTypeLabel(typeid(T));
}

}  // namespace engine
