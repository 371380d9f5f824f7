#include "engine/tasks/TaskScope.hpp"

#include "engine/core/Log.hpp"

#include <utility>

namespace engine {

TaskScope::TaskScope(std::string name) : name_(std::move(name)) {}

TaskScope::~TaskScope() { Dispose(); }

TaskScope::TaskId TaskScope::Spawn(Task<void> task) {
    if (disposed_) {
        log::Warning("{}: a task spawned after Dispose was dropped.", name_);
        return 0;
    }
    if (!task.IsValid()) {
        log::Error("{}: an empty task cannot be spawned.", name_);
        return 0;
    }
    if (task.IsStarted()) {
        log::Error("{}: a task that already started cannot be spawned.", name_);
        return 0;
    }
    const TaskId id = nextId_++;
    running_.push_back(Entry{this, id, std::move(task), {}});
    auto it = std::prev(running_.end());
    it->self = it;
    auto handle = it->task.Native();
    handle.promise().SetCompletionHook(&TaskScope::OnTaskEnded, &*it);
    handle.promise().started = true;
    handle.resume();  // may end at once, and then the entry is gone
    return id;
}

void TaskScope::OnTaskEnded(void* context) noexcept {
    auto* entry = static_cast<Entry*>(context);
    TaskScope* scope = entry->scope;
    if (const auto& error = entry->task.Exception()) {
        try {
            std::rethrow_exception(error);
        } catch (const OperationCanceledError&) {
            log::Debug("{}: task {} was cancelled.", scope->name_, entry->id);
        } catch (const std::exception& e) {
            log::Error("{}: task {} failed: {}", scope->name_, entry->id, e.what());
        } catch (...) {
            log::Error("{}: task {} failed with an unknown error.", scope->name_, entry->id);
        }
    }
    // The frame is suspended at its end: releasing the entry destroys it.
    scope->running_.erase(entry->self);
}

bool TaskScope::Stop(TaskId id) {
    for (auto it = running_.begin(); it != running_.end(); ++it) {
        if (it->id != id) continue;
        // Take the task out first: destroying the frame may run code that touches this scope.
        Task<void> task = std::move(it->task);
        running_.erase(it);
        task.Reset();
        return true;
    }
    return false;
}

bool TaskScope::IsRunning(TaskId id) const {
    for (const auto& entry : running_) {
        if (entry.id == id) return true;
    }
    return false;
}

void TaskScope::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    source_.Cancel();
    // Frames are destroyed one by one; a destructor that ends another task of this scope is safe.
    while (!running_.empty()) {
        Task<void> task = std::move(running_.front().task);
        running_.pop_front();
        task.Reset();
    }
    source_.Dispose();
}

}  // namespace engine
