#pragma once
// The backend client of the title data: "getTitleDataModel", answered with the whole document.

#include "backend/ClientApi.hpp"
#include "data/titledata/TitleDataProvider.hpp"

namespace ClientApi {

class TitleDataClientApi final : public ClientApi, public TitleData::ITitleDataClientApi {
public:
    using ClientApi::ClientApi;

    void GetTitleDataModel(std::function<void(const nlohmann::json& result)> success,
                           std::function<void(const std::string& message)> fail) override;
};

}  // namespace ClientApi
