#pragma once

#include "processor/ProcessorCommands.h"
#include "arrange/RandomDraws.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace test
{
using P = BrindlewickAudioProcessor;

// The lines a command reported.
struct FeedbackLog
{
    std::vector<std::pair<juce::String, juce::String>> lines;

    BwkCommands::Feedback callback()
    {
        return [this] (const juce::String& message, const juce::String& key) { lines.emplace_back (message, key); };
    }

    std::pair<juce::String, juce::String> last() const { return lines.empty() ? std::pair<juce::String, juce::String> {} : lines.back(); }
};

// A processor to run the commands on, with helpers to set and read parameters in
// their own units.
class CommandFixture : public testing::Test
{
protected:
    void set (const char* id, float value)
    {
        auto* p = processor.parameters.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    float raw (const char* id) const { return processor.rawValue (id); }
    int index (const char* id) const { return processor.intValue (id); }

    // Every parameter's normalised value, by ID.
    std::map<juce::String, float> allParameters() const
    {
        std::map<juce::String, float> values;
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                values[ranged->getParameterID()] = ranged->getValue();
        return values;
    }

    // Fills the live grid with one kind in one row, other rows empty.
    void fillRow (int row, int value)
    {
        GridCells cells {};
        for (auto& v : cells[(size_t) row])
            v = value;
        processor.liveGrid.storeCells (cells);
    }

    BrindlewickAudioProcessor processor;
    FeedbackLog log;
};

// Markers at the given positions in slots 0, 1, ...; the rest inactive.
inline BwkMarkers::MarkerCollection markersAt (std::initializer_list<int> positions)
{
    BwkMarkers::MarkerCollection markers;
    markers[0].active = false;
    int slot = 0;
    for (const int pos : positions)
    {
        markers[slot].active = true;
        markers[slot].stepPos = pos;
        ++slot;
    }
    return markers;
}

inline std::vector<int> activePositions (const BwkMarkers::MarkerCollection& markers)
{
    std::vector<int> positions;
    for (const auto& m : markers.markers)
        if (m.active)
            positions.push_back (m.stepPos);
    return positions;
}

inline int countNonZeroCells (const GridCells& cells)
{
    int n = 0;
    for (const auto& row : cells)
        for (const auto v : row)
            n += v != 0 ? 1 : 0;
    return n;
}
} // namespace test
