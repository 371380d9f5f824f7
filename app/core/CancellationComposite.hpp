#pragma once
// A group of cancellation sources cancelled together: one token per piece of work (a flying
// counter, say), and one Cancel when their owner closes.

#include "engine/tasks/Cancellation.hpp"

#include <cstddef>
#include <vector>

namespace Helpers {

class CancellationComposite {
public:
    CancellationComposite() = default;
    ~CancellationComposite() { Clear(); }
    CancellationComposite(const CancellationComposite&) = delete;
    CancellationComposite& operator=(const CancellationComposite&) = delete;

    // Makes a new source, keeps it and returns its token.
    engine::CancellationToken Create();
    // Cancels every kept source in the order of creation, then clears. Sources created by a
    // cancellation callback meanwhile are kept for the next Cancel.
    void Cancel();
    // Disposes every kept source (their tokens are then never cancelled) and empties the list.
    void Clear();
    std::size_t Count() const { return sources_.size(); }

private:
    std::vector<engine::CancellationSource> sources_;
};

}  // namespace Helpers
