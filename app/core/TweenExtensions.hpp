#pragma once
// A tween as a task with a bool result: true once the tween completed; cancelled when it is
// killed before that, or when `token` is cancelled (the tween is then killed at its next update
// or at its completion, without completing). The callbacks are optional and are added to the
// tween's own, which stay.

#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tween/TweenManager.hpp"

#include <functional>

namespace Extensions {

class TweenExtensions {
public:
    static engine::Task<bool> AsTask(engine::TweenHandle tween, engine::CancellationToken token = {},
                                     std::function<void()> onComplete = {}, std::function<void()> onUpdate = {},
                                     std::function<void()> onKill = {});
};

}  // namespace Extensions
