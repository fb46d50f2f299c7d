/*
 * Fuzzes setStateInformation in two ways. One test turns a valid saved state into XML, overwrites
 * random attributes with entries from hostileValues, and restores it. The other overwrites random
 * bytes of the saved blob and sometimes cuts it short. After each restore, expectWithinLimits
 * checks the scene index, the marker slots and their actions, the live and scene CC lanes, then
 * test::expectFiniteAndWithinRanges.
 */
#include "support/StateTestSupport.h"

#include <gtest/gtest.h>

// Host states whose attributes hold anything at all: the restore must stay within
// every limit and never read or convert out of range (run under ASan and UBSan).
namespace
{
// Adjacent literals on consecutive lines join into one entry, so the table holds 21 strings rather
// than 22. It includes integers just outside the 32-bit range on both sides.
const char* const hostileValues[] {
    "",
    "-",
    "abc",
    "1e400",
    "-1e400",
    "nan",
    "inf",
    "99999999999999999999",
    "-2147483649",
    "2147483648",
    "0x10",
    "3.9",
    "-0.5",
    " 7",
    "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22",
    ",,,,",
    "300,-300,1e9,abc,",
    "\xef\xbb\xbf"
    "5",
    "NaN",
    "-inf",
    "-8,-7,-6,-9,9,12,-1,2",
};

void expectWithinLimits (const BrindlewickAudioProcessor& p)
{
    EXPECT_GE (p.currentSceneIndex, 0);
    EXPECT_LT (p.currentSceneIndex, 16);
    // Slot 0 must stay active at step 0 whatever the input.
    EXPECT_TRUE (p.markers[0].active);
    EXPECT_EQ (p.markers[0].stepPos, 0);

    for (const auto& m : p.markers.markers)
    {
        EXPECT_GE (m.stepPos, 0);
        EXPECT_LE (m.stepPos, 255);
        // Every marker keeps 1 to 6 actions, and an active marker's first action must be 0.
        EXPECT_GE (m.actions.size(), 1u);
        EXPECT_LE (m.actions.size(), 6u);
        if (! m.active || m.actions.empty())
            continue;
        EXPECT_EQ (m.actions.front().action, 0);
        for (const auto& a : m.actions)
        {
            EXPECT_TRUE (a.action >= 0 && a.action <= 3);
            EXPECT_TRUE (a.sceneTarget >= 0 && a.sceneTarget <= 16);
            EXPECT_TRUE (a.paramKind >= 0 && a.paramKind <= 12);
            // The accepted transpose range here is -24 to 24, wider than the generators' 0 to 6.
            EXPECT_TRUE (a.transposeAmount >= -24 && a.transposeAmount <= 24);
            EXPECT_TRUE (a.transposeUnit == 0 || a.transposeUnit == 1);
        }
    }

    for (const auto v : p.liveGrid.loadCcLane())
    {
        EXPECT_TRUE (v >= -1 && v <= 127) << v;
    }
    for (const auto& scene : p.scenes)
        for (const auto v : scene.ccLane)
        {
            EXPECT_TRUE (v >= -1 && v <= 127) << v;
        }

    test::expectFiniteAndWithinRanges (p);
}

// Each attribute is replaced with a 1-in-6 chance, then the function recurses into every child so
// nested elements are damaged too.
void mutate (juce::XmlElement& e, juce::Random& r)
{
    for (int i = 0; i < e.getNumAttributes(); ++i)
        if (r.nextInt (6) == 0)
            e.setAttribute (e.getAttributeName (i), hostileValues[r.nextInt ((int) std::size (hostileValues))]);

    for (auto* child : e.getChildIterator())
        mutate (*child, r);
}

TEST (HostStateHostileInput, AttributesHoldingAnythingStayWithinLimits)
{
    test::TempFolder folder;
    auto source = test::makeProcessor (folder.dir);
    juce::Random seedState (1);
    // randomiseState fills the source with varied settings, so the saved XML has many attributes
    // to corrupt.
    test::randomiseState (*source, seedState);
    juce::MemoryBlock valid;
    source->getStateInformation (valid);
    const auto original = juce::AudioProcessor::getXmlFromBinary (valid.getData(), (int) valid.getSize());
    ASSERT_NE (original, nullptr);

    auto target = test::makeProcessor (folder.dir);
    for (int round = 0; round < 150; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        // Seeding with the round number makes each round repeatable, and the trace names the round
        // that failed.
        juce::Random r (round);
        // Each round copies the original, so damage never builds up from one round to the next.
        juce::XmlElement xml (*original);
        mutate (xml, r);

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        target->setStateInformation (block.getData(), (int) block.getSize());
        expectWithinLimits (*target);

        // Whatever was restored saves and restores again.
        juce::MemoryBlock again;
        target->getStateInformation (again);
        target->setStateInformation (again.getData(), (int) again.getSize());
        expectWithinLimits (*target);
    }
}

TEST (HostStateHostileInput, DamagedBlobsAreRefusedOrReadSafely)
{
    test::TempFolder folder;
    auto p = test::makeProcessor (folder.dir);
    juce::MemoryBlock valid;
    p->getStateInformation (valid);

    for (int round = 0; round < 200; ++round)
    {
        juce::Random r (round);
        juce::MemoryBlock damaged (valid);
        // 1 to 20 random byte positions get random values. Then, half the time, the blob is cut to
        // a random length from 0 up to one less than its size.
        const int flips = 1 + r.nextInt (20);
        for (int i = 0; i < flips; ++i)
            damaged[(size_t) r.nextInt ((int) damaged.getSize())] = (char) r.nextInt (256);
        if (r.nextBool())
            damaged.setSize ((size_t) r.nextInt ((int) damaged.getSize()));

        p->setStateInformation (damaged.getData(), (int) damaged.getSize());
        // Either outcome passes, whether the blob is refused or read, provided everything stays
        // within the limits afterwards.
        expectWithinLimits (*p);
    }
}
} // namespace
