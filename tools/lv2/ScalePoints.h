#pragma once

#include <string>

// JUCE 7.0.5 writes the scale points of an LV2 plug-in's choice and switch parameters
// (the labelled values a host offers in a menu) as normalised values from 0 to 1,
// while the parameter's own range is in plain units (a choice of sixteen goes from 0
// to 15). Hosts then show the wrong label, or none, for most values. This rewrites
// every scale point of a dsp.ttl in its parameter's plain units:
// minimum + value * (maximum - minimum), as an integer when it is one.
std::string plainScalePoints (const std::string& ttl);

// JUCE writes the maker's e-mail even when there is none, as "foaf:mbox <>", which
// hosts read as the TTL file's own path. Leaves that line out.
std::string withoutEmptyMailbox (const std::string& ttl);
