/*
 * Tests two text rewrites of Turtle written for an LV2 plugin. plainScalePoints maps normalised
 * scale-point values into each parameter block's own minimum..maximum range. withoutEmptyMailbox
 * drops an empty foaf:mbox line. Both tests check that every other line passes through unchanged.
 */
#include "lv2/ScalePoints.h"

#include <gtest/gtest.h>

// The scale points JUCE writes normalised come out in each parameter's plain units.
TEST (Lv2ScalePoints, AreRewrittenInTheirParametersPlainUnits)
{
    // Expected mappings: arpmode 0..15 turns 0, 0.0666667 and 1 into 0, 1 and 15. Octave -2..2
    // turns 0.25 and 0.5 into -1 and 0. Latch has no bounds and keeps 1. Fine 0.5..1 turns 0.5
    // into 0.75. The trailing tab after "15", the point on the bracket's own line and the
    // unterminated last block cover layout variations.
    const std::string written = "plug:arpmode\n"
                                "\ta lv2:Parameter ;\n"
                                "\tlv2:default 0 ;\n"
                                "\tlv2:minimum 0 ;\n"
                                "\tlv2:maximum 15\t ;\n"
                                "\tlv2:portProperty lv2:enumeration ;\n"
                                "\tlv2:scalePoint [\n"
                                "\t\trdfs:label \"Up\" ;\n"
                                "\t\trdf:value 0 ;\n"
                                "\t], [\n"
                                "\t\trdfs:label \"Down\" ;\n"
                                "\t\trdf:value 0.0666667 ;\n"
                                "\t], [\n"
                                "\t\trdfs:label \"Free\" ;\n"
                                "\t\trdf:value 1 ;\n"
                                "\t] .\n"
                                "\n"
                                "plug:octave\n"
                                "\tlv2:minimum -2 ;\n"
                                "\tlv2:maximum 2\t ;\n"
                                "\tlv2:scalePoint [\n"
                                "\t\trdf:value 0.25 ;\n"
                                "\t], [\n"
                                "\t\trdf:value 0.5 ;\n"
                                "\t] .\n"
                                "\n"
                                "plug:latch\n"
                                "\tlv2:scalePoint [\n"
                                "\t\trdf:value 1 ;\n"
                                "\t] .\n"
                                "plug:fine\n"
                                "\tlv2:minimum 0.5 ;\n"
                                "\tlv2:maximum 1 ;\n"
                                "\tlv2:scalePoint [ rdf:value 0.5 ;\n";

    const auto plain = plainScalePoints (written);
    // Each search includes the preceding label or neighbouring lines, so a value is checked
    // against its own scale point and not just anywhere in the text.
    EXPECT_NE (plain.find ("\"Up\" ;\n\t\trdf:value 0 ;"), std::string::npos) << plain;
    EXPECT_NE (plain.find ("\"Down\" ;\n\t\trdf:value 1 ;"), std::string::npos) << plain;
    EXPECT_NE (plain.find ("\"Free\" ;\n\t\trdf:value 15 ;"), std::string::npos) << plain;
    EXPECT_NE (plain.find ("\t\trdf:value -1 ;\n\t], [\n\t\trdf:value 0 ;"), std::string::npos) << plain;
    EXPECT_NE (plain.find ("plug:latch\n\tlv2:scalePoint [\n\t\trdf:value 1 ;"), std::string::npos) << plain; // a switch is 0..1
    EXPECT_NE (plain.find ("\tlv2:scalePoint [ rdf:value 0.75 ;"), std::string::npos) << plain;

    // Everything else is kept as it was, line for line.
    EXPECT_NE (plain.find ("\tlv2:maximum 15\t ;\n\tlv2:portProperty lv2:enumeration ;\n"), std::string::npos);
    // Equal newline counts show that no line was added or dropped.
    EXPECT_EQ (std::count (plain.begin(), plain.end(), '\n'), std::count (written.begin(), written.end(), '\n'));
}

// An empty maker e-mail is left out; every other line stays as it was.
TEST (Lv2ScalePoints, AnEmptyMakerEmailIsLeftOut)
{
    const std::string written = "\tdoap:maintainer [\n"
                                "\t\ta foaf:Person ;\n"
                                "\t\tfoaf:name \"Vantorel Audio\" ;\n"
                                "\t\tfoaf:mbox <> ;\n"
                                "\t\tfoaf:homepage <https://vantorel.audio> ;\n"
                                "\t] ;\n";
    // Only the foaf:mbox <> line disappears; the lines around it keep their order and whitespace.
    EXPECT_EQ (withoutEmptyMailbox (written), "\tdoap:maintainer [\n"
                                              "\t\ta foaf:Person ;\n"
                                              "\t\tfoaf:name \"Vantorel Audio\" ;\n"
                                              "\t\tfoaf:homepage <https://vantorel.audio> ;\n"
                                              "\t] ;\n");

    const std::string withMail = "\t\tfoaf:mbox <mailto:hello@vantorel.audio> ;\n";
    // A non-empty mailbox passes through unchanged.
    EXPECT_EQ (withoutEmptyMailbox (withMail), withMail);
}
