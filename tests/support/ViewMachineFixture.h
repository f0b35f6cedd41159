// A machine as the view logic's tests start from: the VIC registers reset, the default palette
// with black window text and button face, zoom 1, and the view centred on the middle of the
// 384 x 264 frame.
#pragma once

#include <gtest/gtest.h>

#include "machine/MachineState.h"
#include "machine/Palette.h"

namespace pixlor::test {

class ViewMachineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetVicRegisters(m);
        ApplyPalette(m, PresetPaletteDefault, 0, 0);
        m.Zoom = 1;
        m.ViewCentreX = 192;
        m.ViewCentreY = 132;
    }

    MachineState m;
};

} // namespace pixlor::test
