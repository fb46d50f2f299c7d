// One of several programs changing the same user preset file at once, for the
// concurrency test: `bwk-preset-worker FOLDER WORKER ROUNDS SEED`. Each round saves,
// overwrites or deletes one of this worker's own presets and prints what the
// library answered: "S id name" for a save, "O id name" for an overwrite, "D id"
// for a delete that succeeded, "F reason" for a failure.

#include "processor/PluginProcessor.h"

#include <iostream>
#include <map>

int main (int argc, char* argv[])
{
    if (argc != 5)
    {
        std::cerr << "usage: bwk-preset-worker FOLDER WORKER ROUNDS SEED" << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    BrindlewickAudioProcessor::Options options;
    options.userPresetsFolder = juce::File (juce::String::fromUTF8 (argv[1]));
    BrindlewickAudioProcessor processor (options);
    auto& presets = processor.presets;

    const juce::String worker (argv[2]);
    const int rounds = juce::String (argv[3]).getIntValue();
    juce::Random random (juce::String (argv[4]).getLargeIntValue());

    std::map<juce::String, juce::String> mine; // id -> name, as answered
    auto pick = [&mine, &random] {
        auto it = mine.begin();
        std::advance (it, random.nextInt ((int) mine.size()));
        return it->first;
    };

    for (int round = 0; round < rounds; ++round)
    {
        const int action = mine.size() < 2 ? 0 : random.nextInt (4);
        if (action <= 1)
        {
            const auto name = "w" + worker + "-" + juce::String (round);
            if (const auto id = presets.saveAsUser (name); id.isNotEmpty())
            {
                mine[id] = name;
                std::cout << "S " << id << " " << name << "\n";
            }
            else
                std::cout << "F " << presets.lastFailure() << "\n";
        }
        else if (action == 2)
        {
            const auto id = pick();
            const auto name = mine[id] + "-o" + juce::String (round);
            if (presets.overwriteUser (id, name))
            {
                mine[id] = name;
                std::cout << "O " << id << " " << name << "\n";
            }
            else
                std::cout << "F " << presets.lastFailure() << "\n";
        }
        else
        {
            const auto id = pick();
            if (presets.deleteUser (id))
            {
                mine.erase (id);
                std::cout << "D " << id << "\n";
            }
            else
                std::cout << "F " << presets.lastFailure() << "\n";
        }
    }
    std::cout << std::flush;
    return 0;
}
