#pragma once

#include "model/ArpMarkers.h"
#include "model/SceneData.h"
#include "model/Parameters.h"

#include <array>
#include <cstdint>

// What the loop's renderer reads that lives on the message side: the stored scenes,
// which one is selected, and the markers. Published whole after every change made
// there, so the audio thread renders from a consistent copy without waiting.
struct RenderSource
{
    std::array<SceneSnapshot, BwkParams::kNumScenes> scenes {};
    int32_t selectedScene = 0;
    BwkMarkers::MarkerCollection markers;
    uint32_t revision = 0; // counts the publishes
};
