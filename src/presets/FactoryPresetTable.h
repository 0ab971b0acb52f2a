#pragma once

// The factory bank's data, kept apart from the rules that read it.

#include "OstrelDelayPresets.h"

namespace OstrelDelayFactoryData
{
// The 128 factory presets, slot order. Called once by OstrelDelayPresets::presets().
std::array<OstrelDelayPreset, OstrelDelayPresets::numSlots> makeFactoryPresets();

// The compiled-in topology records ("slot line input groupStart groupEnd sync syncPhase;").
extern const char* const topologyRecordText;
} // namespace OstrelDelayFactoryData
