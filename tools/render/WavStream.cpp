#include "render/WavStream.h"

namespace render
{
bool WavStream::open (const juce::File& target, double sampleRate)
{
    temp = std::make_unique<juce::TemporaryFile> (target);
    auto stream = temp->getFile().createOutputStream();
    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    writer.reset (wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    return true;
}

bool WavStream::write (const juce::AudioBuffer<float>& block, int numSamples)
{
    if (failed || writer == nullptr)
        return false;
    failed = ! writer->writeFromAudioSampleBuffer (block, 0, numSamples);
    return ! failed;
}

bool WavStream::finish()
{
    if (failed || writer == nullptr || temp == nullptr)
        return false;
    writer.reset(); // writes the header and closes the stream
    return temp->overwriteTargetFileWithTemporary();
}
} // namespace render
