#pragma once
// The tracking-permission prompt. This platform has none: the prompt answers at once with the
// not-determined status and no advertising id, and reports that nothing was shown.

#include "engine/di/Container.hpp"
#include "engine/di/Lifecycle.hpp"

#include <functional>
#include <optional>
#include <string>

namespace AppTrackingTransparency {

enum class AuthorizationStatus { NOT_DETERMINED = 0, RESTRICTED = 1, DENIED = 2, AUTHORIZED = 3 };

const char* AuthorizationStatusName(AuthorizationStatus status);

using AttCallback = std::function<void(AuthorizationStatus status, const std::string& advertisingId)>;

class IAttPopup {
public:
    virtual ~IAttPopup() = default;
    // Asks for the permission; true when a prompt was shown. The callback may run inside the call.
    virtual bool Show(AttCallback callback) = 0;
};

class AttPopup final : public IAttPopup, public engine::di::ITickable {
public:
    bool Show(AttCallback callback) override;
    // A pending answer is finished once it has been received; on this platform it never is.
    void Tick() override;

private:
    void Finish();

    AttCallback pending_;
    bool received_ = false;
    AuthorizationStatus status_ = AuthorizationStatus::NOT_DETERMINED;
    std::string advertisingId_;
};

class AttPopupInstaller {
public:
    void InstallBindings(engine::di::Container& container);
};

}  // namespace AppTrackingTransparency
