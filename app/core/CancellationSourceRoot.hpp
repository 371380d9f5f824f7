#pragma once
// The application-wide cancellation source: made on first use, lives until the application ends
// and is never cancelled. Its token stands in wherever a wait has no owner of its own.

#include "engine/tasks/Cancellation.hpp"

namespace Core::ExtendedTasks {

class CancellationSourceRoot {
public:
    static engine::CancellationToken Token();
};

}  // namespace Core::ExtendedTasks
