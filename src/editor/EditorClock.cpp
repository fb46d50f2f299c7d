/*
 * Supplies the editor's default clock, which passes each call straight to JUCE's system time and
 * timer functions.
 */
#include "editor/EditorClock.h"

namespace
{
class SystemClock final : public EditorClock
{
public:
    juce::int64 wallMs() override { return juce::Time::currentTimeMillis(); }
    juce::uint32 counterMs() override { return juce::Time::getMillisecondCounter(); }
    void callAfterDelay (int milliseconds, std::function<void()> fn) override
    {
        juce::Timer::callAfterDelay (milliseconds, std::move (fn));
    }
};
} // namespace

EditorClock& EditorClock::system()
{
    // A function-local static, created on the first call and shared by every editor in the
    // process.
    static SystemClock clock;
    return clock;
}
