#pragma once
// Every signal of the game.

#include "app/signals/AppSignals.hpp"
#include "app/signals/EconomySignals.hpp"
#include "app/signals/FlyItemSignals.hpp"
#include "app/signals/InputSignals.hpp"
#include "app/signals/LocationSignals.hpp"
#include "app/signals/MapItemSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/ProgressionSignals.hpp"
#include "app/signals/QuestSignals.hpp"
#include "app/signals/ShopSignals.hpp"
#include "app/signals/UiSignals.hpp"
