#pragma once
// The pictures the game's views ask the graphic resources for by their path rather than through
// a design id: the HUD's counters and buttons, the workers' counter, the Midas rules' crown and
// the timer-skip window's ad icon. Each must be the Path of an entry of GraphicResourceData.json
// whose atlas has it; the data checker holds the design data to that.

namespace UI::Sprites {

inline constexpr const char* kCoins = "UI_Coins";
inline constexpr const char* kGems = "UI_Gems";
inline constexpr const char* kKeys = "UI_Keys";
inline constexpr const char* kEnergy = "UI_Energy";
inline constexpr const char* kWorker = "UI_Worker";
inline constexpr const char* kVideo = "UI_Video";
inline constexpr const char* kShop = "Hud_Shop";
inline constexpr const char* kTasks = "Hud_Tasks";
inline constexpr const char* kCharacters = "Hud_Characters";
inline constexpr const char* kDiscoveries = "Hud_Discoveries";
inline constexpr const char* kWheel = "Hud_Wheel";
inline constexpr const char* kMidas = "Hud_Midas";

inline constexpr const char* kRequested[] = {kCoins, kGems,  kKeys,       kEnergy,     kWorker, kVideo,
                                             kShop,  kTasks, kCharacters, kDiscoveries, kWheel, kMidas};

}  // namespace UI::Sprites
