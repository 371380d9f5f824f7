#pragma once
// The state the headless driver writes at exit (--dump-state FILE): the loaded scenes with their
// view objects, and a section per feature that has state worth comparing between runs.

#include <nlohmann/json.hpp>

#include <filesystem>

namespace App {
class Application;
}

namespace App::Headless {

nlohmann::ordered_json BuildStateDump(Application& app);
// Writes the dump; false (logged) when the file cannot be written.
bool WriteStateDump(Application& app, const std::filesystem::path& file);

}  // namespace App::Headless
