#include "presets/AtomicFile.h"

#include <filesystem>
#include <system_error>

namespace BwkFiles
{
namespace
{
std::filesystem::path toPath (const juce::File& file)
{
#if JUCE_WINDOWS
    return std::filesystem::path (file.getFullPathName().toWideCharPointer());
#else
    return std::filesystem::path (file.getFullPathName().toStdString());
#endif
}
} // namespace

juce::File temporarySiblingFor (const juce::File& target)
{
    return target.getSiblingFile (target.getFileName() + ".tmp");
}

bool replaceFileContents (const juce::File& target, const void* data, size_t numBytes)
{
    if (! target.getParentDirectory().createDirectory() || target.isDirectory())
        return false;

    const auto temp = temporarySiblingFor (target);
    {
        juce::FileOutputStream out (temp);
        if (! out.openedOk())
            return false;

        // A leftover from an interrupted write is overwritten, not appended to.
        const bool written = out.setPosition (0) && out.truncate().wasOk() && out.write (data, numBytes);
        out.flush();

        if (! written || out.getStatus().failed())
        {
            temp.deleteFile();
            return false;
        }
    }

    // rename() replaces the target in one step: readers see the old file or the
    // new one, never a half-written one, and the old one stays if this fails.
    std::error_code error;
    std::filesystem::rename (toPath (temp), toPath (target), error);
    if (error)
    {
        temp.deleteFile();
        return false;
    }
    return true;
}

bool replaceFileContents (const juce::File& target, const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    return replaceFileContents (target, utf8, std::strlen (utf8));
}
} // namespace BwkFiles
