#include "editor/widget/QtColors.h"

namespace sorvin {
namespace {

constexpr std::uint32_t kSystemBit = 0x80000000u;
constexpr std::uint32_t kClNone = 0x1FFFFFFFu;
constexpr std::uint32_t kClDefault = 0x20000000u;

// The Windows system-colour indexes 0-24 and the palette role closest to each.
QColor systemColor(std::uint32_t index, const QPalette& pal) {
    using R = QPalette::ColorRole;
    const auto active = [&](R role) { return pal.color(QPalette::Active, role); };
    const auto inactive = [&](R role) { return pal.color(QPalette::Inactive, role); };
    switch (index) {
    case 0: // scroll bar
        return active(R::Button);
    case 1: // desktop
        return active(R::Dark);
    case 2: // active caption
        return active(R::Highlight);
    case 3: // inactive caption
        return inactive(R::Highlight);
    case 4: // menu
        return active(R::Window);
    case 5: // window
        return active(R::Base);
    case 6: // window frame
        return active(R::Shadow);
    case 7: // menu text
        return active(R::WindowText);
    case 8: // window text
        return active(R::Text);
    case 9: // caption text
        return active(R::HighlightedText);
    case 10: // active border
    case 11: // inactive border
        return active(R::Window);
    case 12: // application work space
        return active(R::Mid);
    case 13: // highlight
        return active(R::Highlight);
    case 14: // highlighted text
        return active(R::HighlightedText);
    case 15: // button face
        return active(R::Button);
    case 16: // button shadow
        return active(R::Dark);
    case 17: // grey text
        return pal.color(QPalette::Disabled, R::Text);
    case 18: // button text
        return active(R::ButtonText);
    case 19: // inactive caption text
        return inactive(R::HighlightedText);
    case 20: // button highlight
        return active(R::Light);
    case 21: // 3D dark shadow
        return active(R::Shadow);
    case 22: // 3D light
        return active(R::Midlight);
    case 23: // tooltip text
        return active(R::ToolTipText);
    case 24: // tooltip background
        return active(R::ToolTipBase);
    default:
        return active(R::Text);
    }
}

} // namespace

QColor qColorOf(std::uint32_t color, const QPalette& palette) {
    if (color == kClNone)
        return {};
    if (color == kClDefault)
        return palette.color(QPalette::Active, QPalette::Text);
    if (color & kSystemBit)
        return systemColor(color & 0xFFu, palette);
    return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                  static_cast<int>((color >> 16) & 0xFFu));
}

std::uint32_t settingsColorOf(const QColor& color) {
    const QColor rgb = color.toRgb();
    return static_cast<std::uint32_t>(rgb.red()) | static_cast<std::uint32_t>(rgb.green()) << 8 |
           static_cast<std::uint32_t>(rgb.blue()) << 16;
}

} // namespace sorvin
