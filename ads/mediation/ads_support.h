#pragma once
// What the orchestrator and the adapters call beyond the networks: the in-house presenter and the
// message popups.
#include "ads/crosspromo/inhouse_ads.h"
#include "ads/popups/popup_view.h"

// The in-house ad kinds the orchestrator asks for.
using AdType = InHouse_AD::InHouse;
