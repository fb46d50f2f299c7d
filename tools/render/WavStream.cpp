#include "render/WavStream.h"

namespace render
{
namespace
{
// The writer owns the stream it is given and deletes it; this one only passes
// the bytes on to the replacement, which owns the file.
class ForwardingStream : public juce::OutputStream
{
public:
    explicit ForwardingStream (juce::OutputStream& target) : out (target) {}
    void flush() override { out.flush(); }
    bool setPosition (juce::int64 position) override { return out.setPosition (position); }
    juce::int64 getPosition() override { return out.getPosition(); }
    bool write (const void* data, size_t size) override { return out.write (data, size); }

private:
    juce::OutputStream& out;
};
} // namespace

bool WavStream::open (const juce::File& target, double sampleRate)
{
    replacement = std::make_unique<BwkFiles::FileReplacement> (target);
    if (auto opened = replacement->open(); opened.failed())
    {
        error = opened.getErrorMessage();
        return false;
    }

    auto stream = std::make_unique<ForwardingStream> (replacement->stream());
    juce::WavAudioFormat wav;
    writer.reset (wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot write " + target.getFullPathName() + ": no WAV writer for this format";
        return false;
    }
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

juce::String WavStream::errorMessage() const
{
    if (error.isNotEmpty() || replacement == nullptr)
        return error;
    return replacement->writeError();
}

juce::Result WavStream::finish()
{
    if (writer == nullptr || replacement == nullptr)
        return juce::Result::fail (error.isNotEmpty() ? error : juce::String ("the WAV file was not opened"));

    // Writes the header; a failed write anywhere shows in the commit.
    writer.reset();
    return replacement->commit();
}
} // namespace render
