/*
 * Builds the system presets file text and either writes it to the named file, replacing it whole,
 * or with --check compares the file against it. Exit status 0 means written or identical, 1
 * different, 2 bad arguments and 3 a failed write.
 */
#include "presets/SystemPresetList.h"
#include "presets/AtomicFile.h"

#include <iostream>

// brindlewick-presets FILE          writes the system presets to FILE
// brindlewick-presets --check FILE  exits 1 when FILE differs from what would be written
int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const bool check = args.size() == 2 && args[0] == "--check";
    // A single argument must not begin with a dash, so a bare --check is refused; two arguments
    // need --check first.
    if (! (args.size() == 1 || check) || args[0].startsWith ("-") != check)
    {
        std::cerr << "usage: brindlewick-presets FILE | --check FILE" << std::endl;
        return 2;
    }

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (args[check ? 1 : 0]);
    const auto text = presetgen::systemPresetsFileText();

    if (check)
    {
        if (file.loadFileAsString() == text)
            return 0;

        std::cerr << "brindlewick-presets: " << file.getFullPathName() << " is not what the definitions produce;"
                  << " regenerate it with the regenerate-presets target" << std::endl;
        return 1;
    }

    if (const auto written = BwkFiles::replaceFileContents (file, text); written.failed())
    {
        std::cerr << "brindlewick-presets: " << written.getErrorMessage() << std::endl;
        return 3;
    }
    return 0;
}
