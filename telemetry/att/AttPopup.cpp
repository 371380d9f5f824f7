/*
 * Reports tracking permission without any prompt: Show stores the callback and runs it before
 * returning.
 */
#include "telemetry/att/AttPopup.hpp"

namespace AppTrackingTransparency {

const char* AuthorizationStatusName(AuthorizationStatus status) {
    switch (status) {
        case AuthorizationStatus::NOT_DETERMINED: return "NOT_DETERMINED";
        case AuthorizationStatus::RESTRICTED: return "RESTRICTED";
        case AuthorizationStatus::DENIED: return "DENIED";
        case AuthorizationStatus::AUTHORIZED: return "AUTHORIZED";
    }
    return "NOT_DETERMINED";
}

bool AttPopup::Show(AttCallback callback) {
    pending_ = std::move(callback);
    Finish();
    return false;
}

void AttPopup::Tick() {
    if (pending_ && received_) Finish();
}

void AttPopup::Finish() {
    // Moving the callback out and clearing the member before the call lets the callback call Show
    // again without its new request being wiped afterwards.
    auto callback = std::move(pending_);
    pending_ = nullptr;
    if (callback) callback(status_, advertisingId_);
}

void AttPopupInstaller::InstallBindings(engine::di::Container& container) {
    container.BindInterfacesTo<AttPopup, IAttPopup>().AsSingle();
}

}  // namespace AppTrackingTransparency
