#pragma once
// Readable names of runtime types held as std::type_index.

#include <string>
#include <typeindex>

namespace Core::Ui {

// "UI::Windows::ShopWindowPresenter".
std::string FullTypeName(std::type_index type);
// "ShopWindowPresenter" (namespaces and template arguments dropped).
std::string SimpleTypeName(std::type_index type);

}  // namespace Core::Ui
