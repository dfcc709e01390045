#pragma once

#include "settings/SettingsValues.h"

#include <cstdint>
#include <string>
#include <string_view>

// The print component: every print setting as a published property, kept in
// the settings file as a component stream.
namespace sorvin::printing {

// Where a header or footer stands; haNone prints none.
enum class THeaderAlign { haNone, haLeft, haCenter, haRight };
// The whole text, or the range the start and last values give.
enum class TRangeOption { roWhole, roRange };
// Which pages of the range are printed (for printing on both sides by hand).
enum class TPageOption { poBoth, poOdd, poEven };

// Windows' character-set numbers, as TFont.Charset holds them.
inline constexpr std::int32_t SHIFTJIS_CHARSET = 128;

// "ＭＳ Ｐゴシック" in Shift-JIS.
inline constexpr std::string_view kDesignFontName =
    "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";

struct TPrintFont {
    std::int32_t Charset = SHIFTJIS_CHARSET;
    settings::Color Color = settings::kClWindowText;
    // Negative: the character height in pixels at 96 dots per inch; positive:
    // the cell height.
    std::int32_t Height = -12;
    std::string Name{kDesignFontName}; // Shift-JIS bytes
    settings::FontStyle Style = 0;

    bool operator==(const TPrintFont&) const = default;
};

class TStringsPrinter {
public:
    // The component's class and name in its stream.
    static constexpr std::string_view kClassName = "TStringsPrinter";
    static constexpr std::string_view kComponentName = "StringsPrinter1";

    // The published properties with their design values. Texts are Shift-JIS
    // bytes; margins, spaces and line spacing are millimetres.
    std::int32_t ColumnCount = 1; // 1 to 3
    std::int32_t ColumnSpace = 4;
    std::string FileName;
    std::int32_t FirstLineNumber = 1;
    std::int32_t FirstPageNumber = 1;
    TPrintFont Font;
    std::string Footer;
    THeaderAlign FooterAlign = THeaderAlign::haNone;
    std::string Header;
    THeaderAlign HeaderAlign = THeaderAlign::haNone;
    std::int32_t LastLine = 0; // 0: to the last line
    std::int32_t LastPage = 999999;
    bool LineNumber = false;
    TRangeOption LineRangeOption = TRangeOption::roWhole;
    std::int32_t MarginBottom = 0;
    std::int32_t MarginLeft = 0;
    std::int32_t MarginLine = 0;
    std::int32_t MarginRight = 0;
    std::int32_t MarginTop = 0;
    TPageOption PageOption = TPageOption::poBoth;
    TRangeOption RangeOption = TRangeOption::roWhole;
    std::int32_t StartLine = 1;
    std::int32_t StartPage = 1;
    bool WordBreak = true;

    bool operator==(const TStringsPrinter&) const = default;

    // Every property, in a fixed order (alphabetical, the font's sub-properties
    // in its place), as the class library writes a component.
    std::string toStream() const;

    // Reads the properties of a stream, in any order and any subset, and sets
    // each as it is read. Properties the component does not have are passed
    // over. A stream that cannot be read throws ComponentStreamError; the
    // properties read before the fault keep their new values, the rest their old.
    void readStream(std::string_view bytes);
};

// Names of the enumerations' values, as the stream spells them.
std::string_view identOf(THeaderAlign value);
std::string_view identOf(TRangeOption value);
std::string_view identOf(TPageOption value);

} // namespace sorvin::printing
