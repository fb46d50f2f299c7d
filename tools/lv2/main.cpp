// bwk-lv2-scale-points DSP.TTL: rewrites the scale points of the LV2 bundle's
// parameters in plain units and leaves out an empty maker e-mail, in place (see
// ScalePoints.h). Runs after JUCE writes the TTL.
#include "lv2/ScalePoints.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: bwk-lv2-scale-points DSP.TTL\n";
        return 2;
    }
    std::ifstream in (argv[1]);
    if (! in)
    {
        std::cerr << "bwk-lv2-scale-points: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    in.close();

    std::ofstream out (argv[1], std::ios::trunc);
    out << withoutEmptyMailbox (plainScalePoints (text.str()));
    return out.good() ? 0 : 1;
}
