/*
 * Drives a hosted plug-in block by block against a RigTransport play head, hands each block's MIDI
 * output to a ListingSynth-style listener, and keeps a sample clock that only grows. The
 * constructor installs the play head and prepares; block is the single path through which audio
 * runs, and run, holdAndStart and releaseAndStop are all built from it. The destructor releases
 * the plug-in and clears its play head, so the rig must not outlive the instance it holds by
 * reference.
 */
#include "host/HostedRig.h"

#include "host/HostedPlugins.h"

namespace host
{
const std::vector<int> HostedRig::mixedBlockSizes { 512, 1, 333, 64, 7, 1024, 2, 4096, 127, 480, 1000, 3 };

HostedRig::HostedRig (juce::AudioPluginInstance& p, double sampleRate, int block)
    : plugin (p)
{
    plugin.setPlayHead (&transport);
    prepare (sampleRate, block);
}

HostedRig::~HostedRig()
{
    plugin.releaseResources();
    plugin.setPlayHead (nullptr);
}

void HostedRig::prepare (double sampleRate, int block)
{
    // maxBlock is zero only before the first prepare, so the constructor's call skips
    // releaseResources.
    if (maxBlock > 0)
        plugin.releaseResources();
    if (hostSilencesOutputOnPrepare)
        listener.silence (clock);
    maxBlock = block;
    transport.sampleRate = sampleRate;
    transport.locate (transport.samples); // the quarter-note position follows the new rate
    plugin.setPlayConfigDetails (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels(), sampleRate, block);
    plugin.prepareToPlay (sampleRate, block);
    audio.setSize (std::max (2, plugin.getTotalNumOutputChannels()), block);
    midi.ensureSize (65536);
}

int HostedRig::block (int numSamples, const juce::MidiBuffer& input, bool bypassed)
{
    // The length is capped by the prepared block size, then shortened by the transport at a cycle
    // end; input events past that length are moved to the last sample, n - 1, so none lands
    // outside the block.
    const int n = transport.clipToCycle (std::min (numSamples, maxBlock));
    midi.clear();
    for (const auto metadata : input)
        midi.addEvent (metadata.getMessage(), std::min (metadata.samplePosition, n - 1));

    // Only the length changes; the channel count set in prepare stays and the memory is reused.
    audio.setSize (audio.getNumChannels(), n, false, false, true);
    audio.clear();
    if (bypassed)
        plugin.processBlockBypassed (audio, midi);
    else
        plugin.processBlock (audio, midi);
    listener.receive (midi, clock, n);

    // The listener used the clock as this block's start, so it advances only afterwards.
    clock += n;
    transport.advance (n);
    return n;
}

void HostedRig::run (juce::int64 samples, const std::vector<int>& sizes)
{
    size_t next = 0;
    // Sizes are taken in turn and wrap around, so `sizes` must not be empty; the last block is cut
    // to what remains. For samples 1000 and sizes { 333, 1000 }: 333, then min (1000, 667), and
    // done reaches 1000.
    for (juce::int64 done = 0; done < samples; next = (next + 1) % sizes.size())
        done += block ((int) std::min<juce::int64> (sizes[next], samples - done));
}

void HostedRig::holdAndStart (std::initializer_list<int> keys)
{
    juce::MidiBuffer down;
    for (int key : keys)
    {
        down.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
        // Each key is kept once, even if listed twice, so releaseAndStop sends one note-off per
        // key.
        if (std::find (held.begin(), held.end(), key) == held.end())
            held.push_back (key);
    }
    transport.playing = false;
    block (480, down);

    // A stopped host keeps calling process while its GUI thread runs; a fixed number of
    // blocks keeps the start on the same sample in every run.
    for (int i = 0; i < 25; ++i)
    {
        pumpMessages (10);
        block (480);
    }
    transport.playing = true;
    // The start falls 26 blocks of 480, 12480 samples, after the keys went down.
    playStart = clock;
}

void HostedRig::releaseAndStop()
{
    juce::MidiBuffer up;
    for (int key : held)
        up.addEvent (juce::MidiMessage::noteOff (1, key), 0);
    held.clear();
    block (256, up);
    transport.playing = false;
    // Plays on stopped for one second of samples at the current rate, e.g. 48000 samples in 96
    // blocks of 500.
    for (juce::int64 end = clock + (juce::int64) transport.sampleRate; clock < end;)
    {
        block (500);
        pumpMessages (1);
    }
}

juce::AudioProcessorParameter* HostedRig::parameter (const juce::String& name) const
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}

void HostedRig::set (const juce::String& name, float normalisedValue)
{
    auto* p = parameter (name);
    // An unknown name asserts in debug builds and is otherwise ignored.
    jassert (p != nullptr);
    if (p != nullptr)
    {
        p->beginChangeGesture();
        p->setValueNotifyingHost (normalisedValue);
        p->endChangeGesture();
    }
}

std::string faultsAtTheEnd (const HostedRig& rig)
{
    std::string faults;
    // Each fault adds a sentence; with none the result is "", which callers compare against.
    if (rig.listener.hanging() > 0)
        faults += std::to_string (rig.listener.hanging()) + " notes still sounding:" + rig.listener.describeSounding() + ". ";
    if (rig.listener.eventsOutsideTheBlock > 0)
        faults += std::to_string (rig.listener.eventsOutsideTheBlock) + " events outside their block. ";
    return faults;
}
} // namespace host
