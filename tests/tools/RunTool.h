#pragma once

#include <juce_core/juce_core.h>

namespace test
{
struct ToolRun
{
    int exitCode = -1;
    juce::String output; // standard output and standard error together
};

// Runs brindlewick-render with the given arguments and waits for it.
inline ToolRun runRenderTool (const juce::StringArray& args)
{
    juce::StringArray command { BWK_RENDER_TOOL };
    command.addArray (args);

    juce::ChildProcess process;
    ToolRun run;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;

    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    run.exitCode = (int) process.getExitCode();
    return run;
}
} // namespace test
