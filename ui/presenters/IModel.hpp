#pragma once
// The marker base of every window model. Window requests carry their model as
// std::shared_ptr<IModel>; an empty pointer is "no model".

#include <memory>

namespace Core::Ui::Models {

class IModel {
public:
    virtual ~IModel() = default;
};

using ModelPtr = std::shared_ptr<IModel>;

}  // namespace Core::Ui::Models
