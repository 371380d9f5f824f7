#include "app/core/CancellationComposite.hpp"

#include <utility>

namespace Helpers {

engine::CancellationToken CancellationComposite::Create() {
    sources_.emplace_back();
    return sources_.back().Token();
}

void CancellationComposite::Cancel() {
    // Taken out first: callbacks may create new sources or clear this composite.
    auto sources = std::move(sources_);
    sources_.clear();
    for (auto& source : sources) source.Cancel();
    for (auto& source : sources) source.Dispose();
}

void CancellationComposite::Clear() {
    auto sources = std::move(sources_);
    sources_.clear();
    for (auto& source : sources) source.Dispose();
}

}  // namespace Helpers
