#pragma once
// The field's backend client: "updateFieldPartially" with the difference document as a JSON text
// under "fieldDiff". An answer carrying an "error" member is a failure (the acknowledged copy must
// not move on); a request the queue drops calls `dropped`.

#include "backend/ClientApi.hpp"
#include "field/FieldDifference.hpp"

#include <functional>
#include <string>

namespace ClientApi {

class FieldClientApi : public ClientApi {
public:
    using ClientApi::ClientApi;
    virtual ~FieldClientApi() = default;

    // The compact text sent for a difference.
    static std::string DifferenceText(const Models::FieldClientModelDifference& diff);

    virtual void UpdateFieldPartially(const Models::FieldClientModelDifference& diff, std::function<void()> success,
                                      RequestErrorCallback fail, RequestDroppedCallback dropped = {});
};

}  // namespace ClientApi
