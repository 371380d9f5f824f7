/*
 * Asks for the device verdict, which runs the device check if nothing has asked before.
 */
#include "app/infrastructure/QualityController.hpp"

#include "app/infrastructure/DeviceChecker.hpp"

namespace Core {

void QualityController::UpdateTargetFrameRate() {
    loop_.SetTargetFrameRate(DeviceChecker::IsDeviceWeak() ? kWeakDeviceFrameRate : kFrameRate);
}

}  // namespace Core
