/*
 * Checks qColorOf and settingsColorOf, which convert between stored settings colour values and
 * QColor. Values are read with red in the low byte and blue in the third byte. Values with the
 * high bit set name palette roles, resolved through the palette that is passed in. Converting a
 * chosen colour to a settings value and back must give the same colour as RGB.
 */
#include "editor/widget/QtColors.h"

#include <gtest/gtest.h>

namespace sorvin {
namespace {

TEST(QtColorsTest, SettingsColoursBecomeQtColours) {
    QPalette palette;
    // Each role gets a distinct colour, so a system-colour case can only pass if it resolves to
    // its own role.
    palette.setColor(QPalette::Active, QPalette::Text, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(4, 5, 6));
    palette.setColor(QPalette::Active, QPalette::Button, QColor(7, 8, 9));
    struct Case {
        std::uint32_t value;
        QColor expected;
    } cases[] = {
        {0x000000FF, QColor(255, 0, 0)},  // clRed: red is the low byte
        {0x00FF0000, QColor(0, 0, 255)},  // clBlue
        {0x00004000, QColor(0, 0x40, 0)}, // the editor's dark green
        {0x00FFFF80, QColor(0x80, 0xFF, 0xFF)}, {0x80000008, QColor(1, 2, 3)}, // clWindowText
        {0x8000000D, QColor(4, 5, 6)},                                         // clHighlight
        {0x8000000F, QColor(7, 8, 9)},                                         // clBtnFace
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(qColorOf(c.value, palette), c.expected);
    }
    // The clNone value has no colour, and an invalid QColor is returned.
    EXPECT_FALSE(qColorOf(0x1FFFFFFF, palette).isValid()); // clNone
}

TEST(QtColorsTest, ChosenColoursBecomeSettingsColours) {
    // A default palette is enough here, because none of the chosen colours maps to a palette role.
    const QPalette palette;
    struct Case {
        QColor chosen;
        std::uint32_t expected;
    } cases[] = {
        {QColor(255, 0, 0), 0x000000FF},
        {QColor(0, 0, 255), 0x00FF0000},
        {QColor(0x12, 0x34, 0x56), 0x00563412},
        {QColor::fromHsv(120, 255, 64), 0x00004000}, // converted to RGB first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(settingsColorOf(c.chosen), c.expected);
        // Compared with toRgb() because QColor equality also compares the colour spec, so the HSV
        // case would never equal its RGB round trip.
        EXPECT_EQ(qColorOf(settingsColorOf(c.chosen), palette), c.chosen.toRgb());
    }
}

} // namespace
} // namespace sorvin
